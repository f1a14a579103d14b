#pragma once

#include <string_view>

namespace lexiscribe::app {

// Where the entry of a headword begins in a dictionary source text (UTF-8, lines ending in CR LF,
// LF or CR): the offset of the first line equal to headword that starts the text (after a UTF-8
// byte-order mark) or follows an end line ("</>" with blanks around it); -1 when no entry has that
// headword. One pass over the text at most, and only when asked: for a jump, never per key.
long long findEntryStart(std::string_view text, std::string_view headword);

}  // namespace lexiscribe::app
