#pragma once

#include <string_view>

namespace lexiscribe {
class THeader;
}

namespace lexiscribe::detail {

// Decodes the header text of an MDict file (UTF-16LE in engine 1.x/2.0, UTF-8 in 3.0; the text ends
// at its first NUL character or at the end of the bytes) and adds every attribute of its root
// element to Header, in order, with entities decoded and line breaks kept. Lenient about what real
// headers hold (control characters, bare '&' and '<' in values). Throws Error(Format), without a
// file name, when the text is not an XML element.
void ParseHeaderText(std::string_view Bytes, THeader& Header);

// Reads a "GeneratedByEngineVersion" value as a decimal number (leading and trailing blanks allowed);
// false when it is not one.
bool ParseEngineVersion(std::string_view Text, double& Version);

}  // namespace lexiscribe::detail
