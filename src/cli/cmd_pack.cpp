/*
 * Packs a dictionary source text into an .mdx file, or every file below a folder into an .mdd
 * file. AddPackCommand registers the options into a shared PackArgs. Its callback, which runs
 * after parsing, records which options were actually typed. RunPack then chooses the output kind
 * from the source, merges the header and style-sheet files kept beside a source text (options
 * typed on the command line win), and validates everything into MDictWriterOptions. It then writes
 * the file inside WritingTo. Skipped or refused folder items are reported one per line on standard
 * error.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli_common.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/custom_mdict.h"
#include "readers/header_file.h"
#include "readers/list_stream.h"
#include "readers/mdict_pack.h"

namespace lexiscribe::cli {

namespace {

// CanonicalEncoding returns these exact spellings. The --encoding option checks the same list, but
// an Encoding read from a header file bypasses that check and is only validated here.
constexpr const char* kEncodings[] = {"UTF-8", "UTF-16", "GBK", "GB18030", "Big5", "ISO8859-1"};

// Filled by CLI11 while parsing, then completed by the command's callback; RunPack only reads it.
struct PackArgs {
  std::string source;
  std::string output;
  std::string encoding = "UTF-8";
  std::string title;
  std::string description;
  std::string styleSheet;
  bool noCompress = false;
  // 0 keeps the writer's default block sizes; the CLI range check only admits 1 and above.
  std::size_t blockSize = 0;
  bool encryptKeyInfo = false;
  bool keepOrder = false;
  // The three flags are kept as strings, not bools, because a header file may spell them
  // true/false or 1/0; YesNo turns them into bools once the header has been merged.
  std::string keyCaseSensitive = "No";
  std::string stripKey = "Yes";
  std::string left2Right = "Yes";
  std::vector<std::string> attributes;  // NAME=VALUE
  bool includeHidden = false;
  // The options given on the command line, which a header file beside the source does not override.
  std::set<std::string> given;
  // Options given that only a source text takes (an .mdd has UTF-16 keys, no style sheet and no
  // description, and its keys are always sorted).
  std::vector<std::string> textOnlyGiven;
};

// "Yes" or "No" (any letter case, or true/false, 1/0) as a header's flag.
bool YesNo(const std::string& value, std::string_view name, const std::filesystem::path& source) {
  // Matching ignores letter case: "TRUE" and "yes" give true, "0" gives false, and "Y" throws a
  // usage error naming the source.
  for (const char* yes : {"Yes", "true", "1"})
    if (EqualsIgnoreAsciiCase(value, yes)) return true;
  for (const char* no : {"No", "false", "0"})
    if (EqualsIgnoreAsciiCase(value, no)) return false;
  throw Error(ErrorKind::Usage, fmt::format("{} is {}, not Yes or No", name, QuoteForMessage(value)), source);
}

// The encoding as pack names it ("utf-8" -> "UTF-8"); one that pack does not write is refused.
std::string CanonicalEncoding(const std::string& value, const std::filesystem::path& source) {
  // For example "big5" returns "Big5", and "latin1" is refused.
  for (const char* known : kEncodings)
    if (EqualsIgnoreAsciiCase(value, known)) return known;
  throw Error(ErrorKind::Usage,
              fmt::format("the encoding {} is not one pack writes (UTF-8, UTF-16, GBK, GB18030, Big5, ISO8859-1)",
                          QuoteForMessage(value)),
              source);
}

// Record blocks are held in memory whole while they are written.
constexpr std::size_t kMaxBlockSize = std::size_t{1} << 30;

// Every check that can refuse the request runs before the progress bar starts and before anything
// is written.
int RunPack(const PackArgs& args) {
  const std::filesystem::path source = args.source;
  const std::filesystem::path output = args.output;
  std::error_code error;
  // The error_code overload makes a missing path read as "not a folder" instead of throwing, so a
  // missing source is treated as a text and fails later when it is read.
  const bool folder = std::filesystem::is_directory(source, error);
  const TDictionaryKind outputKind = DictionaryKindOf(output);
  if (folder && outputKind != TDictionaryKind::Resources)
    throw Error(ErrorKind::Usage, "a folder packs into an .mdd file: name the output NAME.mdd", output);
  if (!folder && outputKind != TDictionaryKind::Entries)
    throw Error(ErrorKind::Usage, "a source text packs into an .mdx file: name the output NAME.mdx", output);
  // Only the first text-only option is named, in the order the callback collected them.
  if (folder && !args.textOnlyGiven.empty())
    throw Error(ErrorKind::Usage,
                fmt::format("{} applies to a source text only; a folder packs into an .mdd file, which has no use "
                            "for it",
                            args.textOnlyGiven.front()),
                source);

  // The output is checked against the files this run reads: the style sheet and, for a text, the
  // source itself.
  std::vector<std::filesystem::path> inputs{args.styleSheet};
  if (!folder) inputs.push_back(source);
  CheckNotAnInput(output, inputs);
  CheckOutputWritable(output);

  // These locals let header-file values replace the defaults without changing the shared PackArgs.
  MDictWriterOptions options;
  std::string encoding = args.encoding;
  std::string title = args.title;
  std::string description = args.description;
  std::string keyCaseSensitive = args.keyCaseSensitive;
  std::string stripKey = args.stripKey;
  std::string left2Right = args.left2Right;
  std::filesystem::path styleSheet = args.styleSheet;
  bool titleNamed = args.given.contains("--title");  // an empty title named stays empty
  if (!folder) {
    // What an export kept beside the text: the header's attributes and the style sheet. Options
    // given on the command line win.
    std::vector<std::string> used;
    if (const std::filesystem::path header = HeaderTextFile(source); std::filesystem::is_regular_file(header, error)) {
      // Each header attribute maps to the local it fills and the option that, when typed,
      // overrides it.
      std::map<std::string, std::pair<std::string*, const char*>> fields = {
          {"Title", {&title, "--title"}},
          {"Description", {&description, "--description"}},
          {"Encoding", {&encoding, "--encoding"}},
          {"KeyCaseSensitive", {&keyCaseSensitive, "--key-case-sensitive"}},
          {"StripKey", {&stripKey, "--strip-key"}},
          {"Left2Right", {&left2Right, "--left2right"}},
      };
      for (const auto& [name, value] : ReadHeaderFile(header)) {
        const auto& [field, option] = fields.at(name);
        // A value typed on the command line beats the header file, even when the typed value
        // equals the default.
        if (args.given.contains(option)) continue;
        *field = value;
        // A header Title counts as named even when it is empty, so it suppresses the file-name
        // fallback.
        if (name == "Title") titleNamed = true;
      }
      used.push_back(header.filename().string());
    }
    // The style sheet beside the source is used only when --stylesheet was not typed.
    if (const std::filesystem::path style = StyleSheetTextFile(source);
        !args.given.contains("--stylesheet") && std::filesystem::is_regular_file(style, error)) {
      styleSheet = style;
      used.push_back(style.filename().string());
    }
    // One note lists everything used, joined by " and ", e.g. "using dict_header.ini and
    // dict_style.txt".
    if (!used.empty())
      fmt::print(stderr, "lexiscribe-cli: note: using {} beside the source text\n", fmt::join(used, " and "));
  }
  // Checked after the merge, so an encoding from the header file is refused here like any other.
  options.Encoding = CanonicalEncoding(encoding, source);
  // Example: output "out/Oxford.mdx" with no title named gives the title "Oxford".
  options.Title = title.empty() && !titleNamed ? output.stem().string() : title;
  options.Description = description;
  options.KeyCaseSensitive = YesNo(keyCaseSensitive, "KeyCaseSensitive", source);
  options.StripKey = YesNo(stripKey, "StripKey", source);
  options.Left2Right = YesNo(left2Right, "Left2Right", source);
  for (const std::string& attribute : args.attributes) {
    // The split is at the first '=', so the value may itself hold '='. "A=b=c" gives name "A" and
    // value "b=c", and "A=" gives an empty value. "=x" and "x" are refused.
    const std::size_t equals = attribute.find('=');
    if (equals == std::string::npos || equals == 0)
      throw Error(ErrorKind::Usage, fmt::format("--attr {}: expected NAME=VALUE", QuoteForMessage(attribute)));
    options.Attributes.emplace_back(attribute.substr(0, equals), attribute.substr(equals + 1));
  }
  if (!styleSheet.empty()) {
    // Read as a list is: checked line by line as it arrives (a binary is refused at its first
    // zero byte, not after it was read whole), UTF-16 with its mark converted.
    TListStream lines(styleSheet);
    // Every line is re-ended with CR LF, whatever line endings the file had.
    for (std::string line; lines.Next(line);) {
      options.StyleSheet += line;
      options.StyleSheet += "\r\n";
    }
  }
  options.Compression = args.noCompress ? BlockCompression::Stored : BlockCompression::Zlib;
  // The key block size is only ever lowered to the given size, never raised above the writer's
  // default.
  if (args.blockSize > 0) {
    options.RecordBlockSize = args.blockSize;
    options.KeyBlockSize = std::min(options.KeyBlockSize, args.blockSize);
  }
  options.EncryptKeyInfo = args.encryptKeyInfo;
  options.SortKeys = !args.keepOrder;

  ProgressBar bar("Packing");
  if (!folder) {
    std::string orderWarning;
    // PackSourceText fills orderWarning; the warning is printed only after the bar has finished,
    // so it does not mix with the bar's line.
    WritingTo(output, [&] { PackSourceText(source, output, std::move(options), bar.Proc(), nullptr, {}, &orderWarning); });
    bar.Finish();
    if (!orderWarning.empty())
      fmt::print(stderr, "lexiscribe-cli: warning: {}: {} (without --keep-order they are sorted)\n", source.string(),
                 orderWarning);
    return 0;
  }
  std::vector<TSkippedItem> skipped;
  // A refused folder is reported in full: every offending item, then the error is rethrown for the
  // usual summary and exit status.
  try {
    WritingTo(output, [&] {
      skipped = PackResourceFolder(source, output, std::move(options), bar.Proc(), nullptr, {}, args.includeHidden);
    });
  } catch (const TPackRefusedError& e) {
    // Every file that cannot be packed is named, each on its own line, before the summary.
    bar.Finish();
    for (const TSkippedItem& item : e.Items())
      fmt::print(stderr, "lexiscribe-cli: {}: {}\n", item.Path.string(), item.Reason);
    throw;
  }
  bar.Finish();
  // Counts skipped items with hidden names, so the --include-hidden hint appears only when it
  // would have changed the result.
  std::size_t hidden = 0;
  for (const TSkippedItem& item : skipped) {
    fmt::print(stderr, "lexiscribe-cli: {}: skipped: {}\n", item.Path.string(), item.Reason);
    if (IsHiddenName(item.Path.filename().string())) ++hidden;
  }
  // Example: one item gives "1 item skipped", three give "3 items skipped".
  if (!skipped.empty()) fmt::print(stderr, "{} item{} skipped\n", skipped.size(), skipped.size() == 1 ? "" : "s");
  if (hidden > 0) fmt::print(stderr, "(--include-hidden packs hidden files and folders too)\n");
  return 0;
}

}  // namespace

// The options write straight into the shared PackArgs. The lambda set into run keeps that object
// alive after this function returns.
void AddPackCommand(CLI::App& app, CommandRunner& run) {
  auto args = std::make_shared<PackArgs>();
  auto* cmd = app.add_subcommand(
      "pack",
      "Write an .mdx file from a dictionary source text (pack SOURCE.txt -o OUT.mdx), or an .mdd file\n"
      "from every file below a folder (pack FOLDER -o OUT.mdd)");
  cmd->add_option("source", args->source, "Source text (headword line, body lines, end line \"</>\") or folder")
      ->required();
  cmd->add_option("-o,--output", args->output, "The .mdx or .mdd file to write (replaced only on success)")
      ->required();
  cmd->add_option("--encoding", args->encoding,
                  "Text encoding of the .mdx file. UTF-8 and UTF-16 take a UTF-8 source; the others take a\n"
                  "source already in that encoding, stored as it is")
      ->transform(CLI::IsMember({"UTF-8", "UTF-16", "GBK", "GB18030", "Big5", "ISO8859-1"}, CLI::ignore_case))
      ->capture_default_str();
  cmd->add_option("--title", args->title, "Title in the header (default: the output file's name)");
  cmd->add_option("--description", args->description, "Description in the header");
  cmd->add_option("--stylesheet", args->styleSheet,
                  "File whose content becomes the style sheet (as a \"_style.txt\" file an export writes;\n"
                  "UTF-8, or UTF-16 with its byte-order mark)")
      ->check(CLI::ExistingFile);
  cmd->add_flag("--no-compress", args->noCompress, "Store blocks without zlib compression");
  // The upper bound is kMaxBlockSize, because a whole record block is held in memory while it is
  // written.
  cmd->add_option("--block-size", args->blockSize,
                  "Target uncompressed bytes per record block (key blocks at most 32768); small values make many blocks")
      ->check(CLI::Range(std::size_t{1}, kMaxBlockSize).description("from 1 to 1073741824 bytes"));
  cmd->add_flag("--encrypt-key-info", args->encryptKeyInfo, "Scramble the key-block info (Encrypted=\"2\")");
  cmd->add_flag("--keep-order", args->keepOrder,
                "Keep the entries in the order of the source instead of sorting them; only for a text\n"
                "exported from a dictionary, whose order its builder chose (a warning names the first\n"
                "headword out of order)");
  cmd->add_option("--key-case-sensitive", args->keyCaseSensitive,
                  "KeyCaseSensitive in the header: Yes, and readers tell \"Apple\" from \"apple\"")
      ->check(CLI::IsMember({"Yes", "No"}, CLI::ignore_case))
      ->capture_default_str();
  cmd->add_option("--strip-key", args->stripKey,
                  "StripKey in the header: Yes, and readers compare keys without punctuation and blanks")
      ->check(CLI::IsMember({"Yes", "No"}, CLI::ignore_case))
      ->capture_default_str();
  cmd->add_option("--left2right", args->left2Right, "Left2Right in the header: No for right-to-left text")
      ->check(CLI::IsMember({"Yes", "No"}, CLI::ignore_case))
      ->capture_default_str();
  cmd->add_option("--attr", args->attributes,
                  "A further header attribute NAME=VALUE (repeatable), or a new value for one pack writes\n"
                  "(Format, RegisterBy, ...); those with options of their own are refused")
      ->type_name("NAME=VALUE");
  cmd->add_flag("--include-hidden", args->includeHidden,
                "For a folder: pack hidden files and folders too (.git/, .DS_Store, Thumbs.db, ...), which\n"
                "are left out by default");
  cmd->footer(
      "Beside SOURCE.txt, pack reads SOURCE_header.ini (title, description, encoding and the key\n"
      "attributes) and SOURCE_style.txt (the style sheet) when they are there, as export writes them;\n"
      "options given here win.");
  cmd->callback([&run, args, cmd] {
    // These options have no meaning for a folder; RunPack refuses them for one. --title is absent
    // because an .mdd still takes a title.
    for (const char* name : {"--encoding", "--stylesheet", "--description", "--keep-order", "--key-case-sensitive",
                             "--strip-key", "--left2right", "--attr"})
      if (cmd->count(name) > 0) args->textOnlyGiven.emplace_back(name);
    // These options override the header file beside the source. --keep-order and --attr are absent
    // because the header file never sets them.
    for (const char* name : {"--encoding", "--stylesheet", "--description", "--title", "--key-case-sensitive",
                             "--strip-key", "--left2right"})
      if (cmd->count(name) > 0) args->given.insert(name);
    // Deferred to run, so packing starts only after every subcommand has been parsed and checked.
    run = [args] { return RunPack(*args); };
  });
}

}  // namespace lexiscribe::cli
