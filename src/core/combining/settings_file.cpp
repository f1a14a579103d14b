/*
 * Reads settings and memo files whole, drops a leading UTF-8 mark and splits the rest into lines.
 * LoadSettingsFile passes each Name=Value line to ApplySetting. It rethrows Usage errors as Format
 * errors carrying the file name and the line number.
 */
#include "combining/settings_file.h"

#include <fmt/format.h>

#include "combining/headword_rules.h"
#include "combining/setting_fields.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

std::vector<std::string_view> FileLines(const std::string& bytes) {
  std::string_view text = bytes;
  if (HasUtf8Mark(text)) text.remove_prefix(kUtf8Mark.size());
  return SplitLines(text);
}

}  // namespace

void LoadSettingsFile(const std::filesystem::path& Name, TUniteSettings& Settings) {
  const std::string bytes = ReadFileBytes(Name);
  const std::vector<std::string_view> lines = FileLines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimControls(lines[i]);
    // Lines are trimmed before this test, so an indented "; note" is still skipped.
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') continue;
    const std::size_t equals = line.find('=');
    try {
      if (equals == std::string_view::npos)
        throw Error(ErrorKind::Usage, fmt::format("expected Name=Value, found \"{}\"", line));
      ApplySetting(Settings, TrimControls(line.substr(0, equals)), TrimControls(line.substr(equals + 1)));
    } catch (const Error& e) {
      // Only Usage errors are rewrapped, and other kinds pass through as they are. Lines are
      // numbered from 1.
      if (e.Kind() != ErrorKind::Usage) throw;
      throw Error(ErrorKind::Format, fmt::format("line {}: {}", i + 1, e.Message()), Name);
    }
  }
}

std::vector<std::string> LoadMemoFile(const std::filesystem::path& Name) {
  const std::string bytes = ReadFileBytes(Name);
  std::vector<std::string> memo;
  for (const std::string_view line : FileLines(bytes)) memo.emplace_back(line);
  return memo;
}

}  // namespace lexiscribe
