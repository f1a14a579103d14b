#include "readers/key_order.h"

#include <cstdint>

#include "common/text.h"
#include "readers/custom_mdict.h"

namespace lexiscribe {

namespace {

// Walks a UTF-8 key as the units the file compares: bytes, or UTF-16 code units. Bytes that are not
// valid UTF-8 count as one unit each (such keys cannot be in a UTF-16 file anyway).
class UnitWalker {
 public:
  UnitWalker(std::string_view s, bool utf16) : m_s(s), m_utf16(utf16) {}

  // The next unit, or -1 at the end.
  std::int32_t Next() {
    if (m_low != 0) {
      const std::int32_t low = m_low;
      m_low = 0;
      return low;
    }
    if (m_i >= m_s.size()) return -1;
    const auto c = static_cast<unsigned char>(m_s[m_i]);
    if (!m_utf16 || c < 0x80) {
      ++m_i;
      return c;
    }
    const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length == 1 || m_i + static_cast<std::size_t>(length) > m_s.size()) {
      ++m_i;
      return c;
    }
    std::uint32_t cp = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(m_s[m_i + k]) & 0x3F);
    m_i += static_cast<std::size_t>(length);
    if (cp < 0x10000) return static_cast<std::int32_t>(cp);
    cp -= 0x10000;
    m_low = static_cast<std::int32_t>(0xDC00 + (cp & 0x3FF));
    return static_cast<std::int32_t>(0xD800 + (cp >> 10));
  }

 private:
  std::string_view m_s;
  bool m_utf16;
  std::size_t m_i = 0;
  std::int32_t m_low = 0;  // the low surrogate still to come
};

bool IsYes(std::string_view value) { return EqualsIgnoreAsciiCase(value, "Yes"); }

}  // namespace

bool TKeyOrder::Less(std::string_view A, std::string_view B) const {
  const auto next = [this](UnitWalker& walker) {
    for (;;) {
      std::int32_t u = walker.Next();
      if (u < 0) return u;
      const bool lower = u >= 'a' && u <= 'z';
      const bool upper = u >= 'A' && u <= 'Z';
      const bool digit = u >= '0' && u <= '9';
      if (Strip && u < 0x80 && !lower && !upper && !digit) continue;
      if (!CaseSensitive && upper) u += 'a' - 'A';
      return u;
    }
  };
  UnitWalker a(A, Utf16), b(B, Utf16);
  for (;;) {
    const std::int32_t x = next(a);
    const std::int32_t y = next(b);
    if (x != y) return x < y;
    if (x < 0) return false;
  }
}

TKeyOrder KeyOrderOf(const THeader& Header, bool ResourceFile, bool Utf16) {
  TKeyOrder order;
  order.Utf16 = Utf16 || ResourceFile;
  if (ResourceFile) return order;
  order.CaseSensitive = IsYes(Header.Value("KeyCaseSensitive"));
  order.Strip = !Header.Has("StripKey") || IsYes(Header.Value("StripKey"));
  return order;
}

}  // namespace lexiscribe
