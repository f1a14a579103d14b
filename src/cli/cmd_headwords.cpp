#include <memory>
#include <optional>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/atomic_file.h"
#include "common/charset.h"
#include "common/files.h"
#include "readers/custom_mdict.h"

namespace lexiscribe::cli {

namespace {

struct HeadwordsOptions {
  std::string file;
  std::string output;
  bool utf8 = false;
};

int RunHeadwords(const HeadwordsOptions& options) {
  if (!options.output.empty()) {
    const std::filesystem::path inputs[] = {options.file};
    CheckNotAnInput(options.output, inputs);
    CheckOutputWritable(options.output);
  }
  const std::filesystem::path written = options.output.empty() ? std::filesystem::path("standard output")
                                                                : std::filesystem::path(options.output);
  WritingTo(written, [&] {
    ProgressBar bar("Reading headwords");
    const auto reader = CreateReader(options.file);
    reader->SetProgressHandler(bar.Proc(), nullptr);
    reader->Open(options.file);
    bar.Finish();

    // Converted for a terminal only on request: by default the bytes are the dictionary's own.
    const std::string encoding = options.utf8 ? reader->GetEncoding() : std::string();
    std::optional<AtomicFile> out;
    if (!options.output.empty()) out.emplace(options.output);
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
      const std::string_view key = reader->HeadWords.GetKey(i);
      if (encoding.empty())
        buffer += key;
      else
        buffer += ToUtf8(key, encoding);
      buffer += "\r\n";
      if (buffer.size() >= (1 << 16)) flush();
    }
    flush();
    if (out) out->Commit();
  });
  return 0;
}

}  // namespace

// headwords FILE [-o OUT] [--utf8]: every key of the table in table order, each followed by CR LF,
// bytes as the reader holds them (UTF-16 dictionaries as UTF-8). Any dictionary: .mdx, .mdd or
// source text.
void AddHeadwordsCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("headwords", "List the headwords (keys) of a dictionary");
  auto options = std::make_shared<HeadwordsOptions>();
  cmd->add_option("FILE", options->file, "dictionary file (.mdx, .mdd or source text)")->required();
  cmd->add_option("-o,--output", options->output,
                  "write the list to this file instead of standard output (\"-\": standard output)");
  cmd->add_flag("--utf8", options->utf8,
                "convert headwords of 8-bit dictionaries (GBK, Big5, ...) to UTF-8 for a terminal; by\n"
                "default they are written as the dictionary stores them");
  cmd->callback([&run, options] { run = [options] { return RunHeadwords(*options); }; });
}

}  // namespace lexiscribe::cli
