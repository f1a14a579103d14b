#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexiscribe {

// The text a reader sees of an entry's markup, for searching it:
// - tags are removed; a tag that starts a block or a line (<p>, <div>, <li>, <br>, <td>, ...) stands
//   for a space, an inline one (<b>, <span>, <a>, ...) for nothing, so "w<b>or</b>d" reads "word";
//   comments and the contents of <script> and <style> are removed; a "<" that starts no tag (not
//   followed by a letter, "/", "!" or "?") is text, as in a browser;
// - character references are decoded: "&#20013;", "&#x4E2D;" and the named references of HTML 4
//   ("&amp;", "&eacute;", "&nbsp;", ...), each with its ";"; an unknown name stays as written;
// - runs of white space (ASCII blanks and controls, no-break and typographic spaces) become one
//   space, none at either end; invisible characters (soft hyphen, zero-width joiners and spaces,
//   direction marks, U+FEFF) are dropped;
// - bytes that are not UTF-8 become U+FFFD, so the text is always valid UTF-8.
// With Fold, letters are also case-folded as FoldCase does (Unicode simple folding).
//
// One object per thread; the views returned stay valid until its next call.
class TVisibleText {
 public:
  // The visible text of Markup (UTF-8).
  std::string_view Of(std::string_view Markup, bool Fold = false);
  // Text taken as it is (markup included), only made valid UTF-8 and, with Fold, case-folded.
  std::string_view Plain(std::string_view Text, bool Fold = false);

 private:
  char* Room(std::size_t Bytes);
  std::string m_out;  // grown, never shrunk: a search reuses it for every entry
};

// The code point of the character reference at the start of Text ("&amp;", "&#233;", "&#xE9;"),
// and its length in bytes; Length 0 when Text starts with none. Numbers naming no character (0,
// surrogates, past U+10FFFF) give U+FFFD.
struct TCharacterReference {
  std::int32_t CodePoint = 0;
  std::size_t Length = 0;
};
TCharacterReference DecodeCharacterReference(std::string_view Text);

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendUtf8(std::int32_t CodePoint, std::string& Out);

// The code point of the UTF-8 sequence at Text[At] and its length, or U+FFFD and 1 for a byte that
// starts no well-formed sequence (overlong forms and surrogates included).
struct TUtf8Char {
  std::int32_t CodePoint = 0;
  std::size_t Length = 0;
};
TUtf8Char DecodeUtf8(std::string_view Text, std::size_t At);

}  // namespace lexiscribe
