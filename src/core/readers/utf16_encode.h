#pragma once

#include <string>
#include <string_view>

namespace lexiscribe {

// Appends utf8 to out as UTF-16LE (surrogate pairs above U+FFFF). Returns false, leaving out as it
// was, when utf8 is not well-formed UTF-8 (overlong forms, surrogates, values above U+10FFFF and cut
// sequences are refused).
bool AppendUtf16Le(std::string_view utf8, std::string& out);

}  // namespace lexiscribe
