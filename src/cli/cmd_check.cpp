/*
 * Adds the "check" subcommand. Its options fill a shared CheckArgs, and the parse callback only
 * stores a runner that calls RunCheck. RunCheck refuses resource files and builds TCheckOptions.
 * It then checks an .mdx with CheckDictionaryFile, or opens resources and checks a source text
 * with TSourceChecker. Every finding goes through one sink, which writes it to standard output as
 * a text line or a JSON object until --max is reached. A line of counts follows, and the exit
 * status is 1 when any error was found.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "checking/source_check.h"
#include "cli_common.h"
#include "common/charset.h"
#include "common/error.h"
#include "readers/custom_mdict.h"
#include "readers/mdd_volumes.h"

namespace lexiscribe::cli {

namespace {

// Options as CLI11 fills them. The initial values are what an option left out means: text output,
// UTF-8 source texts, and every finding shown.
struct CheckArgs {
  std::string file;
  std::vector<std::string> mdd;
  std::string resources;
  std::string format = "text";
  std::string encoding = "UTF-8";
  // 0 means no limit; the sink in RunCheck stops writing once this many findings were shown.
  std::uint64_t max = 0;
  bool markup = false;
};

// Length of the well-formed UTF-8 sequence at Text[i], or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
  // Bytes are read as unsigned so that the comparisons with 0x80 and above work whatever the
  // signedness of char.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  // An ASCII byte is a sequence of one.
  if (c < 0x80) return 1;
  std::size_t need = 0;
  // low and high bound only the first continuation byte. The lead bytes E0, ED, F0 and F4 narrow
  // that range, which rejects overlong forms, UTF-16 surrogates and code points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  // Lead bytes C0, C1 and F5 to FF match no branch and give 0.
  if (c >= 0xC2 && c <= 0xDF) need = 1;
  else if (c >= 0xE0 && c <= 0xEF) need = 2, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) need = 3, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  // A sequence that would run past the end is not well formed. For example, a lone C3 at the last
  // index gives i + 1 >= size, so the result is 0.
  if (i + need >= text.size()) return 0;
  for (std::size_t k = 1; k <= need; ++k) {
    const unsigned char d = byte(i + k);
    // For example, E0 80 80 fails here because 80 is below the 0xA0 floor for E0, as an overlong
    // form.
    if (d < (k == 1 ? low : 0x80) || d > (k == 1 ? high : 0xBF)) return 0;
  }
  // The whole length, lead byte included; E2 82 AC gives 3.
  return need + 1;
}

// Text as a JSON string: quotes, backslashes and control characters escaped; bytes that are not
// UTF-8 become U+FFFD, so every line is valid JSON whatever the text held.
void AppendJson(std::string& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // A quote or backslash gets a backslash before it.
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
      ++i;
    } else if (const std::size_t n = Utf8SequenceAt(text, i); n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\\ufffd";
      ++i;
    }
  }
  out.push_back('"');
}

// Plural(1, "error") gives "1 error"; Plural(0, "error") gives "0 errors".
std::string Plural(std::uint64_t n, std::string_view word) {
  return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
}

// Returns kExitError when the summary counts any error, otherwise 0. Warnings and notes alone
// still give 0.
int RunCheck(const CheckArgs& args) {
  const std::filesystem::path file = args.file;
  // CLI11 lets only "text" and "json" through, so anything but json means text.
  const bool json = args.format == "json";
  const TDictionaryKind kind = DictionaryKindOf(file);
  // A resource file is refused as a usage error before any file is read.
  if (kind == TDictionaryKind::Resources)
    throw Error(ErrorKind::Usage, "an .mdd holds resources, not entries: check its .mdx or source text", file);

  TCheckOptions options;
  options.Encoding = args.encoding;
  options.Markup = args.markup;
  options.ResourceFolder = args.resources;
  // Each --mdd given adds one resource file, in command-line order.
  for (const std::string& mdd : args.mdd) options.ResourceFiles.emplace_back(mdd);
  // A text's resources default to NAME.mdd beside it, as they will be packed.
  if (options.ResourceFiles.empty() && kind == TDictionaryKind::SourceText)
    if (std::filesystem::path companion = TMddVolumes::CompanionOf(file); !companion.empty())
      options.ResourceFiles.push_back(std::move(companion));

  // Counts the findings written, for the --max limit and for the "shown" note in the summary.
  std::uint64_t shown = 0;
  std::string line;
  const std::string name = file.string();
  // Only a source text's headwords are decoded from --encoding; for other kinds the decoder gets
  // no encoding name.
  const std::string encoding = kind == TDictionaryKind::SourceText ? args.encoding : std::string();
  TCharsetDecoder decoder(encoding);
  // Called once per finding. Past --max, a finding is dropped here but stays in the checker's
  // summary counts. With --max 5 and 12 findings, 5 lines are written and the summary adds "(5
  // shown, --max 5)".
  const TFindingSink sink = [&](const TCheckFinding& finding) {
    if (args.max > 0 && shown >= args.max) return;
    ++shown;
    // The one buffer is cleared and reused for each finding.
    line.clear();
    if (json) {
      line += "{\"file\":";
      AppendJson(line, name);
      line += fmt::format(",\"line\":{},\"column\":{},\"severity\":\"{}\",\"code\":\"{}\",\"message\":", finding.Line,
                          finding.Column, SeverityName(finding.Severity), CheckCodeName(finding.Code));
      AppendJson(line, finding.Message);
      line += ",\"headword\":";
      // The headword is decoded to UTF-8 unless the decoder passes it through. AppendJson then
      // turns any byte that is still not UTF-8 into U+FFFD.
      AppendJson(line, decoder.PassesThrough() ? finding.HeadWord : decoder.Decode(finding.HeadWord));
      line += "}\n";
    } else {
      // The text form is FILE:LINE:COLUMN: severity: message [code], and it carries no headword.
      line = fmt::format("{}:{}:{}: {}: {} [{}]\n", name, finding.Line, finding.Column, SeverityName(finding.Severity),
                         finding.Message, CheckCodeName(finding.Code));
    }
    // A failed write throws Error(Io), which ends the check.
    WriteStdout(line);
  };

  ProgressBar bar("Checking");
  TCheckSummary summary;
  if (kind == TDictionaryKind::Entries) {
    // An .mdx is checked in one call, and options is moved into it.
    summary = CheckDictionaryFile(file, std::move(options), sink, bar.Proc());
  } else {
    // A source text's resources are opened before its entries are checked, each with its own
    // progress pass of the same bar.
    TSourceChecker checker(std::move(options));
    checker.OpenResources(bar.Proc());
    summary = checker.CheckFile(file, sink, bar.Proc());
  }
  // The bar is finished before the counts are printed, so the two do not share a line.
  bar.Finish();
  std::string counts = fmt::format("{}: {}, {}, {} in {}", name, Plural(summary.Errors, "error"),
                                   Plural(summary.Warnings, "warning"), Plural(summary.Notes, "note"),
                                   summary.Entries == 1 ? std::string("1 entry")
                                                        : fmt::format("{} entries", summary.Entries));
  // shown is below total only when --max cut findings off.
  const std::uint64_t total = summary.Errors + summary.Warnings + summary.Notes;
  if (shown < total) counts += fmt::format(" ({} shown, --max {})", shown, args.max);
  if (json) {
    // Standard output is flushed before the counts go to standard error, so standard output holds
    // only JSON objects.
    FlushStdout();
    fmt::print(stderr, "{}\n", counts);
  } else {
    WriteStdout(counts + "\n");
  }
  return summary.Errors > 0 ? kExitError : 0;
}

}  // namespace

void AddCheckCommand(CLI::App& app, CommandRunner& run) {
  // Shared so that the runner stored by the callback keeps the parsed options alive after this
  // function returns.
  auto args = std::make_shared<CheckArgs>();
  CLI::App* cmd = app.add_subcommand(
      "check", "Check a dictionary source text (or an .mdx) for faults before it is packed: entry structure, "
               "encoding, duplicates, redirects, links and resources; exit status 1 when there are errors");
  cmd->add_option("FILE", args->file, "Source text or .mdx file to check")->required();
  cmd->add_option("--mdd", args->mdd,
                  "Resource file to look resources up in (repeatable; default: NAME.mdd beside FILE)")
      ->allow_extra_args(false);
  cmd->add_option("--resources", args->resources, "Folder of resources to look resources up in")
      ->check(CLI::ExistingDirectory);
  cmd->add_option("--format", args->format, "Output: text (FILE:LINE:COLUMN: ...) or json (one object a line)")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->add_option("--max", args->max, "Show at most N findings (0: all); the counts cover all of them");
  cmd->add_option("--encoding", args->encoding,
                  "Encoding of a source text without UTF-8 mark (UTF-8, GBK, Big5, ...; default UTF-8)");
  cmd->add_flag("--markup", args->markup, "Also check each entry's HTML tags with HTML Tidy (slower)");
  // This runs only when "check" is the chosen subcommand, and it only stores the runner in run.
  cmd->callback([&run, args] { run = [args] { return RunCheck(*args); }; });
}

}  // namespace lexiscribe::cli
