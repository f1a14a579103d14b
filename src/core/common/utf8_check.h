#pragma once

#include <cstdint>
#include <string_view>

namespace lexiscribe {

// Checks that a text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF)
// while it is fed in pieces of any size, holding nothing of it: a character may be cut between two
// pieces.
class Utf8Check {
 public:
  void Feed(std::string_view Piece);
  // No byte so far broke the rules (a character cut at the end of the last piece is still open).
  bool Valid() const { return !m_bad; }
  // Valid, and no character is left open.
  bool Complete() const { return !m_bad && m_need == 0; }
  // A byte above 0x7F was seen.
  bool NonAscii() const { return m_nonAscii; }

 private:
  std::uint8_t m_need = 0;    // continuation bytes still expected
  std::uint8_t m_low = 0x80;  // the range the next continuation byte must lie in
  std::uint8_t m_high = 0xBF;
  bool m_bad = false;
  bool m_nonAscii = false;
};

// Whether Text is well-formed UTF-8 as a whole.
bool IsUtf8(std::string_view Text);

}  // namespace lexiscribe
