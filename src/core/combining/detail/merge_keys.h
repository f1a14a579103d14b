#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe::combine_detail {

// The sort keys of a merge in binary form: per entry its key headword (KeyHeadword, kept in one
// arena), input number and byte range. Sort orders them as the merge keys (MakeMergeKey) of the same
// entries sort as strings: by headword (bytes, or with a-z mapped onto A-Z when not case-sensitive; a
// headword before every longer one that begins with it), then by input number in the order of its
// key field (0, 10, 1, 11, 2, ...: the decimal text before ";"), then by position. The string keys
// differ only for headwords that hold the bytes 00 or 01, which no dictionary has. Nothing is
// formatted or parsed per entry.
class MergeKeys {
 public:
  struct Entry {
    std::uint32_t File;
    std::uint64_t Start;
    std::uint64_t Length;
  };

  void Add(std::string_view Headword, std::uint32_t File, std::uint64_t Start, std::uint64_t Length);
  void Sort(bool CaseSensitive);
  std::size_t Count() const { return m_items.size(); }
  std::string_view Headword(std::size_t Index) const { return View(m_items[Index]); }
  Entry At(std::size_t Index) const {
    const Item& item = m_items[Index];
    return {item.File, item.Start, item.Length};
  }
  // Lets go of the headwords and places.
  void Clear();

 private:
  struct Item {
    // The headword's first 16 bytes as two big-endian numbers (zeros past the end), letters mapped by
    // Sort when it ignores case: most comparisons end here, without a visit to the arena.
    std::uint64_t Prefix[2];
    std::uint64_t Text;  // the headword in the arena
    std::uint32_t TextLength;
    std::uint32_t File;
    std::uint64_t Start;
    std::uint64_t Length;
  };
  std::string_view View(const Item& item) const {
    return std::string_view(m_bytes).substr(item.Text, item.TextLength);
  }

  std::string m_bytes;
  std::vector<Item> m_items;
};

}  // namespace lexiscribe::combine_detail
