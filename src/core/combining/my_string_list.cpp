/*
 * Keeps a list of strings in one shared byte buffer, with one small item per string (offset,
 * length and a two-word prefix cache), so many short sort keys need no allocation each. Add and
 * AddStrings append to the buffer; Sort fills the prefixes and reorders only the items, leaving
 * the bytes in place; operator[] reads a string by index. The order is bytewise on unsigned
 * values, with ASCII letters folded to upper case when CaseSensitive is off.
 */
#include "combining/my_string_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "common/error.h"

namespace lexiscribe {

namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return table;
}

constexpr auto kUpper = MakeUpperTable();

int CompareIgnoringAsciiCase(std::string_view A, std::string_view B) {
  const std::size_t n = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char a = kUpper[static_cast<unsigned char>(A[i])];
    const unsigned char b = kUpper[static_cast<unsigned char>(B[i])];
    if (a != b) return a < b ? -1 : 1;
  }
  // When the strings are equal up to the shorter length, the shorter one sorts first.
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

std::uint64_t PrefixOf(std::string_view s, std::size_t from, bool upper) {
  std::uint64_t prefix = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    // Bytes past the end count as 0, so "ab" packs as 61 62 followed by six zero bytes.
    unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
    if (upper) c = kUpper[c];
    prefix = (prefix << 8) | c;
  }
  return prefix;
}

}  // namespace

int TMyStringList::CompareStrings(std::string_view A, std::string_view B, bool CaseSensitive) {
  // string_view compares through memcmp, which orders bytes as unsigned values.
  if (CaseSensitive) return A.compare(B);
  return CompareIgnoringAsciiCase(A, B);
}

void TMyStringList::Add(std::string_view S) {
  if (S.size() > std::numeric_limits<std::uint32_t>::max()) throw Error(ErrorKind::Usage, "sort key too long");
  m_items.push_back({{0, 0}, m_bytes.size(), static_cast<std::uint32_t>(S.size())});
  m_bytes.append(S);
}

void TMyStringList::AddStrings(TMyStringList&& Other) {
  // An empty list takes Other's buffers whole instead of copying them.
  if (m_items.empty()) {
    m_bytes = std::move(Other.m_bytes);
    m_items = std::move(Other.m_items);
    Other.Clear();
    return;
  }
  const std::uint64_t base = m_bytes.size();
  m_bytes.append(Other.m_bytes);
  m_items.reserve(m_items.size() + Other.m_items.size());
  // Other's offsets are shifted by this buffer's old size; the prefixes stay zero until Sort fills
  // them.
  for (const Item& item : Other.m_items) m_items.push_back({{0, 0}, base + item.Start, item.Length});
  Other.Clear();
}

std::string_view TMyStringList::operator[](std::int64_t Index) const {
  if (Index < 0 || Index >= Count()) throw Error(ErrorKind::Index, "list index out of bounds");
  return View(m_items[static_cast<std::size_t>(Index)]);
}

void TMyStringList::Sort() {
  // Prefixes order keys as CompareStrings does: a key that ends within them is padded with zeros,
  // which sort below every byte, and keys with equal prefixes are compared whole.
  for (Item& item : m_items) {
    // Prefix 0 holds bytes 0 to 7 and prefix 1 holds bytes 8 to 15, big-endian, so comparing the
    // integers compares those bytes in order.
    item.Prefix[0] = PrefixOf(View(item), 0, !CaseSensitive);
    item.Prefix[1] = PrefixOf(View(item), 8, !CaseSensitive);
  }
  const bool caseSensitive = CaseSensitive;
  std::sort(m_items.begin(), m_items.end(), [this, caseSensitive](const Item& a, const Item& b) {
    if (a.Prefix[0] != b.Prefix[0]) return a.Prefix[0] < b.Prefix[0];
    if (a.Prefix[1] != b.Prefix[1]) return a.Prefix[1] < b.Prefix[1];
    return CompareStrings(View(a), View(b), caseSensitive) < 0;
  });
}

void TMyStringList::Clear() {
  // Swapping with empty containers frees the memory, which clear() would keep.
  std::string().swap(m_bytes);
  std::vector<Item>().swap(m_items);
}


}  // namespace lexiscribe
