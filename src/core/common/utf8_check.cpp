#include "common/utf8_check.h"

#include <cstring>

namespace lexiscribe {

void Utf8Check::Feed(std::string_view Piece) {
  const auto* p = reinterpret_cast<const unsigned char*>(Piece.data());
  const auto* end = p + Piece.size();
  while (p < end && !m_bad) {
    if (m_need == 0) {
      // Runs of ASCII, the bulk of most texts, are passed eight bytes at a time.
      while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull) break;
        p += 8;
      }
      if (p == end) break;
      const unsigned char c = *p++;
      if (c < 0x80) continue;
      m_nonAscii = true;
      m_low = 0x80;
      m_high = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        m_need = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        m_need = 2;
        if (c == 0xE0) m_low = 0xA0;   // overlong
        if (c == 0xED) m_high = 0x9F;  // surrogates
      } else if (c >= 0xF0 && c <= 0xF4) {
        m_need = 3;
        if (c == 0xF0) m_low = 0x90;   // overlong
        if (c == 0xF4) m_high = 0x8F;  // above U+10FFFF
      } else {
        m_bad = true;
      }
      continue;
    }
    const unsigned char c = *p++;
    if (c < m_low || c > m_high) {
      m_bad = true;
      break;
    }
    m_low = 0x80;
    m_high = 0xBF;
    --m_need;
  }
}

bool IsUtf8(std::string_view Text) {
  Utf8Check check;
  check.Feed(Text);
  return check.Complete();
}

}  // namespace lexiscribe
