#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "readers/entry_matcher.h"

namespace lexiscribe {

class TCustomMDict;

// A hit: an entry whose text matches, with a snippet of about SnippetChars characters of its text
// around the first match (white space shown as single spaces; "..." where the text is cut).
struct TEntryHit {
  std::int64_t Index = 0;      // row of the headword table
  std::string HeadWord;        // the key as the table holds it (the dictionary's encoding)
  std::string Snippet;         // UTF-8
  TTextMatch SnippetMatch;     // the first match, as byte offsets into Snippet
};

struct TEntrySearchSummary {
  std::int64_t Hits = 0;
  std::int64_t EntriesSearched = 0;  // rows looked at: all of them, unless MaxHits stopped the search
};

// Receives each hit, on the thread that called SearchEntries, in table order.
using TEntryHitProc = std::function<void(const TEntryHit& Hit)>;

// Searches the text of every entry of an open entry dictionary (.mdx) or source text, in the order of
// its headword table, and hands each matching row to OnHit as soon as every earlier row is known.
// No index: record blocks (source texts: runs of entries of about 1 MiB) are handed out in order to
// Options.Threads threads, which decode, convert to UTF-8 (8-bit and UTF-16 dictionaries) and match
// them; hits are put back in table order. Memory holds a few blocks per thread whatever the size.
// Redirect entries ("@@@LINK=...") are matched only with Raw: their visible text is the target's.
//
// Progress (blocks done) goes to the reader's progress handler from the calling thread. Errors:
// Error(Usage) for a resource file or a bad query, Error(Regex) for a pattern that does not compile
// or a match that hits PCRE2's limits, Error(Format) naming the block or the headword for damage
// (raised once every hit before it has been handed over), Error(Cancelled) on a stop request or
// Abort. Blocks without rows are not read; the reader is only read, so other reads may run alongside.
TEntrySearchSummary SearchEntries(TCustomMDict& Dict, std::string_view Query, const TEntrySearchOptions& Options,
                                  const TEntryHitProc& OnHit, std::stop_token Stop = {});

}  // namespace lexiscribe
