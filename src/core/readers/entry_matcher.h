#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/regex.h"
#include "common/visible_text.h"

namespace lexiscribe {

// How a query is matched against the text of entries.
struct TEntrySearchOptions {
  bool Regex = false;      // the query is a PCRE2 pattern (UTF-8, matched as characters)
  bool MatchCase = false;  // letter case counts (default: Unicode case folding)
  bool Raw = false;        // match the stored markup instead of the visible text (TVisibleText)
  std::int64_t MaxHits = 0;         // stop after this many hits; 0: no limit
  unsigned Threads = 0;             // threads that decode and match; 0: one per core
  std::size_t SnippetChars = 80;    // characters of text a hit shows around its match
};

// A match: byte offsets into the text it was found in.
struct TTextMatch {
  std::size_t Start = 0;
  std::size_t End = 0;
};

// The compiled query: literal texts are compared case-folded (FoldCase's rules) or exactly; patterns
// run through PCRE2 in UTF mode with the headword filter's limits. Entry texts are UTF-8 markup
// (convert 8-bit dictionaries first). Const after construction: one matcher may serve several
// threads, each with its own TScratch.
class TEntryMatcher {
 public:
  struct TScratch {
    TVisibleText Text;
    TVisibleText Unfolded;
    std::optional<Regex::MatchScratch> Match;
  };

  // Throws Error(Usage) for an empty query or one that is not UTF-8, Error(Regex) for a pattern
  // that does not compile.
  TEntryMatcher(std::string_view Query, const TEntrySearchOptions& Options);
  ~TEntryMatcher();
  TEntryMatcher(const TEntryMatcher&) = delete;
  TEntryMatcher& operator=(const TEntryMatcher&) = delete;

  // The first match of an entry: the text it was found in (a view into the scratch, valid until
  // its next use) and where.
  struct TFound {
    std::string_view Subject;
    TTextMatch Match;
  };

  // The text matched for an entry: its visible text (or, with Raw, its markup made valid UTF-8).
  std::string Subject(std::string_view EntryText) const;
  // The first match in Subject(EntryText), or nullopt (always for a redirect "@@@LINK=..." unless
  // Raw). Cheap for the entries that do not match: a literal query is looked for in the folded
  // text, and the text as shown is built only for a hit.
  std::optional<TFound> FindFirst(std::string_view EntryText, TScratch& Scratch) const;
  // Every match in Subject(EntryText), in order, none overlapping (to highlight an entry's matches).
  std::vector<TTextMatch> FindAll(std::string_view EntryText) const;

  const TEntrySearchOptions& Options() const { return m_options; }

 private:
  bool FoldsText() const { return !m_regex && !m_options.MatchCase; }
  std::string_view Prepare(std::string_view EntryText, bool Fold, TVisibleText& Text) const;
  // The first match in a prepared text at or after From.
  std::optional<TTextMatch> FindIn(std::string_view Prepared, std::size_t From,
                                   std::optional<Regex::MatchScratch>& Scratch) const;

  TEntrySearchOptions m_options;
  std::string m_literal;  // the query, folded unless MatchCase
  std::unique_ptr<Regex> m_regex;
};

// A snippet of Subject (UTF-8) around Match: up to about Chars characters, the match whole, white
// space and controls shown as single spaces, "..." at a cut end. Match comes back as byte offsets
// into the snippet.
std::string MakeSnippet(std::string_view Subject, TTextMatch& Match, std::size_t Chars);

}  // namespace lexiscribe
