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
  bool outputNamed = false;  // -o was given (perhaps with an empty name)
  std::string pattern;
  bool utf8 = false;
  bool lf = false;
  TRegistration registration;
};

int RunHeadwords(const HeadwordsOptions& options) {
  if (options.outputNamed && options.output.empty())
    throw Error(ErrorKind::Usage, "-o names no file (an empty name): give the output's name, or - for standard output",
                options.file);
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
    const std::string_view lineBreak = options.lf ? "\n" : "\r\n";
    if (encoding.empty())
      WriteHeadWordList(reader->HeadWords, sink, {}, lineBreak);
    else {
      TCharsetDecoder decoder(encoding);  // the converter is opened once for the whole list
      WriteHeadWordList(reader->HeadWords, [&](std::string_view piece) { sink(decoder.Decode(piece)); }, {},
                        lineBreak);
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
  auto* cmd = app.add_subcommand("headwords", "List the headwords (keys) of a dictionary, one a line, each ended by\n"
                                               "CR LF (--lf: LF)");
  auto options = std::make_shared<HeadwordsOptions>();
  cmd->add_option("FILE", options->file, "dictionary file (.mdx, .mdd or source text)")->required();
  cmd->add_option("-o,--output", options->output,
                  "write the list to this file instead of standard output (\"-\": standard output)");
  cmd->add_option("--regex", options->pattern,
                  "list only the headwords this PCRE2 pattern matches: a UTF-8 pattern matched against\n"
                  "characters (headwords of 8-bit dictionaries in their UTF-8 form), letter case ignored,\n"
                  "a non-empty match anywhere in the headword: \\p{Han} and ^.{2}$ work)");
  cmd->add_flag("--utf8", options->utf8,
                "convert headwords of 8-bit dictionaries (GBK, Big5, ...) to UTF-8 for a terminal; by\n"
                "default they are written as the dictionary stores them");
  cmd->add_flag("--lf", options->lf,
                "end each headword with LF alone, for grep -x, comm, sort | uniq (default: CR LF, as\n"
                "dictionary texts and lists have it)");
  AddRegistrationOptions(*cmd, options->registration);
  cmd->callback([&run, options, cmd] {
    options->outputNamed = cmd->count("--output") > 0;
    run = [options] { return RunHeadwords(*options); };
  });
}

}  // namespace lexiscribe::cli
