// The binary merge keys (MergeKeys) must put entries in the order their string keys (MakeMergeKey,
// sorted by TMyStringList) give: the merge writes entries in that order, so any difference would
// change a combined text. Random headwords with a fixed seed, built to reach the corners of the
// binary comparison: letters of both cases and the bytes between 'Z' and 'a', bytes above 0x7F and
// below the space, lengths on both sides of the 16-byte prefix with long shared beginnings, and input
// numbers past 9 (whose text order is 0, 1, 10, 11, ..., 2).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combining/detail/merge_keys.h"
#include "combining/merge_key.h"
#include "combining/my_string_list.h"

namespace lexiscribe {
namespace {

struct Placed {
  std::string Headword;
  std::uint32_t File;
  std::uint64_t Start;
  bool operator==(const Placed&) const = default;
};

void PrintTo(const Placed& p, std::ostream* os) {
  *os << '"';
  for (const unsigned char c : p.Headword) {
    if (c >= 0x20 && c < 0x7F) *os << c;
    else *os << "\\x" << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 15];
  }
  *os << "\" file " << p.File << " at " << p.Start;
}

// Headwords of a merge: never the bytes 00, 01 (they separate the string key's fields) or ';'
// (KeyHeadword drops it).
std::vector<Placed> RandomEntries(std::mt19937& random, std::size_t count) {
  // Only the engine's raw output is used: the standard distributions differ between libraries.
  const auto below = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  const std::string alphabet =
      "abcxyzABCXYZ019 -_[]`@^'~\x02\x1F\x7F\x80\xA0\xC3\xA9\xE4\xB8\x80\xFF";
  const auto randomText = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[below(alphabet.size())]);
    return text;
  };
  // Stems of 13 to 18 bytes shared by many headwords, so that comparisons run past the prefix.
  std::vector<std::string> stems;
  for (int i = 0; i < 6; ++i) stems.push_back(randomText(13 + below(6)));
  stems.push_back("");

  std::vector<Placed> entries;
  for (std::size_t i = 0; i < count; ++i) {
    std::string headword = stems[below(stems.size())];
    headword.resize(std::min<std::size_t>(headword.size(), below(20)));  // cut at or before the stem's end
    headword += randomText(below(5));
    for (char& c : headword)  // letters of the other case, so that caseless ties show up
      if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && below(4) == 0) c = static_cast<char>(c ^ 0x20);
    if (headword.empty()) headword = "a";
    // Starts are unique, so that no two entries compare equal in either order.
    entries.push_back({headword, below(24), std::uint64_t{below(1000000)} * 10000 + i});
  }
  return entries;
}

std::vector<Placed> BinaryOrder(const std::vector<Placed>& entries, bool caseSensitive) {
  combine_detail::MergeKeys keys;
  for (const Placed& e : entries) keys.Add(e.Headword, e.File, e.Start, 1);
  keys.Sort(caseSensitive);
  std::vector<Placed> out;
  for (std::size_t i = 0; i < keys.Count(); ++i) {
    const auto at = keys.At(i);
    out.push_back({std::string(keys.Headword(i)), at.File, at.Start});
  }
  return out;
}

std::vector<Placed> StringOrder(const std::vector<Placed>& entries, bool caseSensitive) {
  TMyStringList list;
  list.CaseSensitive = caseSensitive;
  for (const Placed& e : entries)
    list.Add(MakeMergeKey(e.Headword, static_cast<int>(e.File), static_cast<std::int64_t>(e.Start), 1));
  list.Sort();
  std::vector<Placed> out;
  for (std::int64_t i = 0; i < list.Count(); ++i) {
    const TMergeKeyParts parts = ParseKey(list[i]);
    out.push_back({std::string(parts.Headword), static_cast<std::uint32_t>(parts.File),
                   static_cast<std::uint64_t>(parts.Start)});
  }
  return out;
}

TEST(CombineMergeOrder, BinaryKeysSortAsStringKeys) {
  std::mt19937 random(20261217);
  const std::vector<Placed> entries = RandomEntries(random, 6000);
  for (const bool caseSensitive : {true, false}) {
    SCOPED_TRACE(caseSensitive ? "case-sensitive" : "ignoring case");
    const std::vector<Placed> binary = BinaryOrder(entries, caseSensitive);
    const std::vector<Placed> text = StringOrder(entries, caseSensitive);
    ASSERT_EQ(binary.size(), text.size());
    for (std::size_t i = 0; i < binary.size(); ++i) ASSERT_EQ(binary[i], text[i]) << "at " << i;
  }
}

}  // namespace
}  // namespace lexiscribe
