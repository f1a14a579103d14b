#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/charset.h"
#include "common/error.h"
#include "common/visible_text.h"
#include "dictionary_kind.h"
#include "readers/custom_mdict.h"
#include "readers/entry_search.h"

namespace lexiscribe::cli {

namespace {

struct SearchOptions {
  std::string file;
  std::string query;
  bool regex = false;
  bool matchCase = false;
  bool raw = false;
  std::int64_t max = 0;
  bool utf8 = false;
  std::string format = "text";
  TRegistration registration;
};

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += fmt::format("\\u{:04x}", byte);
    } else {
      out += c;
    }
  }
  out += '"';
}

// Characters (code points) in the first Bytes bytes of UTF-8 text.
std::size_t CharCount(std::string_view text, std::size_t bytes) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes && i < text.size(); i += DecodeUtf8(text, i).Length) ++count;
  return count;
}

// A hit's line in the chosen form. Text: the headword and the snippet in the dictionary's encoding
// (UTF-8 with --utf8), the match in brackets. JSON: UTF-8 always, the match as character offsets.
class HitWriter {
 public:
  HitWriter(const TCustomMDict& reader, const SearchOptions& options)
      : m_json(options.format == "json"), m_encoding(reader.GetEncoding()) {
    if (m_json || options.utf8) {
      m_decoder.emplace(m_encoding);
      if (m_decoder->PassesThrough()) m_decoder.reset();
    } else if (TCharsetDecoder probe(m_encoding); !probe.PassesThrough()) {
      m_encodeSnippets = true;
    }
  }

  std::string Line(const TEntryHit& hit) {
    const std::string headWord = m_decoder ? m_decoder->Decode(hit.HeadWord) : hit.HeadWord;
    const std::string_view snippet = hit.Snippet;
    const TTextMatch& match = hit.SnippetMatch;
    std::string line;
    if (m_json) {
      line += "{\"index\":" + std::to_string(hit.Index) + ",\"headword\":";
      AppendJsonString(line, m_valid.Plain(headWord));  // JSON is UTF-8, whatever the table holds
      line += ",\"snippet\":";
      AppendJsonString(line, snippet);
      line += fmt::format(",\"match\":[{},{}]}}\n", CharCount(snippet, match.Start), CharCount(snippet, match.End));
      return line;
    }
    line += headWord;
    line += '\t';
    line += Encode(snippet.substr(0, match.Start));
    line += '[';
    line += Encode(snippet.substr(match.Start, match.End - match.Start));
    line += ']';
    line += Encode(snippet.substr(match.End));
    line += '\n';
    return line;
  }

 private:
  // UTF-8 text back in the dictionary's 8-bit encoding; a character it cannot hold becomes "?".
  std::string Encode(std::string_view text) const {
    if (!m_encodeSnippets) return std::string(text);
    if (std::optional<std::string> whole = FromUtf8(text, m_encoding)) return *whole;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = DecodeUtf8(text, i).Length;
      const std::optional<std::string> one = FromUtf8(text.substr(i, length), m_encoding);
      out += one ? *one : std::string("?");
      i += length;
    }
    return out;
  }

  bool m_json;
  std::string m_encoding;
  std::optional<TCharsetDecoder> m_decoder;  // headwords to UTF-8
  bool m_encodeSnippets = false;
  TVisibleText m_valid;
};

int RunSearch(const SearchOptions& options) {
  if (KindOf(options.file) == DictionaryKind::Resources)
    throw Error(ErrorKind::Usage,
                "a resource file (.mdd) holds pictures and sounds, no entry text: search the dictionary's .mdx",
                options.file);
  const auto reader = CreateReader(options.file);
  reader->Registration = options.registration;
  {
    ProgressBar bar("Reading headwords");
    reader->SetProgressHandler(bar.Proc(), nullptr);
    reader->Open(options.file);
    bar.Finish();
  }
  // No bar while hits go to the terminal; Ctrl+C still stops the search at its next block.
  reader->SetProgressHandler([](void*, int, bool& abort) { abort = abort || InterruptRequested(); }, nullptr);

  TEntrySearchOptions search;
  search.Regex = options.regex;
  search.MatchCase = options.matchCase;
  search.Raw = options.raw;
  search.MaxHits = options.max;

  HitWriter writer(*reader, options);
  // Hits reach a terminal line by line; a pipe gets them in batches, the first at once and the
  // rest at least every 50 ms, so a reader of the pipe sees them as they come.
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> lastFlush;
  const TEntrySearchSummary summary = SearchEntries(*reader, options.query, search, [&](const TEntryHit& hit) {
    WriteStdout(writer.Line(hit));
    const Clock::time_point now = Clock::now();
    if (terminal || !lastFlush || now - *lastFlush >= std::chrono::milliseconds(50)) {
      FlushStdout();
      lastFlush = now;
    }
  });
  FlushStdout();
  fmt::print(stderr, "lexiscribe-cli: {} {} in {} {} searched\n", summary.Hits, summary.Hits == 1 ? "hit" : "hits",
             summary.EntriesSearched, summary.EntriesSearched == 1 ? "entry" : "entries");
  return summary.Hits > 0 ? 0 : 1;
}

}  // namespace

// search FILE QUERY [--regex] [--case] [--raw] [--max N] [--utf8] [--format text|json]: the entries whose
// text holds QUERY, in table order, one line each. Exit status as grep's: 0 with hits, 1 without,
// 2 for errors.
void AddSearchCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("search", "Find entries whose text holds a word or matches a pattern");
  auto options = std::make_shared<SearchOptions>();
  cmd->add_option("FILE", options->file, "entry dictionary (.mdx) or source text")->required();
  cmd->add_option("QUERY", options->query,
                  "the text to find (UTF-8), matched against what a reader sees of each entry: tags removed,\n"
                  "character references decoded, white space as one space; letter case ignored")
      ->required();
  cmd->add_flag("--regex", options->regex, "QUERY is a PCRE2 pattern (UTF-8, matched as characters)");
  cmd->add_flag("--case", options->matchCase, "letter case counts");
  cmd->add_flag("--raw", options->raw, "match the stored markup (tags and references as written)");
  cmd->add_option("--max", options->max, "stop after N hits")->check(CLI::PositiveNumber);
  cmd->add_flag("--utf8",
                options->utf8,
                "write headwords and snippets of 8-bit dictionaries (GBK, Big5, ...) in UTF-8; by default\n"
                "they are written in the dictionary's own encoding (JSON is always UTF-8)");
  cmd->add_option("--format", options->format,
                  "text (default): headword, TAB, a snippet with the match in [brackets];\n"
                  "json: one object a line with index, headword, snippet and match (character offsets)")
      ->check(CLI::IsMember({"text", "json"}));
  AddRegistrationOptions(*cmd, options->registration);
  cmd->callback([&run, options] { run = [options] { return RunSearch(*options); }; });
}

}  // namespace lexiscribe::cli
