#pragma once

#include <string>
#include <string_view>

#include "common/text.h"

namespace lexiscribe {

// Headword rules shared by the merge, the single-source sort and the uniting pass.

// Whether A and B are the same headword: byte for byte when CaseSensitive, otherwise with the ASCII
// letters compared without regard to case (other bytes exactly).
bool SameHeadword(std::string_view A, std::string_view B, bool CaseSensitive);

// Cuts a trailing blank-and-digits run: "go 1" and "go 12" give "go", "go " gives "go", "a 1 2" gives
// "a 1"; "go1", "1234", "go" and "" stay. The part kept is trimmed of blanks and control characters.
std::string RemoveNumberTrail(std::string_view S);

// The headword as it takes part in a sort key: every ";" removed (";" ends key fields), every "'"
// replaced by the grave accent, and a leading EF BB BF removed.
std::string KeyHeadword(std::string_view S);
// The same into Out (replacing its contents), for callers that make one per entry.
void KeyHeadword(std::string_view S, std::string& Out);


}  // namespace lexiscribe
