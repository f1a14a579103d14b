#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/charset.h"
#include "common/error.h"
#include "common/text.h"
#include "dictionary_kind.h"
#include "readers/custom_mdict.h"
#include "readers/mdd_volumes.h"

namespace lexiscribe::cli {

namespace {

struct ShowOptions {
  std::string file;
  std::string word;
  std::optional<std::int64_t> index;
};

[[noreturn]] void NotAHeadword(const ShowOptions& options) {
  throw Error(ErrorKind::NotFound, fmt::format("\"{}\" is not a headword", options.word), options.file);
}

// A resource file and its volumes: keys are looked up as stored, then with "/" read as "\" and a
// leading separator dropped, as paths are usually typed.
std::string ShowResource(const ShowOptions& options, const TProgressProc& progress) {
  TMddVolumes volumes;
  volumes.Open(options.file, progress);
  std::string data;
  if (options.index) {
    volumes.GetEntryByIndex(*options.index, data);
    return data;
  }
  if (volumes.FindEntry(options.word, data)) return data;
  std::string key = options.word;
  std::replace(key.begin(), key.end(), '/', '\\');
  while (!key.empty() && key.front() == '\\') key.erase(0, 1);
  if (volumes.FindEntry(key, data)) return data;
  NotAHeadword(options);
}

// The table position of a word typed in the terminal: the word in the dictionary's encoding (GBK,
// Big5, ...) and then as typed; for a dictionary whose header says KeyCaseSensitive="No", a headword
// that differs only in letter case is found too, as MDict readers find it.
std::optional<TEntryPos> FindTyped(const TCustomMDict& reader, std::string_view typed) {
  std::vector<std::string> forms;
  if (std::optional<std::string> converted = FromUtf8(typed, reader.GetEncoding()); converted && *converted != typed)
    forms.push_back(std::move(*converted));
  forms.emplace_back(typed);
  for (const std::string& form : forms)
    if (const auto pos = reader.HeadWords.FindRecord(form)) return pos;
  if (!EqualsIgnoreAsciiCase(reader.Header.Value("KeyCaseSensitive"), "No")) return std::nullopt;
  const std::int64_t count = reader.HeadWords.Count();
  for (std::int64_t i = 0; i < count; ++i)
    for (const std::string& form : forms)
      if (EqualsIgnoreCase(reader.HeadWords.GetKey(i), form)) return reader.HeadWords.GetPos(i);
  return std::nullopt;
}

std::string ShowEntry(const ShowOptions& options, const TProgressProc& progress) {
  const auto reader = CreateReader(options.file);
  reader->SetProgressHandler(progress, nullptr);
  reader->Open(options.file);
  std::string text;
  if (options.index) {
    reader->GetEntryByIndex(*options.index, text);
    return text;
  }
  const auto pos = FindTyped(*reader, options.word);
  if (!pos) NotAHeadword(options);
  reader->GetEntry(*pos, text);
  return text;
}

}  // namespace

// show FILE WORD | show FILE --index N: the entry text (what the lookup returns) or the resource's
// bytes, unchanged, on standard output.
void AddShowCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("show", "Print one entry (or one resource's bytes) of a dictionary");
  auto options = std::make_shared<ShowOptions>();
  cmd->add_option("FILE", options->file, "dictionary file (.mdx, .mdd or source text)")->required();
  auto* word = cmd->add_option("WORD", options->word, "the headword (for .mdd: the resource path)");
  auto* index = cmd->add_option("--index", options->index, "the entry at this position of the headword table (0-based)");
  word->excludes(index);
  cmd->callback([&run, options, cmd] {
    if (cmd->count("WORD") == 0 && !options->index)
      throw CLI::RequiredError("WORD or --index");
    run = [options] {
      ProgressBar bar("Opening");
      const std::string bytes = KindOf(options->file) == DictionaryKind::Resources ? ShowResource(*options, bar.Proc())
                                                                                  : ShowEntry(*options, bar.Proc());
      bar.Finish();
      WriteStdout(bytes);
      return 0;
    };
  });
}

}  // namespace lexiscribe::cli
