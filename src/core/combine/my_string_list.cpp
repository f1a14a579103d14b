/*
 * Keeps sort keys in one growing byte arena, with a vector of offset and length records. Add
 * appends bytes and a record, and AddStrings moves another list's arena in and shifts its offsets.
 * Sort reorders only the records, so a key's offset never changes once written.
 */
#include "combine/my_string_list.h"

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
  // When the keys are equal up to the shorter one, the shorter comes first, so "ab" < "abc".
  // Because a-z compares as A-Z, "_" (0x5F) sorts after "a" here but before it in plain byte
  // order.
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

}  // namespace

int TMyStringList::CompareStrings(std::string_view A, std::string_view B, bool CaseSensitive) {
  // string_view compares through memcmp, which orders bytes as unsigned values.
  if (CaseSensitive) return A.compare(B);
  return CompareIgnoringAsciiCase(A, B);
}

void TMyStringList::Add(std::string_view S) {
  if (S.size() > std::numeric_limits<std::uint32_t>::max())
    throw Error(ErrorKind::Usage, "sort key too long");
  m_items.push_back({m_bytes.size(), static_cast<std::uint32_t>(S.size())});
  m_bytes.append(S);
}

void TMyStringList::AddStrings(TMyStringList&& Other) {
  const std::uint64_t base = m_bytes.size();
  m_bytes.append(Other.m_bytes);
  m_items.reserve(m_items.size() + Other.m_items.size());
  for (const Item& item : Other.m_items) m_items.push_back({base + item.Start, item.Length});
  Other.Clear();
}

std::string_view TMyStringList::operator[](std::int64_t Index) const {
  if (Index < 0 || Index >= Count()) throw Error(ErrorKind::Index, "list index out of bounds");
  const Item& item = m_items[static_cast<std::size_t>(Index)];
  // The view points into the arena; a later Add or AddStrings may reallocate it and leave the view
  // dangling.
  return std::string_view(m_bytes).substr(item.Start, item.Length);
}

void TMyStringList::Sort() {
  const std::string_view bytes = m_bytes;
  auto view = [bytes](const Item& item) { return bytes.substr(item.Start, item.Length); };
  // std::sort is not stable, so keys that compare equal, such as "Apple" and "apple" when case is
  // ignored, end in no set order.
  if (CaseSensitive)
    std::sort(m_items.begin(), m_items.end(), [&](const Item& a, const Item& b) { return view(a) < view(b); });
  else
    std::sort(m_items.begin(), m_items.end(),
              [&](const Item& a, const Item& b) { return CompareIgnoringAsciiCase(view(a), view(b)) < 0; });
}

void TMyStringList::Clear() {
  // Swapping with empty containers gives up the capacity, which clear() would keep and MemoryUsage
  // would still count.
  std::string().swap(m_bytes);
  std::vector<Item>().swap(m_items);
}

std::size_t TMyStringList::MemoryUsage() const {
  return m_bytes.capacity() + m_items.capacity() * sizeof(Item);
}

}  // namespace lexiscribe
