#include "readers/detail/block_cache.h"

#include <algorithm>

namespace lexiscribe::detail {

std::shared_ptr<const std::string> TBlockCache::Find(std::size_t Block) {
  const std::lock_guard lock(m_mutex);
  for (std::size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i].Data && m_slots[i].Block == Block) {
      // Move the hit to the front; the others keep their order.
      std::rotate(m_slots.begin(), m_slots.begin() + static_cast<std::ptrdiff_t>(i),
                  m_slots.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return m_slots.front().Data;
    }
  return nullptr;
}

void TBlockCache::Put(std::size_t Block, std::shared_ptr<const std::string> Data) {
  if (m_slots.empty()) return;
  const std::lock_guard lock(m_mutex);
  // Two threads may decode the same block at once; keep one copy.
  auto same = std::find_if(m_slots.begin(), m_slots.end(), [&](const Slot& s) { return s.Data && s.Block == Block; });
  if (same == m_slots.end()) same = m_slots.end() - 1;
  std::rotate(m_slots.begin(), same, same + 1);
  m_slots.front() = Slot{Block, std::move(Data)};
}

void TBlockCache::Clear() {
  const std::lock_guard lock(m_mutex);
  for (Slot& slot : m_slots) slot = Slot{};
}

}  // namespace lexiscribe::detail
