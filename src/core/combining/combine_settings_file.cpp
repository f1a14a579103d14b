/*
 * Reads a Name=Value settings file line by line into a TUniteSettings. Blank lines, comment lines
 * and section headers are skipped, and the first line of each name is kept so that a repeat can be
 * reported as a warning. A Usage error from parsing or from ApplySetting is rethrown as a Format
 * error that names the file and the line. LoadMemoFile returns a file's lines unchanged.
 */
#include "combining/combine_settings_file.h"

#include <map>

#include <fmt/format.h>

#include "combining/headword_rules.h"
#include "combining/setting_fields.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/list_stream.h"

namespace lexiscribe {

void LoadCombineSettingsFile(const std::filesystem::path& Name, TUniteSettings& Settings,
                             std::vector<std::string>* Warnings) {
  TListStream lines(Name);
  std::map<std::string, std::uint64_t, std::less<>> given;  // name -> the line that gave it first
  for (std::string text; lines.Next(text);) {
    const std::uint64_t number = lines.LineNumber();
    const std::string_view line = TrimControls(text);
    // The tests look at the trimmed line, so a comment or header that follows leading control
    // characters is skipped as well.
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') continue;
    const std::size_t equals = line.find('=');
    try {
      if (equals == std::string_view::npos)
        throw Error(ErrorKind::Usage, fmt::format("expected Name=Value, found \"{}\"", line));
      const std::string_view name = TrimControls(line.substr(0, equals));
      ApplySetting(Settings, name, TrimControls(line.substr(equals + 1)));
      // The name is recorded only after ApplySetting succeeds, so a rejected line never counts as
      // the first. Emplace keeps the first line number, so a third repeat still names the first
      // line.
      if (const auto [at, first] = given.emplace(std::string(name), number); !first && Warnings)
        Warnings->push_back(fmt::format("{}: line {}: {} was given on line {} already; the later value holds",
                                        Name.string(), number, name, at->second));
    } catch (const Error& e) {
      // Only Usage errors get the file and line added; errors of any other kind pass through
      // unchanged.
      if (e.Kind() != ErrorKind::Usage) throw;
      throw Error(ErrorKind::Format, fmt::format("line {}: {}", number, e.Message()), Name);
    }
  }
}

std::vector<std::string> LoadMemoFile(const std::filesystem::path& Name) {
  TListStream lines(Name);
  std::vector<std::string> memo;
  for (std::string line; lines.Next(line);) memo.push_back(std::move(line));
  return memo;
}

}  // namespace lexiscribe
