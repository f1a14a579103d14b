#pragma once

#include <string>
#include <string_view>

namespace lexiscribe {

// ToUtf8 (charset.h, same names and rules) for a text that will be written back, as an editor does:
// Out receives the UTF-8 form, and the result says whether every byte converted. False means some
// bytes became U+FFFD and saving would write that instead of them. Empty, "UTF-8" and unknown names
// copy the text and are exact.
bool ToUtf8Exactly(std::string_view Text, std::string_view Charset, std::string& Out);

}  // namespace lexiscribe
