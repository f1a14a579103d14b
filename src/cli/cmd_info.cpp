#include <fmt/format.h>

#include "cli_common.h"
#include "common/text.h"
#include "open_container.h"

namespace lexiscribe::cli {

namespace {

// One attribute, one line: line breaks and backslashes written as \n, \r and \\.
std::string EscapeLineBreaks(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// What the file stores and, where it differs, what its texts are read as: "UTF-16 (read as UTF-8)".
std::string EncodingText(const TMDict& reader) {
  const std::string readAs = reader.GetEncoding();
  std::string stored = reader.StoredAsUtf16() ? std::string("UTF-16") : reader.StoredHeader().Value("Encoding");
  if (stored.empty()) stored = readAs;
  if (EqualsIgnoreAsciiCase(stored, readAs) || readAs.empty()) return EscapeLineBreaks(stored);
  return fmt::format("{} (read as {})", EscapeLineBreaks(stored), readAs);
}

}  // namespace

// info FILE: the header attributes as the file holds them, then the facts of the container.
// "encoding" is the encoding of the texts the reader hands out (UTF-16 files are read as UTF-8).
void AddInfoCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("info", "Show the header and layout of an .mdx or .mdd file");
  auto file = std::make_shared<std::string>();
  auto registration = std::make_shared<TRegistration>();
  cmd->add_option("FILE", *file, "dictionary file (.mdx or .mdd)")->required();
  AddRegistrationOptions(*cmd, *registration);
  cmd->callback([&run, file, registration] {
    run = [file, registration] {
      ProgressBar bar("Reading headwords");
      const auto reader = OpenContainer(*file, bar.Proc(), *registration);
      bar.Finish();
      std::string out;
      for (const auto& [name, value] : reader->StoredHeader().Items())
        out += fmt::format("{}={}\n", name, EscapeLineBreaks(value));
      out += fmt::format("\nheadwords: {}\nversion: {}\nencoding: {}\nkey blocks: {}\nrecord blocks: {}\n",
                         reader->Count(), EscapeLineBreaks(reader->EngineVersion()), EncodingText(*reader),
                         reader->KeyBlockCount, reader->RecordBlockCount());
      WriteStdout(out);
      return 0;
    };
  });
}

}  // namespace lexiscribe::cli
