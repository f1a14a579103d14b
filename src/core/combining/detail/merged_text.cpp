#include "combining/detail/merged_text.h"

#include <cstring>

#include "combining/headword_rules.h"

namespace lexiscribe::combine_detail {

bool MergedText::NextEntry() {
  const auto& entries = m_plan.Entries();
  while (m_rest.empty() && m_next < entries.size()) {
    const EntryBytes entry = m_plan.CopyEntry(entries[m_next++]);
    m_rest = entry.Bytes;
  }
  return !m_rest.empty();
}

bool MergedText::AtEnd() { return !m_markPending && !NextEntry(); }

std::string_view MergedText::ReadLine() {
  std::string_view line;
  if (NextEntry()) {
    // A line ends at CR LF, LF or a lone CR, as in the inputs. A fragment without a break ends its
    // entry, whose missing line break the copy would have added.
    // memchr for the LF, then for a CR before it: both run at memory speed, where a search for
    // either byte at once goes byte by byte.
    const char* begin = m_rest.data();
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', m_rest.size()));
    const std::size_t limit = lf ? static_cast<std::size_t>(lf - begin) : m_rest.size();
    const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', limit));
    const std::size_t end = cr ? static_cast<std::size_t>(cr - begin) : limit;
    if (end == m_rest.size()) {
      line = m_rest;
      m_rest = {};
    } else {
      line = m_rest.substr(0, end);
      const bool crLf = m_rest[end] == '\r' && end + 1 < m_rest.size() && m_rest[end + 1] == '\n';
      m_rest.remove_prefix(end + (crLf ? 2 : 1));
    }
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
