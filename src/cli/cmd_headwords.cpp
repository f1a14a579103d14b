#include <fmt/format.h>

#include "cli_common.h"
#include "common/atomic_file.h"
#include "readers/custom_mdict.h"
#include "readers/head_word_list.h"
#include "readers/head_word_search.h"

namespace lexiscribe::cli {

// headwords FILE [-o OUT] [--regex PATTERN]: every key of the table (or the keys the "RegEx" filter
// keeps) in table order, each followed by CR LF, bytes as the reader holds them (UTF-16 dictionaries
// as UTF-8). Any dictionary: .mdx, .mdd or source text.
void AddHeadwordsCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("headwords", "List the headwords (keys) of a dictionary");
  auto file = std::make_shared<std::string>();
  auto output = std::make_shared<std::string>();
  auto pattern = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "dictionary file (.mdx, .mdd or source text)")->required();
  cmd->add_option("-o,--output", *output, "write the list to this file instead of standard output");
  cmd->add_option("--regex", *pattern,
                  "list only the headwords this PCRE2 pattern matches (bytes, ASCII case ignored, "
                  "a non-empty match anywhere in the headword)");
  cmd->callback([&run, file, output, pattern] {
    run = [file, output, pattern] {
      ProgressBar bar("Reading headwords");
      const auto reader = CreateReader(*file);
      reader->SetProgressHandler(bar.Proc(), nullptr);
      reader->Open(*file);
      bar.Finish();
      if (!pattern->empty()) FilterHeadWords(*reader, *pattern);

      if (output->empty()) {
        WriteHeadWordList(reader->HeadWords, WriteStdout);
      } else {
        ExportHeadWordList(reader->HeadWords, *output);
      }
      return 0;
    };
  });
}

}  // namespace lexiscribe::cli
