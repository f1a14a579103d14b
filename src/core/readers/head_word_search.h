#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "readers/hash_list.h"
#include "readers/key_order.h"

namespace lexiscribe {

class TCustomMDict;

// The searches of the dictionary view over a reader's headword table. All of them read the table
// only, except FilterHeadWords, which changes it; the read-only ones may run on several threads at
// once on a sealed table (see THashList).

// The Enter search: the first row, testing Start first and going on in order, wrapping round after the
// last row up to the row before Start, whose key begins with Prefix, ASCII letters compared without
// regard to case (a key shorter than Prefix does not match). Start -1 (no focused row) searches from
// the first row to the last. nullopt when nothing matches, when Prefix is empty, or when Start lies
// outside the table.
std::optional<std::int64_t> FindPrefix(const THeadWords& Table, std::string_view Prefix, std::int64_t Start = -1);

// Type-ahead in the headword list: whether a row's key matches the keys typed so far. The key and
// Typed are compared over the length of the shorter of the two, ASCII letters without regard to
// case; the result is the comparison's sign, 0 for a match (so a key shorter than Typed that begins
// it matches too).
int CompareTypeAhead(std::string_view Key, std::string_view Typed);

// The type-ahead search: the first of the first Rows rows of the table (the rows a list shows),
// testing Start first and wrapping round, whose key CompareTypeAhead matches. nullopt when none does
// or Typed is empty. A Start outside the rows searches from the first.
std::optional<std::int64_t> FindTypeAhead(const THeadWords& Table, std::string_view Typed, std::int64_t Start,
                                          std::int64_t Rows);

// The first row whose key does not sort before Key in Order (the table's count when every key does):
// a binary search, meaningful for tables in the file's key order (unfiltered MDict files; a source
// text stands in whatever order its author chose).
std::int64_t LowerBound(const THeadWords& Table, std::string_view Key, const TKeyOrder& Order);

// The rows, in order, whose key the "RegEx" filter keeps: Pattern is a PCRE2 pattern in UTF-8, compiled
// once in UTF mode (characters, not bytes: "[é]", "^.{2}$" and \p{Han} mean what they say) with the
// caseless option (Unicode letters) and any line break counting as a line break, and a row
// is kept when the pattern has a non-empty match anywhere in its key. One pass over the table, in
// linear time. An empty Pattern keeps every row. A pattern that does not compile throws Error(Regex)
// (only when the table has rows: an empty table compiles nothing); a stop request throws
// Error(Cancelled).
//
// Encoding names the keys' character set: keys of an 8-bit set ("GBK", "Big5", ...) are matched in
// their UTF-8 form, so that a pattern, given in UTF-8, means the same on every dictionary (an "x"
// never matches the second byte of a GBK character, and a Chinese pattern finds Chinese headwords).
// Empty or "UTF-8": the keys as they are.
std::vector<std::int64_t> MatchHeadWords(const THeadWords& Table, std::string_view Pattern,
                                         std::stop_token Stop = {}, std::string_view Encoding = {});

// The "RegEx" filter of the dictionary view: restores the reader's full table (every row a previous
// filter left out; LoadHeadWords when the table is empty), then,
// when Pattern (UTF-8) is not empty, keeps only the rows MatchHeadWords keeps in the reader's encoding. Every later use of the reader
// (lookups by row, exports) sees the kept rows until the next call. On an error the full table stays.
// Needs the reader to itself while it runs.
void FilterHeadWords(TCustomMDict& Reader, std::string_view Pattern, std::stop_token Stop = {});

}  // namespace lexiscribe
