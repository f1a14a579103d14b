#include <fmt/format.h>

#include "cli_common.h"
#include "open_container.h"

namespace lexiscribe::cli {

// info FILE: the header attributes as the file holds them, then the facts of the container.
// "encoding" is the encoding of the texts the reader hands out (UTF-16 files are read as UTF-8).
void AddInfoCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("info", "Show the header and layout of an .mdx or .mdd file");
  auto file = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "dictionary file (.mdx or .mdd)")->required();
  cmd->callback([&run, file] {
    run = [file] {
      ProgressBar bar("Reading headwords");
      const auto reader = OpenContainer(*file, bar.Proc());
      bar.Finish();
      std::string out;
      for (const auto& [name, value] : reader->StoredHeader().Items()) out += fmt::format("{}={}\n", name, value);
      out += fmt::format("\nheadwords: {}\nversion: {}\nencoding: {}\nkey blocks: {}\nrecord blocks: {}\n",
                         reader->Count(), reader->EngineVersion(), reader->GetEncoding(), reader->KeyBlockCount,
                         reader->RecordBlockCount());
      WriteStdout(out);
      return 0;
    };
  });
}

}  // namespace lexiscribe::cli
