/*
 * Searches the headword table row by row through GetKey, which sees only the positions the ordered
 * list keeps. FindPrefix and FindTypeAhead scan circularly from a start row, LowerBound bisects,
 * and MatchHeadWords runs one compiled regex over every key, decoded to UTF-8 when needed.
 * FilterHeadWords feeds MatchHeadWords's ascending rows into Retain, narrowing the reader's table
 * until the next call.
 */
#include "readers/head_word_search.h"

#include <algorithm>

#include "common/charset.h"
#include "common/error.h"
#include "common/progress.h"
#include "common/regex.h"
#include "common/text.h"
#include "readers/custom_mdict.h"

namespace lexiscribe {

std::optional<std::int64_t> FindPrefix(const THeadWords& Table, std::string_view Prefix, std::int64_t Start) {
  const std::int64_t count = Table.Count();
  // Start -1 is accepted and means the first row; anything below -1 or past the last row gives
  // nullopt rather than being wrapped.
  if (Prefix.empty() || count == 0 || Start < -1 || Start >= count) return std::nullopt;
  const std::int64_t first = Start < 0 ? 0 : Start;
  for (std::int64_t n = 0; n < count; ++n) {
    // Modulo wraps the scan: with 5 rows and Start 3 the rows tested are 3, 4, 0, 1, 2.
    const std::int64_t row = (first + n) % count;
    if (StartsWithIgnoreAsciiCase(Table.GetKey(row), Prefix)) return row;
  }
  return std::nullopt;
}

int CompareTypeAhead(std::string_view Key, std::string_view Typed) {
  const std::size_t n = std::min(Key.size(), Typed.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes are compared as unsigned values, so the sign does not depend on whether char is
    // signed.
    const auto a = static_cast<unsigned char>(AsciiLower(Key[i]));
    const auto b = static_cast<unsigned char>(AsciiLower(Typed[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

std::optional<std::int64_t> FindTypeAhead(const THeadWords& Table, std::string_view Typed, std::int64_t Start,
                                          std::int64_t Rows) {
  // Rows caps the scan, and a negative Rows or an empty table gives nullopt.
  const std::int64_t count = std::min(Rows, Table.Count());
  if (Typed.empty() || count <= 0) return std::nullopt;
  const std::int64_t first = (Start < 0 || Start >= count) ? 0 : Start;
  for (std::int64_t n = 0; n < count; ++n) {
    const std::int64_t row = (first + n) % count;
    if (CompareTypeAhead(Table.GetKey(row), Typed) == 0) return row;
  }
  return std::nullopt;
}

std::int64_t LowerBound(const THeadWords& Table, std::string_view Key, const TKeyOrder& Order) {
  std::int64_t low = 0;
  std::int64_t high = Table.Count();
  while (low < high) {
    // Written this way so low + high cannot overflow.
    const std::int64_t mid = low + (high - low) / 2;
    if (Order.Less(Table.GetKey(mid), Key))
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

std::vector<std::int64_t> MatchHeadWords(const THeadWords& Table, std::string_view Pattern, std::stop_token Stop,
                                         std::string_view Encoding) {
  const std::int64_t count = Table.Count();
  std::vector<std::int64_t> rows;
  if (count == 0) return rows;
  if (Pattern.empty()) {
    rows.resize(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)] = i;
    return rows;
  }
  const Regex regex(Pattern, Regex::Options{.Caseless = true, .AnyNewline = true, .NotEmpty = true, .Utf = true});
  Regex::MatchScratch scratch(regex);
  // The converter is opened once; UTF-8 keys (and sets it does not know) are matched as they are.
  std::optional<TCharsetDecoder> decoder;
  if (!Encoding.empty() && !EqualsIgnoreAsciiCase(Encoding, "UTF-8")) {
    decoder.emplace(Encoding);
    if (decoder->PassesThrough()) decoder.reset();
  }
  std::string converted;
  for (std::int64_t i = 0; i < count; ++i) {
    // Checks for a stop at row 0 and then every 65536 rows, keeping the check out of the per-key
    // cost.
    if ((i & 0xFFFF) == 0) ThrowIfStopped(Stop);
    std::string_view key = Table.GetKey(i);
    if (decoder) {
      decoder->Decode(key, converted);
      key = converted;
    }
    if (regex.Find(key, 0, scratch)) rows.push_back(i);
  }
  return rows;
}

void FilterHeadWords(TCustomMDict& Reader, std::string_view Pattern, std::stop_token Stop) {
  // A filter only narrows the ordered list, so the full table comes back without reading the file
  // again; a table never filled is loaded.
  Reader.HeadWords.RestoreOrder();
  if (Reader.HeadWords.Count() == 0) Reader.LoadHeadWords();
  if (Pattern.empty()) return;
  const std::vector<std::int64_t> rows = MatchHeadWords(Reader.HeadWords, Pattern, Stop, Reader.GetEncoding());
  // Retain visits the rows in order, so one cursor over the kept rows answers it.
  std::size_t next = 0;
  Reader.HeadWords.Retain([&](std::int64_t row) {
    // rows ascends, as MatchHeadWords pushes them in row order, so the cursor only moves forward;
    // if MatchHeadWords throws, Retain never runs and the restored full order stays.
    if (next < rows.size() && rows[next] == row) {
      ++next;
      return true;
    }
    return false;
  });
}

}  // namespace lexiscribe
