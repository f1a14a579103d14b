/*
 * Adds the "export" subcommand. RunExport first refuses bad option combinations and any output
 * that would replace an input; a default target is replaced only with --force. It then loads the
 * reference list. An .mdd's volumes go to a folder; an .mdx or a source text is opened by a reader
 * and written as source text. Both exports run inside WritingTo, so a cancel is reported against
 * the output. Afterwards it names the .mdx entries left out, writes or counts the reference words
 * not found, and prints where the export went. The exit status is 1 only when an entry was left
 * out.
 */
#include <optional>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "common/atomic_file.h"
#include "dictionary_kind.h"
#include "readers/custom_mdict.h"
#include "readers/header_file.h"
#include "readers/mdd_volumes.h"
#include "readers/mdx.h"
#include "readers/reference_list.h"

namespace lexiscribe::cli {

namespace {

struct ExportOptions {
  std::string file;
  std::string output;
  // Set in the parse callback from CLI11's count. This tells -o "" apart from no -o, since both
  // leave output empty.
  bool outputNamed = false;  // -o was given (perhaps with an empty name)
  bool force = false;
  // With --as-is, entries that source text cannot hold are written anyway instead of left out.
  bool asIs = false;
  bool utf8 = false;
  std::string refList;
  bool exclude = false;
  std::string notFoundFile;
  TRegistration registration;
};

// Counts the CR LF-ended lines of a not-found report.
std::size_t LineCount(std::string_view text) {
  std::size_t count = 0;
  // Counts CR LF pairs, going on after each pair. "a\r\nb\r\n" gives 2, while "a\r\nb" gives 1,
  // because a last line with no CR LF is not counted.
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

// Without -o an export writes to names of its own choosing (words.txt, words_style.txt, the folder
// "data"), which in the usual layout hold the maker's own source text: an existing one is replaced
// only with --force.
void CheckDefaultTargetFree(const std::filesystem::path& target, bool force) {
  std::error_code error;
  // symlink_status does not follow a link, so a link that points nowhere still counts as existing.
  if (force || !std::filesystem::exists(std::filesystem::symlink_status(target, error))) return;
  throw Error(ErrorKind::Usage,
              "exists already, and an export without -o never replaces a file: name the output with -o, or give "
              "--force to replace it",
              target);
}

int RunExport(const ExportOptions& options) {
  const DictionaryKind kind = KindOf(options.file);
  // An empty -o is refused rather than falling back to the default name.
  if (options.outputNamed && options.output.empty())
    throw Error(ErrorKind::Usage, "-o names no file (an empty name): give the output's name, or - for standard output",
                options.file);
  if (options.utf8 && kind != DictionaryKind::Entries)
    throw Error(ErrorKind::Usage,
                kind == DictionaryKind::Resources ? "--utf8 converts entries: a resource file's files are written whole"
                                                  : "--utf8 converts an .mdx file's text: a source text is exported as it is",
                options.file);
  // A source text has no default output name, so it needs -o.
  if (kind == DictionaryKind::SourceText && options.output.empty())
    throw Error(ErrorKind::Usage, "a source text needs an output file (-o OUT)", options.file);

  if (IsStandardOutput(options.output) && IsStandardOutput(options.notFoundFile))
    throw Error(ErrorKind::Usage, "-o - and --not-found - would both write to standard output: name a file for one",
                options.file);
  if (kind == DictionaryKind::Resources && IsStandardOutput(options.output))
    throw Error(ErrorKind::Usage, "resources are exported to a folder; standard output cannot take them",
                options.file);

  // No output may replace an input, nor the report of words not found the export itself.
  std::vector<std::filesystem::path> inputs{options.file, options.refList};
  // A resource export writes a folder; only the not-found file is checked against the inputs.
  if (kind != DictionaryKind::Resources) {
    if (!options.output.empty()) {
      CheckNotAnInput(options.output, inputs);
      CheckOutputWritable(options.output);
    }
    // The real text target joins the inputs, so --not-found cannot name the file the export
    // writes.
    inputs.push_back(options.output.empty() ? DefaultExportTarget(options.file) : std::filesystem::path(options.output));
  }
  if (!options.notFoundFile.empty()) {
    CheckNotAnInput(options.notFoundFile, inputs);
    CheckOutputWritable(options.notFoundFile);
  }

  // The list is read first: an unreadable list stops the command before anything is written.
  std::optional<TReferenceList> list;
  if (!options.refList.empty()) list.emplace().LoadFromFile(options.refList);
  // A null list means every headword is exported.
  const TReferenceList* refList = list ? &*list : nullptr;
  const bool includeListed = !options.exclude;

  ProgressBar bar("Exporting");
  std::size_t unwritableCount = 0;
  std::string notFound;
  std::string done;
  if (kind == DictionaryKind::Resources) {
    const std::filesystem::path folder =
        options.output.empty() ? DefaultExportTarget(options.file) : std::filesystem::path(options.output);
    // Only a default folder is checked for an existing one; a folder named with -o is not.
    if (options.output.empty()) CheckDefaultTargetFree(folder, options.force);
    WritingTo(folder, [&] {
      TMddVolumes volumes;
      volumes.Registration = options.registration;
      // Registration is set before Open, since locked volumes need it to open.
      volumes.Open(options.file, bar.Proc());
      volumes.Export(folder, refList, notFound, includeListed);
    });
    done = fmt::format("Exported to path: {}", folder.string());
  } else {
    const std::filesystem::path target =
        options.output.empty() ? DefaultExportTarget(options.file) : std::filesystem::path(options.output);
    bool styleLeftOut = false;
    if (options.output.empty()) {
      CheckDefaultTargetFree(target, options.force);
      // Only an .mdx export writes a header file beside the text, so only then is that name
      // checked too.
      if (kind == DictionaryKind::Entries) CheckDefaultTargetFree(HeaderTextFile(target), options.force);
    }
    std::vector<TMdx::TUnwritable> unwritable;
    WritingTo(target, [&] {
      // Entries get a TMdx so that ExportChecked is available; every other kind gets the reader
      // CreateReader chooses.
      std::unique_ptr<TCustomMDict> reader;
      TMdx* entries = nullptr;  // an entry file, whose entries may not all fit source text
      if (kind == DictionaryKind::Entries) {
        auto mdx = std::make_unique<TMdx>();
        entries = mdx.get();
        reader = std::move(mdx);
      } else {
        reader = CreateReader(options.file);
      }
      // Set before Open, as for the resource volumes.
      reader->Registration = options.registration;
      reader->SetProgressHandler(bar.Proc(), nullptr);
      reader->Open(options.file);
      // Whether a style sheet will be written is known only after Open reads the header, so its
      // default file is checked here, before anything is written.
      if (options.output.empty() && !reader->Header.Value("StyleSheet").empty())
        CheckDefaultTargetFree(StyleSheetTextFile(target), options.force);
      if (entries) {
        TMdx::TExportChoices choices;
        // Without --as-is, the entries that source text cannot hold are collected here and left
        // out; with it, the pointer stays null.
        if (!options.asIs) choices.Unwritable = &unwritable;
        choices.Utf8 = options.utf8;
        entries->ExportChecked(target, refList, notFound, includeListed, choices);
      } else {
        reader->Export(target, refList, notFound, includeListed);
      }
      // A style sheet needs a file name of its own, so a stream target leaves it unwritten and the
      // note below says so.
      styleLeftOut = !reader->Header.Value("StyleSheet").empty() && IsStreamTarget(target);
    });
    done = IsStandardOutput(target) ? std::string("Exported to standard output")
                                    : fmt::format("Exported to file: {}", target.string());
    if (styleLeftOut)
      done += "\nnote: the style sheet was not written: a \"_style.txt\" file needs an output file name";
    // Finished before the left-out entries are named on standard error, so no message lands inside
    // the bar.
    bar.Finish();
    for (const TMdx::TUnwritable& entry : unwritable)
      fmt::print(stderr, "lexiscribe-cli: {}: the entry {} was left out: {}\n", options.file,
                 QuoteForMessage(entry.Key), entry.Reason);
    if (!unwritable.empty()) {
      unwritableCount = unwritable.size();
      // One left-out entry gives "1 entry was left out: source text cannot hold it as it is
      // (--as-is writes it anyway)".
      done += fmt::format("\n{} {} left out: source text cannot hold {} as {} (--as-is writes {} anyway)",
                          unwritableCount, unwritableCount == 1 ? "entry was" : "entries were",
                          unwritableCount == 1 ? "it" : "them", unwritableCount == 1 ? "it is" : "they are",
                          unwritableCount == 1 ? "it" : "them");
    }
  }
  // This covers the resource branch; for the text branch the bar was already finished above.
  bar.Finish();

  // A named not-found file is written even when empty. Without one, the count is printed only when
  // a list was used and some words were not found.
  if (!options.notFoundFile.empty())
    WriteBufferToFile(notFound, options.notFoundFile);
  else if (refList && !notFound.empty())
    fmt::print(stderr, "{} reference words not found\n", LineCount(notFound));
  fmt::print(stderr, "{}\n", done);
  // Only left-out entries make the exit status 1; words not found do not.
  return unwritableCount > 0 ? kExitError : 0;
}

}  // namespace

// export FILE [-o OUT] [--ref LIST [--exclude]] [--not-found OUT]: .mdx and source texts to source
// text, .mdd (with its volumes) to a folder.
void AddExportCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand(
      "export",
      "Export a dictionary to source text (lines ended by CR LF; beside NAME.txt, NAME_style.txt holds the\n"
      "dictionary's style sheet and NAME_header.ini its title, description, encoding and key attributes,\n"
      "which pack reads back), or a resource file to a folder");
  auto options = std::make_shared<ExportOptions>();
  cmd->add_option("FILE", options->file, "dictionary file (.mdx, .mdd or source text)")->required();
  cmd->add_option("-o,--output", options->output,
                  "output file, replaced if it exists (default for .mdx: the same name with .txt) or, for .mdd,\n"
                  "output folder (default: \"data\" beside the file); required for a source text");
  cmd->add_flag("--force", options->force,
                "without -o: replace the default output (NAME.txt, NAME_style.txt, the folder \"data\") when it\n"
                "exists; without --force an existing one is never replaced");
  auto* ref = cmd->add_option("--ref", options->refList, "reference list: export only the headwords it lists");
  // needs() makes CLI11 refuse --exclude without --ref.
  cmd->add_flag("--exclude", options->exclude, "with --ref: export every headword except the listed ones")->needs(ref);
  cmd->add_option("--not-found", options->notFoundFile,
                  "with --ref: write the reference words that matched no headword to this file")
      ->needs(ref);
  cmd->add_flag("--utf8", options->utf8,
                "for an .mdx in an 8-bit encoding (GBK, Big5, ...): write its text in UTF-8, so that it can\n"
                "be combined with UTF-8 dictionaries or packed as UTF-8 (bytes that do not decode become U+FFFD)");
  cmd->add_flag("--as-is", options->asIs,
                "also write, as they are, the entries of an .mdx that source text cannot hold (a line \"</>\"\n"
                "in the entry, a line break in the headword); by default they are left out, each named on\n"
                "standard error, and the exit status is 1");
  AddRegistrationOptions(*cmd, options->registration);
  cmd->callback([&run, options, cmd] {
    // count sees -o even when its value is empty, which RunExport then refuses.
    options->outputNamed = cmd->count("--output") > 0;
    run = [options] { return RunExport(*options); };
  });
}

}  // namespace lexiscribe::cli
