#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe {

// The combine's list of sort keys. Keys live back to back in one byte arena, so a key costs its bytes
// plus 16; the order is changed only by Sort.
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
  void Sort();
  void Clear();
  // Bytes held, for memory measurements.
  std::size_t MemoryUsage() const;

 private:
  struct Item {
    std::uint64_t Start;
    std::uint32_t Length;
  };
  std::string m_bytes;
  std::vector<Item> m_items;
};

}  // namespace lexiscribe
