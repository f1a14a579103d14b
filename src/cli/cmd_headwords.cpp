#include <memory>
#include <optional>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/atomic_file.h"
#include "common/charset.h"
#include "common/files.h"
#include "readers/custom_mdict.h"
#include "readers/head_word_list.h"
#include "readers/head_word_search.h"

namespace lexiscribe::cli {

namespace {

struct HeadwordsOptions {
  std::string file;
  std::string output;
  std::string pattern;
  bool utf8 = false;
  TRegistration registration;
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
    reader->Registration = options.registration;
    reader->SetProgressHandler(bar.Proc(), nullptr);
    reader->Open(options.file);
    bar.Finish();
    if (!options.pattern.empty()) FilterHeadWords(*reader, options.pattern);

    std::optional<AtomicFile> out;
    if (!options.output.empty()) out.emplace(options.output);
    const auto sink = [&out](std::string_view piece) {
      if (out)
        out->Write(piece);
      else
        WriteStdout(piece);
    };
    // Converted for a terminal only on request: by default the bytes are the dictionary's own. The
    // list comes in pieces that end after a line break, and CR and LF are never part of a character
    // of the 8-bit sets, so each piece converts on its own.
    const std::string encoding = options.utf8 ? reader->GetEncoding() : std::string();
    if (encoding.empty())
      WriteHeadWordList(reader->HeadWords, sink);
    else {
      TCharsetDecoder decoder(encoding);  // the converter is opened once for the whole list
      WriteHeadWordList(reader->HeadWords, [&](std::string_view piece) { sink(decoder.Decode(piece)); });
    }
    if (out) out->Commit();
  });
  return 0;
}

}  // namespace

// headwords FILE [-o OUT] [--regex PATTERN] [--utf8]: every key of the table (or the keys the "RegEx"
// filter keeps) in table order, each followed by CR LF, bytes as the reader holds them (UTF-16
// dictionaries as UTF-8). Any dictionary: .mdx, .mdd or source text.
void AddHeadwordsCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("headwords", "List the headwords (keys) of a dictionary");
  auto options = std::make_shared<HeadwordsOptions>();
  cmd->add_option("FILE", options->file, "dictionary file (.mdx, .mdd or source text)")->required();
  cmd->add_option("-o,--output", options->output,
                  "write the list to this file instead of standard output (\"-\": standard output)");
  cmd->add_option("--regex", options->pattern,
                  "list only the headwords this PCRE2 pattern matches (a UTF-8 pattern; headwords of 8-bit\n"
                  "dictionaries are matched in their UTF-8 form; ASCII case ignored; a non-empty match\n"
                  "anywhere in the headword)");
  cmd->add_flag("--utf8", options->utf8,
                "convert headwords of 8-bit dictionaries (GBK, Big5, ...) to UTF-8 for a terminal; by\n"
                "default they are written as the dictionary stores them");
  AddRegistrationOptions(*cmd, options->registration);
  cmd->callback([&run, options] { run = [options] { return RunHeadwords(*options); }; });
}

}  // namespace lexiscribe::cli
