/*
 * Tests for the string helpers, each case pinning one edge. They cover separators at either end,
 * more pieces than slots, zero or negative counts, padding limits, mixed line endings and embedded
 * NUL bytes, case folding that depends on whether the text is valid UTF-8, and the trimming and
 * quoting of text for messages.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace lexiscribe {
namespace {

using Strings = std::vector<std::string>;

TEST(SplitString, DropsEmptyPiecesBeforeTheLastSeparatorAndKeepsTheRemainder) {
  // The piece after the last separator is kept even when it is empty. In "bab" the empty piece
  // before the first "b" is dropped.
  EXPECT_EQ(SplitString("ab", "b"), (Strings{"a", ""}));
  EXPECT_EQ(SplitString("bab", "b"), (Strings{"a", ""}));
  EXPECT_EQ(SplitString("abc", "x"), (Strings{"abc"}));
  EXPECT_EQ(SplitString("", "x"), (Strings{""}));
  // Runs of separators yield no empty pieces: "----" is two "--" separators with nothing between
  // them.
  EXPECT_EQ(SplitString("a--b----c", "--"), (Strings{"a", "b", "c"}));
  // Explicit lengths keep the NUL bytes, so a four-byte separator containing zeros is matched like
  // any other.
  EXPECT_EQ(SplitString(std::string_view("x\x02\0\0\0y\x02\0\0\0", 10), std::string_view("\x02\0\0\0", 4)),
            (Strings{"x", "y", ""}));
}

TEST(SplitByChar, FillsSlotsFromTheFirstAndLeavesTheRest) {
  Strings slots{"1", "2", "3"};
  SplitByChar("abc", ';', slots);
  EXPECT_EQ(slots, (Strings{"abc", "2", "3"}));
  // Unlike SplitString, an empty piece between two separators is stored, here in the middle slot.
  SplitByChar("a;;c", ';', slots);
  EXPECT_EQ(slots, (Strings{"a", "", "c"}));
  // More separators than slots: the last slot takes the rest unsplit.
  SplitByChar("a;b;c;d", ';', slots);
  EXPECT_EQ(slots, (Strings{"a", "b", "c;d"}));
}

TEST(RepeatText, AppendsCountTimes) {
  std::string dest = "x";
  RepeatText("<br>", 2, dest);
  EXPECT_EQ(dest, "x<br><br>");
  // Zero and negative counts append nothing.
  RepeatText("<br>", 0, dest);
  RepeatText("<br>", -3, dest);
  EXPECT_EQ(dest, "x<br><br>");
}

TEST(ZeroPad, PadsUpToTwentyCharacters) {
  EXPECT_EQ(ZeroPad(7, 3), "007");
  EXPECT_EQ(ZeroPad(1234, 3), "1234");
  // The width is capped at 20 characters, so 25 gives 19 zeros and the digit.
  EXPECT_EQ(ZeroPad(5, 25), std::string(19, '0') + "5");
  // A number longer than the width is never cut.
  EXPECT_EQ(ZeroPad(1234567890123, 10), "1234567890123");
  // The minus sign counts toward the width: "-05" is three characters.
  EXPECT_EQ(ZeroPad(-5, 3), "-05");
}

TEST(StripNulBytes, DropsEveryZeroByte) {
  // The explicit length of 8 keeps the four zero bytes in the input.
  EXPECT_EQ(StripNulBytes(std::string_view("\\\0a\0.\0p\0", 8)), "\\a.p");
}

TEST(SplitLines, FollowsTheLineListRule) {
  struct Case {
    std::string text;
    Strings lines;
  };
  // A final line ending adds no empty line. "\n\r" is two breaks, giving an empty line between
  // them. Text after a NUL byte is ignored.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd\n", {"a", "b", "c", "d"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {std::string("ab\0c\r\nd", 7), {"ab"}},
  };
  for (const Case& c : cases) {
    Strings got;
    for (const auto line : SplitLines(c.text)) got.emplace_back(line);
    EXPECT_EQ(got, c.lines) << "text: " << c.text;
  }
  // ToCrLfLines ends every line with CRLF, the last one included. Empty text stays empty.
  EXPECT_EQ(ToCrLfLines("a\nb"), "a\r\nb\r\n");
  EXPECT_EQ(ToCrLfLines(""), "");
}

TEST(FoldCase, UnicodeForValidUtf8AsciiOtherwise) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  // Unicode simple folding applies only when the whole string is valid UTF-8. Otherwise only ASCII
  // letters fold, so non-ASCII bytes in Latin-1 or GBK must match exactly.
  const Case cases[] = {
      {"Apple", "aPPLE", true},
      {"apple", "apples", false},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true},                       // Été / éTÉ
      {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xBF\xCF\x82", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xBF\xCF\x83", true},  // final sigma
      {"\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80", true},       // МИР / мир
      {"\xE2\x84\xAA", "k", true},                                          // Kelvin sign
      {"stra\xC3\x9F" "e", "STRASSE", false},                                // simple folding: ß stays ß
      {"\xE1\xBA\x9E", "\xC3\x9F", true},                                   // capital sharp s
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", true},       // no case: equal bytes
      {"Caf\xE9", "cAF\xE9", true},                                         // Latin-1: ASCII folding
      {"\xC9t\xE9", "\xE9t\xE9", false},                                    // Latin-1 É is not folded
      {"\xB0\xA1Z", "\xB0\xA1z", true},                                     // GBK bytes: ASCII folding
      {"\xC3\xA9", "\xE9", false},                                          // valid against invalid
      {"\xC0\xAF" "A", "\xC0\xAF" "a", true},                                 // overlong form: ASCII folding
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // FoldCase must agree with EqualsIgnoreCase on every case, so comparing folded strings gives
    // the same answer.
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.equal) << c.a << " / " << c.b;
  }
}

TEST(TrimControls, RemovesSpacesAndControlsAtBothEnds) {
  // Tabs and control bytes such as \x01 are trimmed along with spaces, but only at the ends.
  EXPECT_EQ(TrimControls(" \t</>\x01 "), "</>");
  EXPECT_EQ(TrimControls("</> x"), "</> x");
  EXPECT_EQ(TrimControls("  "), "");
}

TEST(QuoteForMessage, CutsAtTwoHundredBytesAndEscapesControls) {
  // Control bytes become \r, \n, \t or \xNN in uppercase hex, DEL included. Text over 200 bytes is
  // cut at 200, with "..." after the closing quote.
  const std::pair<std::string, std::string> cases[] = {
      {"apple", "\"apple\""},
      {"a\r\nb\tc\x01\x7F", "\"a\\r\\nb\\tc\\x01\\x7F\""},
      {std::string(200, 'a'), "\"" + std::string(200, 'a') + "\""},
      {std::string(201, 'a'), "\"" + std::string(200, 'a') + "\"..."},
      // A character that does not fit whole is left out whole.
      {std::string(199, 'a') + "\xE8\x8C\xB6", "\"" + std::string(199, 'a') + "\"..."},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(QuoteForMessage(text), quoted);
}

}  // namespace
}  // namespace lexiscribe
