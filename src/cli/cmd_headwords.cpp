#include <fmt/format.h>

#include "cli_common.h"
#include "common/atomic_file.h"
#include "readers/custom_mdict.h"

namespace lexiscribe::cli {

// headwords FILE [-o OUT]: every key of the table in table order, each followed by CR LF, bytes as
// the reader holds them (UTF-16 dictionaries as UTF-8). Any dictionary: .mdx, .mdd or source text.
void AddHeadwordsCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("headwords", "List the headwords (keys) of a dictionary");
  auto file = std::make_shared<std::string>();
  auto output = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "dictionary file (.mdx, .mdd or source text)")->required();
  cmd->add_option("-o,--output", *output, "write the list to this file instead of standard output");
  cmd->callback([&run, file, output] {
    run = [file, output] {
      ProgressBar bar("Reading headwords");
      const auto reader = CreateReader(*file);
      reader->SetProgressHandler(bar.Proc(), nullptr);
      reader->Open(*file);
      bar.Finish();

      std::unique_ptr<AtomicFile> out;
      if (!output->empty()) out = std::make_unique<AtomicFile>(*output);
      std::string buffer;
      const auto flush = [&] {
        if (out)
          out->Write(buffer);
        else
          WriteStdout(buffer);
        buffer.clear();
      };
      const std::int64_t count = reader->HeadWords.Count();
      for (std::int64_t i = 0; i < count; ++i) {
        buffer += reader->HeadWords.GetKey(i);
        buffer += "\r\n";
        if (buffer.size() >= (1 << 16)) flush();
      }
      flush();
      if (out) out->Commit();
      return 0;
    };
  });
}

}  // namespace lexiscribe::cli
