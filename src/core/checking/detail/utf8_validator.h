#pragma once

#include <cstdint>
#include <string_view>

namespace lexiscribe::check_detail {

// Finds the first ill-formed UTF-8 sequence of a line fed in one or more pieces (the well-formed
// forms of the Unicode standard: no overlong forms, surrogates or values above U+10FFFF). Runs of
// ASCII are skipped eight bytes at a time.
class Utf8Validator {
 public:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};

  // The offset (counted from the line's first byte) of the first bad sequence met in Bytes, or kNone.
  std::uint64_t Feed(std::string_view Bytes);
  // At the end of the line: the offset of a sequence cut short by it, or kNone. Starts a new line.
  std::uint64_t Finish();

 private:
  std::uint64_t m_fed = 0;   // bytes fed since the line began
  std::uint64_t m_lead = 0;  // offset of the lead byte of the open sequence
  int m_need = 0;            // continuation bytes still expected
  unsigned char m_low = 0x80, m_high = 0xBF;  // range of the next continuation byte
};

}  // namespace lexiscribe::check_detail
