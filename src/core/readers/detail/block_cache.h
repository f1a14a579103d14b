#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lexiscribe::detail {

// The last few decoded record blocks of one reader, most recently used first, so that neighbouring
// lookups (browsing, following links) do not decode a block again. Safe for concurrent callers:
// blocks are handed out as shared, immutable strings, so a block pushed out of the cache stays
// valid for whoever still reads it.
class TBlockCache {
 public:
  explicit TBlockCache(std::size_t Slots) : m_slots(Slots) {}

  // The block, or null when it is not cached.
  std::shared_ptr<const std::string> Find(std::size_t Block);
  // Adds a decoded block as the most recent one (replacing the least recent when full).
  void Put(std::size_t Block, std::shared_ptr<const std::string> Data);
  void Clear();

 private:
  struct Slot {
    std::size_t Block = static_cast<std::size_t>(-1);
    std::shared_ptr<const std::string> Data;
  };
  std::mutex m_mutex;
  std::vector<Slot> m_slots;  // most recent first; empty slots hold no data
};

}  // namespace lexiscribe::detail
