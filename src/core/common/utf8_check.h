#pragma once

#include <cstdint>
#include <string_view>

namespace lexiscribe {

// Finds the first ill-formed UTF-8 sequence of a text fed in one or more pieces (the well-formed forms
// of the Unicode standard: no overlong forms, surrogates or values above U+10FFFF); a character may be
// cut between two pieces. Runs of ASCII are skipped eight bytes at a time. After a bad sequence it goes
// on from the byte that broke it, so a caller can go on reading.
class Utf8Validator {
 public:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};

  // The offset (counted from the first byte fed since the start or the last Finish) of the first bad
  // sequence met in Bytes, or kNone.
  std::uint64_t Feed(std::string_view Bytes);
  // At the end of the text (a line, say): the offset of a sequence cut short by it, or kNone. Starts
  // a new text.
  std::uint64_t Finish();
  // A character is open: its last bytes are still to come.
  bool Open() const { return m_need > 0; }
  // A byte above 0x7F was fed.
  bool NonAscii() const { return m_nonAscii; }

 private:
  std::uint64_t m_fed = 0;   // bytes fed since the text began
  std::uint64_t m_lead = 0;  // offset of the lead byte of the open sequence
  int m_need = 0;            // continuation bytes still expected
  unsigned char m_low = 0x80, m_high = 0xBF;  // range of the next continuation byte
  bool m_nonAscii = false;
};

// Checks that a text is well-formed UTF-8 while it is fed in pieces of any size, holding nothing of
// it: a character may be cut between two pieces.
class Utf8Check {
 public:
  void Feed(std::string_view Piece) {
    if (!m_bad && m_validator.Feed(Piece) != Utf8Validator::kNone) m_bad = true;
  }
  // No byte so far broke the rules (a character cut at the end of the last piece is still open).
  bool Valid() const { return !m_bad; }
  // Valid, and no character is left open.
  bool Complete() const { return !m_bad && !m_validator.Open(); }
  // A byte above 0x7F was seen.
  bool NonAscii() const { return m_validator.NonAscii(); }

 private:
  Utf8Validator m_validator;
  bool m_bad = false;
};

// Whether Text is well-formed UTF-8 as a whole.
bool IsUtf8(std::string_view Text);

}  // namespace lexiscribe
