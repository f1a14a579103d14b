#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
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
#include "pages/entry_page.h"
#include "pages/entry_styles.h"
#include "pages/page_resources.h"
#include "readers/custom_mdict.h"
#include "readers/entry_links.h"
#include "readers/entry_lookup.h"
#include "readers/list_stream.h"
#include "readers/mdd_volumes.h"

namespace lexiscribe::cli {

namespace {

struct ShowOptions {
  std::string file;
  std::string word;
  std::optional<std::int64_t> index;
  bool follow = false;
  bool utf8 = false;
  bool lf = false;
  bool page = false;
  std::string wordsFrom;
  TRegistration registration;
};

[[noreturn]] void NotAHeadword(const ShowOptions& options) {
  throw Error(ErrorKind::NotFound, fmt::format("{} is not a headword", QuoteForMessage(options.word)), options.file);
}

// What a page of the dictionary loads under a path ("/img/a.png", "img\a.png", percent escapes,
// letter case as a fallback): from the .mdd set, else the dictionary's folder, else the page folder.
std::string ShowPageResource(const ShowOptions& options, const TProgressProc& progress) {
  TPageResources resources(options.file, PageDir());
  resources.Registration = options.registration;
  resources.Open(progress);
  // A resource file that cannot be opened is the error itself, not a missing resource; a companion
  // that cannot be opened is when nothing else has the name.
  if (KindOf(options.file) == DictionaryKind::Resources && resources.OpenFailure())
    std::rethrow_exception(resources.OpenFailure());
  if (const std::optional<TPageResource> found = resources.Find(options.word)) return ReadPageResource(*found);
  if (resources.OpenFailure()) std::rethrow_exception(resources.OpenFailure());
  NotAHeadword(options);
}

// A resource file and its volumes: the path as a page would name it (see ShowPageResource), or a
// position.
std::string ShowResource(const ShowOptions& options, const TProgressProc& progress) {
  if (!options.index) return ShowPageResource(options, progress);
  TMddVolumes volumes;
  volumes.Registration = options.registration;
  volumes.Open(options.file, progress);
  std::string data;
  volumes.GetEntryByIndex(*options.index, data);
  return data;
}

// A word of an entry file that names a page's resource rather than a headword: "/name" or "\name"
// that the table does not hold.
bool NamesPageResource(const TCustomMDict& reader, const ShowOptions& options) {
  if (options.index || options.word.empty() || (options.word[0] != '/' && options.word[0] != '\\')) return false;
  return !reader.HeadWords.FindRecord(options.word);
}

// The dictionary's text in the encoding the output asks for: as stored, or UTF-8 with --utf8.
class TOutputText {
 public:
  TOutputText(const TCustomMDict& reader, bool utf8) {
    if (utf8) m_decoder.emplace(reader.GetEncoding());
  }
  void Append(std::string& out, std::string_view text) {
    if (!m_decoder || m_decoder->PassesThrough()) {
      out.append(text);
      return;
    }
    m_decoder->Decode(text, m_scratch);
    out.append(m_scratch);
  }

