/*
 * Produces a dictionary's text lazily: each Read copies from one formatted entry and builds the
 * next only once the current one is used up.
 */
#include "checking/detail/dictionary_text_stream.h"

#include <algorithm>
#include <cstring>

#include "readers/custom_mdict.h"

namespace lexiscribe::check_detail {

std::size_t TDictionaryTextStream::Read(char* Buffer, std::size_t Size) {
  while (m_at == m_text.size()) {
    if (m_next >= m_reader.HeadWords.Count()) return 0;
    const THeadWord word = m_reader.HeadWords.GetWord(m_next++);
    m_reader.GetEntry(TEntryPos{word.Offset, word.Size, word.Reserved}, m_entry);
    m_text.assign(word.Key);
    m_text += "\r\n";
    m_text += m_entry;
    if (!m_entry.empty() && m_entry.back() != '\n' && m_entry.back() != '\r') m_text += "\r\n";
    m_text += "</>\r\n";
    m_at = 0;
  }
  // A Read never spans two entries, so it can return fewer than Size bytes: with 10 bytes left of
  // an entry and Size 4096, it returns 10.
  const std::size_t n = std::min(Size, m_text.size() - m_at);
  std::memcpy(Buffer, m_text.data() + m_at, n);
  m_at += n;
  return n;
}

}  // namespace lexiscribe::check_detail
