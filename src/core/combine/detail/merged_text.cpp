#include "combine/detail/merged_text.h"

#include <cstring>

#include "combine/headword_rules.h"

namespace lexiscribe::combine_detail {

bool MergedText::NextEntry() {
  const auto& entries = m_plan.Entries();
  while (m_rest.empty() && m_next < entries.size()) {
    const EntryBytes entry = m_plan.CopyEntry(entries[m_next++]);
    m_rest = entry.Bytes;
    m_tail = entry.Tail;
  }
  return !m_rest.empty();
}

bool MergedText::AtEnd() { return !m_markPending && !NextEntry(); }

std::string_view MergedText::ReadLine() {
  std::string_view line;
  if (NextEntry()) {
    // A fragment without LF ends its entry, whose missing line break the copy would have added.
    const void* lf = std::memchr(m_rest.data(), '\n', m_rest.size());
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - m_rest.data()) : m_rest.size();
    line = m_rest.substr(0, end);
    m_rest.remove_prefix(lf ? end + 1 : end);
    // As in the written text, a CR belongs to the line break when an LF follows it.
    if ((lf || m_tail == "\n") && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  if (m_markPending) {
    m_markPending = false;
    m_line.assign(kUtf8Mark);
    m_line.append(line);
    return m_line;
  }
  return line;
}

}  // namespace lexiscribe::combine_detail
