#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/charset.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "dictionary_kind.h"
#include "readers/custom_mdict.h"
#include "readers/entry_links.h"
#include "readers/mdd_volumes.h"
#include "readers/reference_list.h"

namespace lexiscribe::cli {

namespace {

struct ShowOptions {
  std::string file;
  std::string word;
  std::optional<std::int64_t> index;
  bool follow = false;
  std::string wordsFrom;
  TRegistration registration;
};

[[noreturn]] void NotAHeadword(const ShowOptions& options) {
  throw Error(ErrorKind::NotFound, fmt::format("{} is not a headword", QuoteForMessage(options.word)), options.file);
}

// A resource file and its volumes: the path as a page would name it ("/img/a.png", "img\a.png",
// percent escapes, letter case as a fallback), or a position.
std::string ShowResource(const ShowOptions& options, const TProgressProc& progress) {
  TMddVolumes volumes;
  volumes.Registration = options.registration;
  volumes.Open(options.file, progress);
  std::string data;
  if (options.index) {
    volumes.GetEntryByIndex(*options.index, data);
    return data;
  }
  if (volumes.FindResource(options.word, data)) return data;
  NotAHeadword(options);
}

// The stored headword for a word typed in the terminal: the word in the dictionary's encoding (GBK,
// Big5, ...) and then as typed; for a dictionary whose header says KeyCaseSensitive="No", a headword
// that differs only in letter case is found too, as MDict readers find it.
std::optional<std::string> FindTyped(const TCustomMDict& reader, std::string_view typed) {
  std::vector<std::string> forms;
  if (std::optional<std::string> converted = FromUtf8(typed, reader.GetEncoding()); converted && *converted != typed)
    forms.push_back(std::move(*converted));
  forms.emplace_back(typed);
  for (const std::string& form : forms)
    if (reader.HeadWords.FindRecord(form)) return form;
  if (!EqualsIgnoreAsciiCase(reader.Header.Value("KeyCaseSensitive"), "No")) return std::nullopt;
  const std::int64_t count = reader.HeadWords.Count();
  for (std::int64_t i = 0; i < count; ++i)
    for (const std::string& form : forms)
      if (EqualsIgnoreCase(reader.HeadWords.GetKey(i), form)) return std::string(reader.HeadWords.GetKey(i));
  return std::nullopt;
}

// The entry of Word: exactly as stored, or at the end of its "@@@LINK=" redirects with --follow.
void LookUp(TCustomMDict& reader, const ShowOptions& options, const std::string& word, std::string& text) {
  const std::optional<std::string> key = FindTyped(reader, word);
  if (!key) throw Error(ErrorKind::NotFound, fmt::format("{} is not a headword", QuoteForMessage(word)), options.file);
  if (options.follow) {
    GetEntryFollowingLinks(reader, *key, text);
    return;
  }
  reader.GetEntry(*reader.HeadWords.FindRecord(*key), text);
}

std::string ShowEntry(TCustomMDict& reader, const ShowOptions& options) {
  std::string text;
  if (options.index)
    reader.GetEntryByIndex(*options.index, text);
  else
    LookUp(reader, options, options.word, text);
  return text;
}

// The words of a list file (or standard input for "-"), read by the list rule (ListLines: UTF-16
// with its mark converted, a zero byte an error naming the line); empty lines skipped.
std::vector<std::string> ReadWordList(const std::string& name) {
  const bool standardInput = name == "-";
  const std::filesystem::path source = standardInput ? std::filesystem::path("standard input") : std::filesystem::path(name);
  const std::string bytes = standardInput ? ReadListStream(STDIN_FILENO, source) : ReadFileBytes(name);
  std::vector<std::string> words;
  for (std::string& line : ListLines(bytes, source))
    if (!line.empty()) words.push_back(std::move(line));
  return words;
}

// --words-from: every word's entry in source-text form (headword line, text, end line "</>"), one
// after another; words not found are reported on standard error and make the exit status 1.
int ShowWords(TCustomMDict& reader, const ShowOptions& options) {
  const std::vector<std::string> words = ReadWordList(options.wordsFrom);
  int missing = 0;
  std::string text, out;
  for (const std::string& word : words) {
    try {
      LookUp(reader, options, word, text);
    } catch (const Error& e) {
      if (e.Kind() != ErrorKind::NotFound && e.Kind() != ErrorKind::Format) throw;
      WriteStdout(out);
      out.clear();
      FlushStdout();
      fmt::print(stderr, "lexiscribe-cli: {}\n", e.what());
      ++missing;
      continue;
    }
    out.append(word).append("\r\n").append(text);
    if (!text.empty() && text.back() != '\n') out.append("\r\n");
    out.append("</>\r\n");
    if (out.size() >= (1 << 16)) {
      WriteStdout(out);
      out.clear();
    }
  }
  WriteStdout(out);
  return missing > 0 ? kExitError : 0;
}

}  // namespace

// show FILE WORD | show FILE --index N | show FILE --words-from LIST: the entry text (what the lookup
// returns) or the resource's bytes, unchanged, on standard output.
void AddShowCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("show", "Print one entry (or one resource's bytes) of a dictionary");
  auto options = std::make_shared<ShowOptions>();
  cmd->add_option("FILE", options->file, "dictionary file (.mdx, .mdd or source text)")->required();
  AddRegistrationOptions(*cmd, options->registration);
  auto* word = cmd->add_option("WORD", options->word,
                               "the headword (for .mdd: the resource path, as a page names it: "
                               "/img/a.png, img\\a.png, percent escapes; letter case is a fallback)");
  auto* index = cmd->add_option("--index", options->index, "the entry at this position of the headword table (0-based)");
  auto* list = cmd->add_option("--words-from", options->wordsFrom,
                               "print the entries of the words in this file (one a line; - reads standard "
                               "input) in source-text form; words not found go to standard error, exit 1");
  cmd->add_flag("--follow", options->follow, "follow @@@LINK= redirects to the entry they name");
  word->excludes(index);
  word->excludes(list);
  index->excludes(list);
  cmd->callback([&run, options, cmd] {
    if (cmd->count("WORD") == 0 && !options->index && options->wordsFrom.empty())
      throw CLI::RequiredError("WORD, --index or --words-from");
    run = [options] {
      ProgressBar bar("Opening");
      const bool resources = KindOf(options->file) == DictionaryKind::Resources;
      if (resources) {
        if (!options->wordsFrom.empty())
          throw Error(ErrorKind::Usage, "--words-from lists entries: a resource file has none", options->file);
        if (options->follow)
          throw Error(ErrorKind::Usage, "--follow follows entries' redirects: a resource file has none",
                      options->file);
        const std::string bytes = ShowResource(*options, bar.Proc());
        bar.Finish();
        WriteStdout(bytes);
        return 0;
      }
      const auto reader = CreateReader(options->file);
      reader->Registration = options->registration;
      reader->SetProgressHandler(bar.Proc(), nullptr);
      reader->Open(options->file);
      bar.Finish();
      if (!options->wordsFrom.empty()) return ShowWords(*reader, *options);
      WriteStdout(ShowEntry(*reader, *options));
      return 0;
    };
  });
}

}  // namespace lexiscribe::cli
