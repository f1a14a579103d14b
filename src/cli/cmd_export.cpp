#include <optional>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/error.h"
#include "common/files.h"
#include "common/atomic_file.h"
#include "dictionary_kind.h"
#include "readers/custom_mdict.h"
#include "readers/mdd_volumes.h"
#include "readers/reference_list.h"

namespace lexiscribe::cli {

namespace {

struct ExportOptions {
  std::string file;
  std::string output;
  std::string refList;
  bool exclude = false;
  std::string notFoundFile;
  TRegistration registration;
};

// Counts the CR LF-ended lines of a not-found report.
std::size_t LineCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

int RunExport(const ExportOptions& options) {
  const DictionaryKind kind = KindOf(options.file);
  if (kind == DictionaryKind::SourceText && options.output.empty())
    throw Error(ErrorKind::Usage, "a source text needs an output file (-o OUT)", options.file);

  if (kind == DictionaryKind::Resources && IsStandardOutput(options.output))
    throw Error(ErrorKind::Usage, "resources are exported to a folder; standard output cannot take them",
                options.file);

  // No output may replace an input, nor the report of words not found the export itself.
  std::vector<std::filesystem::path> inputs{options.file, options.refList};
  if (kind != DictionaryKind::Resources) {
    if (!options.output.empty()) {
      CheckNotAnInput(options.output, inputs);
      CheckOutputWritable(options.output);
    }
    inputs.push_back(options.output.empty() ? DefaultExportTarget(options.file) : std::filesystem::path(options.output));
  }
  if (!options.notFoundFile.empty()) {
    CheckNotAnInput(options.notFoundFile, inputs);
    CheckOutputWritable(options.notFoundFile);
  }

  // The list is read first: an unreadable list stops the command before anything is written.
  std::optional<TReferenceList> list;
  if (!options.refList.empty()) list.emplace().LoadFromFile(options.refList);
  const TReferenceList* refList = list ? &*list : nullptr;
  const bool includeListed = !options.exclude;

  ProgressBar bar("Exporting");
  std::string notFound;
  std::string done;
  if (kind == DictionaryKind::Resources) {
    const std::filesystem::path folder =
        options.output.empty() ? DefaultExportTarget(options.file) : std::filesystem::path(options.output);
    WritingTo(folder, [&] {
      TMddVolumes volumes;
      volumes.Registration = options.registration;
      volumes.Open(options.file, bar.Proc());
      volumes.Export(folder, refList, notFound, includeListed);
    });
    done = fmt::format("Exported to path: {}", folder.string());
  } else {
    const std::filesystem::path target =
        options.output.empty() ? DefaultExportTarget(options.file) : std::filesystem::path(options.output);
    bool styleLeftOut = false;
    WritingTo(target, [&] {
      const auto reader = CreateReader(options.file);
      reader->Registration = options.registration;
      reader->SetProgressHandler(bar.Proc(), nullptr);
      reader->Open(options.file);
      reader->Export(target, refList, notFound, includeListed);
      styleLeftOut = !reader->Header.Value("StyleSheet").empty() && IsStreamTarget(target);
    });
    done = IsStandardOutput(target) ? std::string("Exported to standard output")
                                    : fmt::format("Exported to file: {}", target.string());
    if (styleLeftOut)
      done += "\nnote: the style sheet was not written: a \"_style.txt\" file needs an output file name";
  }
  bar.Finish();

  if (!options.notFoundFile.empty())
    WriteBufferToFile(notFound, options.notFoundFile);
  else if (refList && !notFound.empty())
    fmt::print(stderr, "{} reference words not found\n", LineCount(notFound));
  fmt::print(stderr, "{}\n", done);
  return 0;
}

}  // namespace

// export FILE [-o OUT] [--ref LIST [--exclude]] [--not-found OUT]: .mdx and source texts to source
// text, .mdd (with its volumes) to a folder.
void AddExportCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("export", "Export a dictionary to source text, or a resource file to a folder");
  auto options = std::make_shared<ExportOptions>();
  cmd->add_option("FILE", options->file, "dictionary file (.mdx, .mdd or source text)")->required();
  cmd->add_option("-o,--output", options->output,
                  "output file (default for .mdx: the same name with .txt) or, for .mdd, output folder "
                  "(default: \"data\" beside the file); required for a source text");
  auto* ref = cmd->add_option("--ref", options->refList, "reference list: export only the headwords it lists");
  cmd->add_flag("--exclude", options->exclude, "with --ref: export every headword except the listed ones")->needs(ref);
  cmd->add_option("--not-found", options->notFoundFile,
                  "with --ref: write the reference words that matched no headword to this file")
      ->needs(ref);
  AddRegistrationOptions(*cmd, options->registration);
  cmd->callback([&run, options] { run = [options] { return RunExport(*options); }; });
}

}  // namespace lexiscribe::cli
