/*
 * Byte-string helpers for splitting, padding, cutting lines, quoting and case folding. Most of
 * them work on bytes alone. The case functions decode and encode code points through utf8proc, and
 * fall back to ASCII folding when the text is plain ASCII or not well-formed UTF-8. SplitLines
 * feeds ToCrLfLines, SimpleFold backs both FoldCase and SimpleCaseFold, and FoldCase backs
 * EqualsIgnoreCase outside its ASCII fast path.
 */
#include "common/text.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>
#include <utf8proc.h>

namespace lexiscribe {

namespace {


// True for an empty string; any byte at 0x80 or above makes it false.
bool IsAscii(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i, std::int32_t& code) {
  // Precondition i < s.size(). utf8proc_iterate returns a negative length for an ill-formed or
  // cut-short sequence, which becomes 0 here; the decoded code point lands in code.
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i);
  const utf8proc_ssize_t n = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(s.size() - i), &code);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Simple (one-to-one) case folding of one code point. utf8proc holds the full folding; where that
// maps to one code point it is the simple folding too. Where it maps to several (sharp s, Greek
// letters with iota subscript), the simple folding is the lower-case letter, except U+0130, which
// has no simple folding.
std::int32_t SimpleFold(std::int32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // A code point with no case-folding entry folds to itself.
  if (utf8proc_get_property(c)->casefold_seqindex == UINT16_MAX) return c;
  utf8proc_int32_t folded[4];
  const utf8proc_ssize_t n = utf8proc_decompose_char(c, folded, 4, UTF8PROC_CASEFOLD, nullptr);
  if (n == 1) return folded[0];
  if (c == 0x130) return c;
  return utf8proc_tolower(c);
}

// Whether the bytes are well-formed UTF-8 (utf8proc refuses overlong forms and surrogates).
bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    std::int32_t code = 0;
    const std::size_t n = Utf8SequenceLength(s, i, code);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitString(std::string_view S, std::string_view Sep) {
  std::vector<std::string> pieces;
  // An empty separator would match everywhere, so the whole string is the single piece.
  if (Sep.empty()) {
    pieces.emplace_back(S);
    return pieces;
  }
  std::size_t start = 0;
  // With Sep "," the text "a,,b," gives a (start 2), nothing for the empty piece between the
  // commas (start 3), b (start 5), then the empty remainder: {a, b, ""}.
  for (std::size_t hit = S.find(Sep); hit != std::string_view::npos; hit = S.find(Sep, start)) {
    if (hit > start) pieces.emplace_back(S.substr(start, hit - start));
    start = hit + Sep.size();
  }
  pieces.emplace_back(S.substr(start));
  return pieces;
}

void SplitByChar(std::string_view Text, char Sep, std::span<std::string> Slots) {
  if (Slots.empty()) return;
  std::size_t slot = 0;
  // The loop stops one slot short, so the last slot gets whatever is left: with two slots, "a:b:c"
  // gives "a" and "b:c".
  for (std::size_t hit = Text.find(Sep); hit != std::string_view::npos && slot + 1 < Slots.size();
       hit = Text.find(Sep)) {
    Slots[slot++] = std::string(Text.substr(0, hit));
    Text.remove_prefix(hit + 1);
  }
  Slots[slot] = std::string(Text);
}

void RepeatText(std::string_view Text, std::int64_t Count, std::string& Dest) {
  if (Count <= 0) return;
  Dest.reserve(Dest.size() + Text.size() * static_cast<std::size_t>(Count));
  for (std::int64_t i = 0; i < Count; ++i) Dest.append(Text);
}

std::string ZeroPad(std::int64_t Number, int Width) {
  const bool negative = Number < 0;
  // Magnitude as unsigned so the most negative number does not overflow.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(Number) : static_cast<std::uint64_t>(Number);
  std::string digits = std::to_string(magnitude);
  // The minus sign counts toward the width: ZeroPad(-5, 3) has total 2, so one zero goes in,
  // giving "05" and then "-05". A Width of zero or below pads nothing.
  const int total = static_cast<int>(digits.size()) + (negative ? 1 : 0);
  const int width = std::min(Width, 20);
  if (width > total) digits.insert(0, static_cast<std::size_t>(width - total), '0');
  if (negative) digits.insert(0, 1, '-');
  return digits;
}

std::string StripNulBytes(std::string_view S) {
  std::string out;
  out.reserve(S.size());
  for (const char c : S)
    if (c != '\0') out.push_back(c);
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view Text) {
  if (const std::size_t nul = Text.find('\0'); nul != std::string_view::npos) Text = Text.substr(0, nul);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  const std::size_t n = Text.size();
  while (start < n) {
    const char* begin = Text.data() + start;
    std::size_t end = start;
    while (end < n && Text[end] != '\r' && Text[end] != '\n') ++end;
    lines.emplace_back(begin, end - start);
    if (end == n) break;
    // CR LF counts as one break, and so does a lone CR or LF. "a\r\nb\rc\n" gives a, b, c, with no
    // empty line after the final LF because start reaches n and the loop ends. "\n\n" gives two
    // empty lines.
    start = end + ((Text[end] == '\r' && end + 1 < n && Text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::string ToCrLfLines(std::string_view Text) {
  std::string out;
  out.reserve(Text.size() + Text.size() / 32 + 2);
  for (const std::string_view line : SplitLines(Text)) {
    out.append(line);
    out.append("\r\n");
  }
  return out;
}

std::string FoldCase(std::string_view S) {
  std::string out;
  out.reserve(S.size());
  // Plain ASCII needs no decoding. Text that is not well-formed UTF-8 is folded byte by byte, so
  // its bytes at 0x80 and above pass through unchanged.
  if (IsAscii(S) || !ValidUtf8(S)) {
    for (const char c : S) out.push_back(AsciiLower(c));
    return out;
  }
  std::size_t i = 0;
  while (i < S.size()) {
    const auto byte = static_cast<unsigned char>(S[i]);
    if (byte < 0x80) {
      out.push_back(AsciiLower(S[i]));
      ++i;
      continue;
    }
    std::int32_t code = 0;
    i += Utf8SequenceLength(S, i, code);
    utf8proc_uint8_t encoded[4];
    // A folded code point may encode to a different number of bytes than the original, so out can
    // differ in length from S.
    const utf8proc_ssize_t n = utf8proc_encode_char(SimpleFold(code), encoded);
    out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
  }
  return out;
}

std::int32_t SimpleCaseFold(std::int32_t CodePoint) { return SimpleFold(CodePoint); }

bool EqualsIgnoreCase(std::string_view A, std::string_view B) {
  // Only when both strings are ASCII does a byte-by-byte comparison agree with comparing folded
  // forms; otherwise both are folded in full.
  if (IsAscii(A) && IsAscii(B)) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i)
      if (AsciiLower(A[i]) != AsciiLower(B[i])) return false;
    return true;
  }
  return FoldCase(A) == FoldCase(B);
}

std::string_view TrimControls(std::string_view S) {
  std::size_t begin = 0;
  std::size_t end = S.size();
  while (begin < end && static_cast<unsigned char>(S[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(S[end - 1]) <= 0x20) --end;
  return S.substr(begin, end - begin);
}

bool EqualsIgnoreAsciiCase(std::string_view A, std::string_view B) {
  return A.size() == B.size() && StartsWithIgnoreAsciiCase(A, B);
}

bool StartsWithIgnoreAsciiCase(std::string_view Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size()) return false;
  for (std::size_t i = 0; i < Prefix.size(); ++i)
    if (AsciiLower(Text[i]) != AsciiLower(Prefix[i])) return false;
  return true;
}

std::string QuoteForMessage(std::string_view Text, std::size_t MaxBytes) {
  std::size_t cut = std::min(Text.size(), MaxBytes);
  // With MaxBytes 1 and a two-byte first character, cut starts at its second byte and backs off to
  // 0, so the quote is empty and "..." follows it.
  if (cut < Text.size())
    while (cut > 0 && (static_cast<unsigned char>(Text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  std::string out = "\"";
  for (const char c : Text.substr(0, cut)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (byte < 0x20 || byte == 0x7F)
      out += fmt::format("\\x{:02X}", byte);
    else
      out += c;
  }
  out += '"';
  if (cut < Text.size()) out += "...";
  return out;
}

}  // namespace lexiscribe
