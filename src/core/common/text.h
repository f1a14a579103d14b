#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe {

// Byte-string helpers shared by the readers, the exports and the combine. All of them work on
// 8-bit byte strings and never convert between encodings.

// The pieces of S between occurrences of Sep, separators removed. Empty pieces before the last
// separator are dropped; the remainder after the last separator is always the final element, even
// when empty; S without Sep (or an empty Sep) gives one element, S itself.
std::vector<std::string> SplitString(std::string_view S, std::string_view Sep);

// Fills Slots from the first: each receives the text up to the next Sep, the next free slot what
// is left. Empty pieces count. Slots after the last piece keep their contents. When the text holds
// as many separators as there are slots or more, the last slot receives the rest of the text
// unsplit (separators included), so nothing is lost and nothing is written past the slots.
void SplitByChar(std::string_view Text, char Sep, std::span<std::string> Slots);

// Appends Text to Dest Count times; a Count of 0 or less leaves Dest unchanged.
void RepeatText(std::string_view Text, std::int64_t Count, std::string& Dest);

// The decimal form of Number with zeros in front up to Width digits; never padded past 20
// characters. ZeroPad(7, 3) == "007", ZeroPad(1234, 3) == "1234". A negative number keeps its
// sign in front of the zeros ("-05").
std::string ZeroPad(std::int64_t Number, int Width);

// The string without any of its zero bytes, other bytes in order.
std::string StripNulBytes(std::string_view S);

// Lines of a text by the line-list rule: the text ends at its first zero byte; lines are cut at
// CR LF, at a lone CR and at a lone LF; a line break at the very end adds no empty line. The views
// point into Text.
std::vector<std::string_view> SplitLines(std::string_view Text);

// Text rewritten by the line-list rule: every line of SplitLines followed by CR LF.
std::string ToCrLfLines(std::string_view Text);

// The case-folded form used for every comparison "without regard to letter case": Unicode simple
// case folding (one code point to one) when S is valid UTF-8, ASCII folding otherwise. Two strings
// are equal without regard to case exactly when their folded forms are equal, so the folded form
// may be hashed.
std::string FoldCase(std::string_view S);

// The simple case folding of one code point (one code point to one), the folding FoldCase applies.
std::int32_t SimpleCaseFold(std::int32_t CodePoint);

// FoldCase(A) == FoldCase(B), without building the folded strings in the common ASCII case.
bool EqualsIgnoreCase(std::string_view A, std::string_view B);

// Equality with ASCII letters folded only: for names of the format (attributes, encodings).
bool EqualsIgnoreAsciiCase(std::string_view A, std::string_view B);

// C with an ASCII capital turned into its small letter; every other byte unchanged.
constexpr char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + ('a' - 'A')) : C; }

// Whether Text begins with Prefix, ASCII letters compared without regard to case.
bool StartsWithIgnoreAsciiCase(std::string_view Text, std::string_view Prefix);

// The UTF-8 byte-order mark EF BB BF.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when S starts with the UTF-8 byte-order mark.
inline bool HasUtf8Mark(std::string_view S) { return S.starts_with(kUtf8Mark); }

// S without a leading UTF-8 byte-order mark.
inline std::string_view WithoutUtf8Mark(std::string_view S) { return HasUtf8Mark(S) ? S.substr(kUtf8Mark.size()) : S; }

// Text as an error message quotes it (a pattern, a word, a headword): in double quotes, at most the
// first MaxBytes bytes (cut before a UTF-8 character that would not fit whole, "..." added after the
// quote), control bytes escaped as \r, \n, \t or \xNN, so that no input can break a message's line.
std::string QuoteForMessage(std::string_view Text, std::size_t MaxBytes = 200);

// Removes spaces and control characters (bytes up to 0x20) at both ends.
std::string_view TrimControls(std::string_view S);

}  // namespace lexiscribe
