/*
 * Writes and reads the NAME_header.ini beside an exported source text. HeaderFileText escapes line
 * breaks and backslashes in each value, and ReadHeaderFile undoes exactly those escapes, so values
 * pass through unchanged; reading also refuses any name outside kKeptAttributes. Names and values
 * are not otherwise checked, and a name repeated in the file is returned each time.
 */
#include "readers/header_file.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"
#include "readers/list_stream.h"

namespace lexiscribe {

std::filesystem::path HeaderTextFile(const std::filesystem::path& Target) {
  // The path is copied because replace_extension changes it in place; a name with no extension,
  // such as words, still gives words_header.ini.
  std::filesystem::path name = std::filesystem::path(Target).replace_extension();
  name += "_header.ini";
  return name;
}

std::string HeaderFileText(std::span<const std::pair<std::string, std::string>> Attributes) {
  std::string text;
  for (const auto& [name, value] : Attributes) {
    text += name;
    text += '=';
    for (const char c : value) {
      if (c == '\n')
        text += "\\n";
      else if (c == '\r')
        text += "\\r";
      else if (c == '\\')
        text += "\\\\";
      else
        text += c;
    }
    text += "\r\n";
  }
  return text;
}

std::vector<std::pair<std::string, std::string>> ReadHeaderFile(const std::filesystem::path& Name) {
  TListStream lines(Name);
  std::vector<std::pair<std::string, std::string>> attributes;
  for (std::string line; lines.Next(line);) {
    const std::string_view text = TrimControls(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: expected Name=Value, found {}", lines.LineNumber(), QuoteForMessage(text)),
                  Name);
    const std::string_view name = TrimControls(text.substr(0, equals));
    if (std::find(std::begin(kKeptAttributes), std::end(kKeptAttributes), name) == std::end(kKeptAttributes))
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: {} is not an attribute this file keeps (Title, Description, Encoding, "
                              "KeyCaseSensitive, StripKey, Left2Right)",
                              lines.LineNumber(), QuoteForMessage(name)),
                  Name);
    // The value is taken from just after '=' with no trimming of its own.
    const std::string_view escaped = text.substr(equals + 1);
    std::string value;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] != '\\' || i + 1 == escaped.size()) {
        value += escaped[i];
        continue;
      }
      const char next = escaped[++i];
      value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    attributes.emplace_back(name, std::move(value));
  }
  return attributes;
}

}  // namespace lexiscribe
