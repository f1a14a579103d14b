#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/custom_mdict.h"
#include "readers/mdict_pack.h"

namespace lexiscribe::cli {

namespace {

struct PackArgs {
  std::string source;
  std::string output;
  std::string encoding = "UTF-8";
  std::string title;
  std::string description;
  std::string styleSheet;
  bool noCompress = false;
  std::size_t blockSize = 0;
  bool encryptKeyInfo = false;
  bool keepOrder = false;
  // Options given that only a source text takes (an .mdd has UTF-16 keys, no style sheet and no
  // description, and its keys are always sorted).
  std::vector<std::string> textOnlyGiven;
};

// Record blocks are held in memory whole while they are written.
constexpr std::size_t kMaxBlockSize = std::size_t{1} << 30;

int RunPack(const PackArgs& args) {
  const std::filesystem::path source = args.source;
  const std::filesystem::path output = args.output;
  std::error_code error;
  const bool folder = std::filesystem::is_directory(source, error);
  const TDictionaryKind outputKind = DictionaryKindOf(output);
  if (folder && outputKind != TDictionaryKind::Resources)
    throw Error(ErrorKind::Usage, "a folder packs into an .mdd file: name the output NAME.mdd", output);
  if (!folder && outputKind != TDictionaryKind::Entries)
    throw Error(ErrorKind::Usage, "a source text packs into an .mdx file: name the output NAME.mdx", output);
  if (folder && !args.textOnlyGiven.empty())
    throw Error(ErrorKind::Usage,
                fmt::format("{} applies to a source text only; a folder packs into an .mdd file, which has no use "
                            "for it",
                            args.textOnlyGiven.front()),
                source);

  std::vector<std::filesystem::path> inputs{args.styleSheet};
  if (!folder) inputs.push_back(source);
  CheckNotAnInput(output, inputs);
  CheckOutputWritable(output);

  MDictWriterOptions options;
  options.Encoding = args.encoding;
  options.Title = args.title.empty() ? output.stem().string() : args.title;
  options.Description = args.description;
  if (!args.styleSheet.empty()) {
    options.StyleSheet = ReadFileBytes(args.styleSheet);
    if (HasUtf8Mark(options.StyleSheet)) options.StyleSheet.erase(0, kUtf8Mark.size());
  }
  options.Compression = args.noCompress ? BlockCompression::Stored : BlockCompression::Zlib;
  if (args.blockSize > 0) {
    options.RecordBlockSize = args.blockSize;
    options.KeyBlockSize = std::min(options.KeyBlockSize, args.blockSize);
  }
  options.EncryptKeyInfo = args.encryptKeyInfo;
  options.SortKeys = !args.keepOrder;

  ProgressBar bar("Packing");
  if (!folder) {
    WritingTo(output, [&] { PackSourceText(source, output, std::move(options), bar.Proc()); });
    bar.Finish();
    return 0;
  }
  std::vector<TSkippedItem> skipped;
  try {
    WritingTo(output, [&] { skipped = PackResourceFolder(source, output, std::move(options), bar.Proc()); });
  } catch (const TPackRefusedError& e) {
    // Every file that cannot be packed is named, each on its own line, before the summary.
    bar.Finish();
    for (const TSkippedItem& item : e.Items())
      fmt::print(stderr, "lexiscribe-cli: {}: {}\n", item.Path.string(), item.Reason);
    throw;
  }
  bar.Finish();
  for (const TSkippedItem& item : skipped)
    fmt::print(stderr, "lexiscribe-cli: {}: skipped: {}\n", item.Path.string(), item.Reason);
  if (!skipped.empty()) fmt::print(stderr, "{} item{} skipped\n", skipped.size(), skipped.size() == 1 ? "" : "s");
  return 0;
}

}  // namespace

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
                  "File whose content becomes the style sheet (as a \"_style.txt\" file an export writes)")
      ->check(CLI::ExistingFile);
  cmd->add_flag("--no-compress", args->noCompress, "Store blocks without zlib compression");
  cmd->add_option("--block-size", args->blockSize,
                  "Target uncompressed bytes per record block (key blocks at most 32768); small values make many blocks")
      ->check(CLI::Range(std::size_t{1}, kMaxBlockSize).description("from 1 to 1073741824 bytes"));
  cmd->add_flag("--encrypt-key-info", args->encryptKeyInfo, "Scramble the key-block info (Encrypted=\"2\")");
  cmd->add_flag("--keep-order", args->keepOrder,
                "Keep the entries in the order of the source instead of sorting them; only for a text\n"
                "exported from a dictionary, whose order its builder chose");
  cmd->callback([&run, args, cmd] {
    for (const char* name : {"--encoding", "--stylesheet", "--description", "--keep-order"})
      if (cmd->count(name) > 0) args->textOnlyGiven.emplace_back(name);
    run = [args] { return RunPack(*args); };
  });
}

}  // namespace lexiscribe::cli
