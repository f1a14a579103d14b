/*
 * Stores each entry's headword in one arena and sorts the entries by two 8-byte big-endian
 * prefixes. The full text is compared only when a headword is longer than 16 bytes; after that
 * comes the input's rank in text order, then the start position.
 */
#include "combining/detail/merge_keys.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "combining/my_string_list.h"
#include "common/error.h"

namespace lexiscribe::combine_detail {

namespace {

// Maps ASCII a-z only; bytes of 128 and above stay as they are.
constexpr unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Packs 8 bytes from From big-endian with zeros past the end: "ab" at 0 gives 0x6162000000000000,
// so integer order equals byte order.
std::uint64_t PrefixOf(std::string_view s, std::size_t from, bool upper) {
  std::uint64_t prefix = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
    if (upper) c = Upper(c);
    prefix = (prefix << 8) | c;
  }
  return prefix;
}

// Rank of every input number in the order its field of a merge key sorts: the decimal text followed
// by ";", so 0, 10, 1, 11, 2, ... (";" sorts above the digits).
std::vector<std::uint32_t> TextOrderRanks(std::uint32_t count) {
  std::vector<std::uint32_t> files(count);
  std::iota(files.begin(), files.end(), 0u);
  std::sort(files.begin(), files.end(),
            [](std::uint32_t a, std::uint32_t b) { return std::to_string(a) + ";" < std::to_string(b) + ";"; });
  std::vector<std::uint32_t> rank(count);
  // With count 12 the sorted texts are "0;", "10;", "11;", "1;", "2;" and so on, so rank[10] is 1
  // and rank[1] is 3.
  for (std::uint32_t i = 0; i < count; ++i) rank[files[i]] = i;
  return rank;
}

}  // namespace

void MergeKeys::Add(std::string_view Headword, std::uint32_t File, std::uint64_t Start, std::uint64_t Length) {
  // A length that does not fit the 32-bit TextLength field is a Usage error.
  if (Headword.size() > std::numeric_limits<std::uint32_t>::max()) throw Error(ErrorKind::Usage, "sort key too long");
  // The prefixes stay zero until Sort fills them in, with or without case mapping.
  m_items.push_back({{0, 0}, m_bytes.size(), static_cast<std::uint32_t>(Headword.size()), File, Start, Length});
  m_bytes.append(Headword);
}

void MergeKeys::Sort(bool CaseSensitive) {
  std::uint32_t files = 0;
  for (Item& item : m_items) {
    item.Prefix[0] = PrefixOf(View(item), 0, !CaseSensitive);
    item.Prefix[1] = PrefixOf(View(item), 8, !CaseSensitive);
    // Files ends as the highest input number plus one, the size of the rank table.
    files = std::max(files, item.File + 1);
  }
  const std::vector<std::uint32_t> rank = TextOrderRanks(files);
  std::sort(m_items.begin(), m_items.end(), [&](const Item& a, const Item& b) {
    if (a.Prefix[0] != b.Prefix[0]) return a.Prefix[0] < b.Prefix[0];
    if (a.Prefix[1] != b.Prefix[1]) return a.Prefix[1] < b.Prefix[1];
    // Up to 16 bytes the prefixes hold the whole headword, so only length remains. When case is
    // ignored, "Ab" and "aB" tie and fall through to file and start.
    if (a.TextLength > 16 || b.TextLength > 16) {
      if (const int order = TMyStringList::CompareStrings(View(a), View(b), CaseSensitive); order != 0) return order < 0;
    } else if (a.TextLength != b.TextLength) {
      return a.TextLength < b.TextLength;  // equal prefixes: the shorter, padded with zeros, comes first
    }
    if (a.File != b.File) return rank[a.File] < rank[b.File];
    return a.Start < b.Start;
  });
}

void MergeKeys::Clear() {
  // Swapping with empty objects releases the capacity, which clear() would keep.
  std::string().swap(m_bytes);
  std::vector<Item>().swap(m_items);
}

}  // namespace lexiscribe::combine_detail
