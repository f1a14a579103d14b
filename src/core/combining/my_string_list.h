#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe {

// The combine's list of sort keys. Keys live back to back in one byte arena, so a key costs its bytes
// plus 32; the order is changed only by Sort.
class TMyStringList {
 public:
  // Set from TUniteSettings::CaseSensitive before every sort.
  bool CaseSensitive = true;

  // Plain byte order when CaseSensitive; otherwise byte order after mapping a-z onto A-Z, every other
  // byte unchanged. Returns <0, 0 or >0.
  static int CompareStrings(std::string_view A, std::string_view B, bool CaseSensitive);

  void Add(std::string_view S);
  // Moves every key of Other behind the keys of this list; Other is left empty.
  void AddStrings(TMyStringList&& Other);
  std::int64_t Count() const { return static_cast<std::int64_t>(m_items.size()); }
  std::string_view operator[](std::int64_t Index) const;
  // Orders the keys by CompareStrings (equal keys in no particular order).
  void Sort();
  void Clear();
  // Bytes held, for memory measurements.

 private:
  struct Item {
    // The first 16 bytes as two big-endian numbers (zeros past the end), letters mapped by Sort when
    // it ignores case: most comparisons end here, without a visit to the arena.
    std::uint64_t Prefix[2];
    std::uint64_t Start;
    std::uint32_t Length;
  };
  std::string_view View(const Item& item) const {
    return std::string_view(m_bytes).substr(item.Start, item.Length);
  }
  std::string m_bytes;
  std::vector<Item> m_items;
};

}  // namespace lexiscribe
