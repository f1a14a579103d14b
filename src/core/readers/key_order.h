#pragma once

#include <string_view>

namespace lexiscribe {

class THeader;

// The order of keys inside an MDict file, as the format's readers binary-search them: ASCII letters
// folded to lower case unless CaseSensitive, ASCII characters other than letters and digits dropped
// when Strip, then compared unit by unit: bytes, or UTF-16 code units when Utf16 (the keys are
// given as UTF-8 either way; in UTF-16, characters above U+FFFF come before U+E000..U+FFFF).
struct TKeyOrder {
  bool CaseSensitive = false;
  bool Strip = false;
  bool Utf16 = false;

  // Whether A sorts before B.
  bool Less(std::string_view A, std::string_view B) const;
};

// The key order a file declares: KeyCaseSensitive="Yes" keeps letter case (never in resource files),
// StripKey drops punctuation ("Yes", or absent in an entry file; never in resource files). Utf16 tells
// whether the keys are stored as UTF-16 (resource files always are).
TKeyOrder KeyOrderOf(const THeader& Header, bool ResourceFile, bool Utf16);

}  // namespace lexiscribe
