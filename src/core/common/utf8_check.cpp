/*
 * Implements the streaming checkers. Feed carries an unfinished character's state across calls,
 * Finish reports one cut off by the end, and IsUtf8 runs Utf8Check over a single string.
 */
#include "common/utf8_check.h"

#include <cstring>

namespace lexiscribe {

std::uint64_t Utf8Validator::Feed(std::string_view Bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data());
  const std::size_t n = Bytes.size();
  std::uint64_t bad = kNone;
  std::size_t i = 0;
  while (i < n) {
    if (m_need == 0) {
      // Eight ASCII bytes at a time.
      while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) break;
        i += 8;
      }
      if (i >= n) break;
      const unsigned char c = p[i];
      if (c < 0x80) {
        ++i;
        continue;
      }
      m_lead = m_fed + i;
      m_nonAscii = true;
      m_low = 0x80;
      m_high = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        m_need = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        m_need = 2;
        // E0 and F0 raise the low bound to refuse overlong forms; ED lowers the high bound to
        // refuse surrogates, and F4 lowers it to stay at or below U+10FFFF.
        if (c == 0xE0) m_low = 0xA0;
        if (c == 0xED) m_high = 0x9F;
      } else if (c >= 0xF0 && c <= 0xF4) {
        m_need = 3;
        if (c == 0xF0) m_low = 0x90;
        if (c == 0xF4) m_high = 0x8F;
      } else {
        // Bytes 80 to C1 and F5 to FF cannot start a character, so the byte is skipped with no
        // sequence open.
        if (bad == kNone) bad = m_lead;
      }
      ++i;
      continue;
    }
    const unsigned char c = p[i];
    if (c < m_low || c > m_high) {
      // The sequence is bad; the byte that broke it starts afresh.
      if (bad == kNone) bad = m_lead;
      m_need = 0;
      continue;
    }
    m_low = 0x80;
    m_high = 0xBF;
    --m_need;
    ++i;
  }
  m_fed += n;
  return bad;
}

std::uint64_t Utf8Validator::Finish() {
  const std::uint64_t bad = m_need > 0 ? m_lead : kNone;
  m_fed = 0;
  m_need = 0;
  return bad;
}

bool IsUtf8(std::string_view Text) {
  Utf8Check check;
  check.Feed(Text);
  return check.Complete();
}

}  // namespace lexiscribe