 private:
  std::optional<TCharsetDecoder> m_decoder;
  std::string m_scratch;
};

// Text for standard output: with --lf every CR LF becomes LF (entries are whole in every piece
// written, so no CR LF is cut between two pieces).
void WriteText(std::string& text, bool lf) {
  if (lf) {
    std::size_t to = 0;
    for (std::size_t from = 0; from < text.size(); ++from)
      if (!(text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n')) text[to++] = text[from];
    text.resize(to);
  }
  WriteStdout(text);
}

// Appends the entries of one lookup in source-text form: the headword looked up (as stored), the
// entry's text, the end line "</>"; a text whose last byte is no LF gets CR LF before it.
void AppendSourceText(std::string& out, TOutputText& encoder, std::string_view key,
                      const std::vector<TFoundEntry>& entries) {
  for (const TFoundEntry& entry : entries) {
    encoder.Append(out, key);
    out.append("\r\n");
    encoder.Append(out, entry.Text);
    if (!entry.Text.empty() && entry.Text.back() != '\n') out.append("\r\n");
    out.append("</>\r\n");
  }
}

// show FILE WORD (every entry of the word, in source-text form) or show FILE --index N (the row's
// entry text as stored; with --follow, its page in source-text form).
std::string ShowEntry(TCustomMDict& reader, const ShowOptions& options) {
  TOutputText encoder(reader, options.utf8);
  std::string out;
  if (options.index) {
    const std::vector<TFoundEntry> entries = LookUpRow(reader, *options.index, options.follow);
    if (options.follow)
      AppendSourceText(out, encoder, reader.HeadWords.GetKey(*options.index), entries);
    else
      encoder.Append(out, entries.front().Text);
    return out;
  }
  const std::optional<std::string> key = FindHeadword(reader, options.word);
  if (!key) NotAHeadword(options);
  AppendSourceText(out, encoder, *key, LookUpKey(reader, *key, options.follow));
  return out;
}

// show FILE WORD --page (or --index N --page): the page the desktop program shows for the word or the
// row, as the core builds it: every entry with its redirect followed and the header's styles applied,
// in the dictionary's encoding.
std::string ShowPage(TCustomMDict& reader, const ShowOptions& options) {
  std::vector<TFoundEntry> entries;
  if (options.index) {
    entries = LookUpRow(reader, *options.index, true);
  } else {
    const std::optional<std::string> key = FindHeadword(reader, options.word);
    if (!key) NotAHeadword(options);
    entries = LookUpKey(reader, *key, true);
  }
  return BuildEntryPage(EntriesPageText(entries, TEntryStyles::Of(reader)), reader.GetEncoding());
}

// Words of a list are looked up this many at a time (or fewer, when they hold more bytes than
// kBatchBytes): memory stays bounded however long the list, and each batch reads its records in
// file order.
constexpr std::size_t kBatchWords = 1 << 16;
constexpr std::size_t kBatchBytes = std::size_t{16} << 20;

// --words-from: every word's entries in source-text form, one word after another, in the list's order;
// words not found are reported on standard error and make the exit status 1. The list (a file, a
// pipe, or "-" for standard input) is read as it arrives, by the list rule (TListStream: UTF-16 with
// its mark converted, a zero byte an error naming the line); empty lines are skipped. Ctrl+C and
// SIGTERM stop it between two words.
int ShowWords(TCustomMDict& reader, const ShowOptions& options) {
  TListStream list(options.wordsFrom);
  THeadwordFinder finder(reader);
  // A bar for a list read from a file, while the entries go somewhere other than the terminal.
  std::optional<ProgressBar> bar;
  TProgressProc progress;
  if (list.Size() > 0 && ::isatty(STDOUT_FILENO) == 0) progress = bar.emplace("Looking up").Proc();
  const auto stopIfAsked = [] {
    if (InterruptRequested()) throw Error(ErrorKind::Cancelled, "cancelled");
  };
  int missing = 0;
  std::string out;
  TOutputText encoder(reader, options.utf8);
  const auto report = [&](const std::string& message) {
    WriteText(out, options.lf);
    out.clear();
    FlushStdout();
    if (bar) bar->Finish();
    fmt::print(stderr, "lexiscribe-cli: {}\n", message);
    ++missing;
  };
  std::vector<std::string> words;
  std::vector<std::string> keys;  // as stored; empty for a word without a headword
  std::string line;
  for (bool more = true; more;) {
    words.clear();
    std::size_t bytes = 0;
    while (words.size() < kBatchWords && bytes < kBatchBytes && (more = list.Next(line))) {
      if (line.empty()) continue;
      bytes += line.size();
      words.push_back(std::move(line));
    }
    stopIfAsked();
    keys.assign(words.size(), std::string());
    for (std::size_t i = 0; i < words.size(); ++i)
      if (std::optional<std::string> key = finder.Find(words[i])) keys[i] = std::move(*key);
    LookUpKeys(reader, keys, options.follow, [&](std::size_t i, TKeyLookup& result) {
      stopIfAsked();
      if (keys[i].empty()) {
        report(Error(ErrorKind::NotFound, fmt::format("{} is not a headword", QuoteForMessage(words[i])), options.file)
                   .what());
        return;
      }
      if (result.Problem) {
        report(result.Problem->what());
        return;
      }
      AppendSourceText(out, encoder, keys[i], result.Entries);
      if (out.size() >= (1 << 16)) {
        WriteText(out, options.lf);
        out.clear();
      }
    });
    if (progress) {
      bool abort = false;
      progress(nullptr, static_cast<int>(std::min<std::uint64_t>(100, list.BytesRead() * 100 / list.Size())), abort);
    }
  }
  WriteText(out, options.lf);
  return missing > 0 ? kExitError : 0;
}

}  // namespace

// show FILE WORD | show FILE --words-from LIST: every entry of the words in source-text form;
// show FILE --index N: the row's entry text; show FILE.mdd PATH: the resource's bytes, unchanged.
void AddShowCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("show", "Print the entries of a headword (or one resource's bytes) of a dictionary");
  auto options = std::make_shared<ShowOptions>();
  cmd->add_option("FILE", options->file, "dictionary file (.mdx, .mdd or source text)")->required();
  AddRegistrationOptions(*cmd, options->registration);
  auto* word = cmd->add_option("WORD", options->word,
                               "the headword: every entry stored under it, in source-text form (for .mdd, or "
                               "beginning with / for .mdx: the resource a page loads, as it names it: /img/a.png, "
                               "img\\a.png, percent escapes; from the .mdd set, else the dictionary's folder, else "
                               "the page folder; letter case is a fallback)");
  auto* index = cmd->add_option("--index", options->index, "the entry text at this position of the headword table (0-based); with --follow, "
                                "its redirect followed, in source-text form");
  auto* list = cmd->add_option("--words-from", options->wordsFrom,
                               "print the entries of the words in this file (one a line; - reads standard "
                               "input) in source-text form; words not found go to standard error, exit 1");
  cmd->add_flag("--follow", options->follow,
                "replace @@@LINK= redirects by the entries they reach (a redirect to a headword already "
                "shown is left out)");
  cmd->add_flag("--utf8", options->utf8, "write the entries in UTF-8 (default: the dictionary's own encoding)");
  cmd->add_flag("--lf", options->lf,
                "end lines with LF alone, entry texts included (default: CR LF, as source text has it)");
  auto* page = cmd->add_flag("--page", options->page,
                             "print the page the desktop program shows for WORD or --index (redirects followed, "
                             "the header's styles applied, in the dictionary's encoding)");
  word->excludes(index);
  word->excludes(list);
  index->excludes(list);
  page->excludes(list);
  for (const char* name : {"--utf8", "--lf", "--follow"}) page->excludes(cmd->get_option(name));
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
        if (options->page)
          throw Error(ErrorKind::Usage, "--page shows an entry's page: a resource file has none", options->file);
        if (options->utf8 || options->lf)
          throw Error(ErrorKind::Usage,
                      fmt::format("{} converts entries: a resource file's bytes are written whole",
                                  options->utf8 ? "--utf8" : "--lf"),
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
      if (NamesPageResource(*reader, *options)) {
        WriteStdout(ShowPageResource(*options, {}));
        return 0;
      }
      if (options->page) {
        WriteStdout(ShowPage(*reader, *options));
        return 0;
      }
      std::string text = ShowEntry(*reader, *options);
      WriteText(text, options->lf);
      return 0;
    };
  });
}

}  // namespace lexiscribe::cli
