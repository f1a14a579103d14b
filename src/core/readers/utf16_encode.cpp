/*
 * Converts UTF-8 to UTF-16LE bytes. ASCII bytes are widened directly, other sequences are decoded
 * by utf8proc_iterate, and code points above U+FFFF become surrogate pairs.
 */
#include "readers/utf16_encode.h"

#include <cstdint>

#include <utf8proc.h>

namespace lexiscribe {

namespace {

// Writes the low byte first, as UTF-16LE orders them; unit never exceeds 0xFFFF here.
void AppendUnit(std::string& out, std::uint32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

bool AppendUtf16Le(std::string_view utf8, std::string& out) {
  const std::size_t start = out.size();
  out.reserve(start + 2 * utf8.size());
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      AppendUnit(out, lead);
      ++p;
      continue;
    }
    // The one UTF-8 check of the core: utf8proc's, which refuses overlong forms and surrogates.
    utf8proc_int32_t decoded = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, end - p, &decoded);
    if (length <= 0) {
      // Dropping only what this call appended leaves out as the caller gave it.
      out.resize(start);
      return false;
    }
    auto code = static_cast<std::uint32_t>(decoded);
    if (code >= 0x10000) {
      // For example, U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D, then 0xDE00.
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

}  // namespace lexiscribe
