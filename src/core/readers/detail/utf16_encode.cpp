/*
 * Converts UTF-8 text to UTF-16 little-endian bytes appended to a string, all or nothing: any
 * malformed input (bad lead or continuation byte, truncated sequence, overlong form, surrogate or
 * value past U+10FFFF) truncates the string back to its starting size and yields false.
 */
#include "readers/detail/utf16_encode.h"

#include <cstdint>

namespace lexiscribe::detail {

namespace {

// Low byte first; callers pass values no higher than 0xFFFF.
void AppendUnit(std::string& out, std::uint32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

bool AppendUtf16Le(std::string_view utf8, std::string& out) {
  const std::size_t start = out.size();
  // Two output bytes per input byte at most: a 4-byte sequence gives one surrogate pair, also 4
  // bytes.
  out.reserve(start + 2 * utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      AppendUnit(out, lead);
      ++p;
      continue;
    }
    int length;
    std::uint32_t code;
    std::uint32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
      out.resize(start);
      return false;
    }
    if (end - p < length) {
      out.resize(start);
      return false;
    }
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        out.resize(start);
        return false;
      }
      code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out.resize(start);
      return false;
    }
    // Example: U+1F600 less 0x10000 is 0xF600, giving units 0xD83D and 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      AppendUnit(out, 0xD800 | (code >> 10));
      AppendUnit(out, 0xDC00 | (code & 0x3FF));
    } else {
      AppendUnit(out, code);
    }
    p += length;
  }
  return true;
}

}  // namespace lexiscribe::detail
