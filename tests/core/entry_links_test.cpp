/*
 * Tests reading redirect targets and resources from dictionaries, and converting text between
 * charsets. LinkTarget and GetEntryFollowingLinks run on strings and on a small .mdx built by
 * MakeDictionary. ResourceKeyOfUrlPath and TMddVolumes run on .mdd volumes built by MakeResources.
 * TCharsetDecoder, ToUtf8Exactly and FromUtf8 run on byte strings. Failures are checked by Error
 * kind, by message text, and, for dictionaries, by the file the error names.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/charset.h"
#include "common/charset_exact.h"
#include "common/error.h"
#include "export_test_helpers.h"
#include "readers/entry_links.h"
#include "readers/mdd_volumes.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

TEST(LinkTargetTest, ReadsTheFirstLineAfterThePrefix) {
  // A target exists only when the text begins with the prefix in exactly this letter case. It is
  // the first line after the prefix with blanks trimmed and a trailing NUL dropped. An empty first
  // line means no target, even when more text follows.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"@@@LINK=apple", "apple"},
      {"@@@LINK=apple\r\n", "apple"},
      {"@@@LINK= big apple \r\nmore", "big apple"},
      {std::string("@@@LINK=apple\0", 14), "apple"},
      {"@@@LINK=", std::nullopt},
      {"@@@LINK=\r\napple", std::nullopt},
      {"see @@@LINK=apple", std::nullopt},
      {"@@@link=apple", std::nullopt},
  };
  for (const auto& [text, target] : cases) {
    const auto got = LinkTarget(text);
    // A found target is copied into an optional string so both sides compare as
    // std::optional<std::string>.
    EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, target) << text;
  }
}

TEST(GetEntryFollowingLinksTest, FollowsChainsAndStopsAtLoopsAndLongChains) {
  TempDir dir;
  Entries entries{{"apple", "<b>apple</b>"}, {"a1", "@@@LINK=apple\r\n"}, {"self", "@@@LINK=self"},
                  {"x", "@@@LINK=y"}, {"y", "@@@LINK=x"}, {"lost", "@@@LINK=gone"}};
  // c0 -> c1 -> ... -> c20 -> apple: longer than the limit.
  for (int i = 0; i < 20; ++i) entries.emplace_back("c" + std::to_string(i), "@@@LINK=c" + std::to_string(i + 1));
  entries.emplace_back("c20", "@@@LINK=apple");
  MakeDictionary(dir / "d.mdx", entries);
  TMdx reader(dir / "d.mdx");

  std::string text;
  // The call returns the headword finally reached and fills text with that entry's body.
  EXPECT_EQ(GetEntryFollowingLinks(reader, "a1", text), "apple");
  EXPECT_EQ(text, "<b>apple</b>");
  // From c10 the chain c10 -> ... -> c20 -> apple takes 11 redirects, which is within the default
  // limit of 16. From c0 it takes 21, so only the call with a limit of 21 reaches apple.
  EXPECT_EQ(GetEntryFollowingLinks(reader, "c10", text), "apple");  // 11 redirects
  EXPECT_EQ(GetEntryFollowingLinks(reader, "c0", text, 21), "apple");

  struct Failure {
    const char* Key;
    ErrorKind Kind;
    const char* Message;
  };
  // A loop is reported with the path back to where it started, and a missing target with the
  // redirects that led to it.
  const Failure failures[] = {
      {"self", ErrorKind::Format, "the redirects run in a loop: self -> self"},
      {"x", ErrorKind::Format, "the redirects run in a loop: x -> y -> x"},
      {"c0", ErrorKind::Format, "more than 16 redirects in a row"},
      {"lost", ErrorKind::NotFound, "\"gone\" is not a headword (redirected to by lost -> gone)"},
      {"none", ErrorKind::NotFound, "\"none\" is not a headword"},
  };
  for (const Failure& f : failures) {
    try {
      GetEntryFollowingLinks(reader, f.Key, text);
      ADD_FAILURE() << f.Key << " was followed to an end";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), f.Kind) << f.Key;
      EXPECT_NE(e.Message().find(f.Message), std::string::npos) << e.Message();
      EXPECT_EQ(e.File(), dir / "d.mdx");
    }
  }
}

TEST(ResourceKeyTest, UrlPathsInEveryFormGiveTheStoredKey) {
  // Slashes of either kind, repeated separators and "." segments become single backslashes with no
  // leading one. %XX escapes are decoded, %2F included, so "%2Fimg%2fa.png" gives "img\a.png". A %
  // not followed by two hex digits stays as written.
  const std::pair<const char*, const char*> cases[] = {
      {"img/a.png", "img\\a.png"},    {"/img/a.png", "img\\a.png"},   {"\\img\\a.png", "img\\a.png"},
      {"//img//a.png", "img\\a.png"}, {"a%20b.png", "a b.png"},       {"%2Fimg%2fa.png", "img\\a.png"},
      {"caf%C3%A9.css", "caf\xC3\xA9.css"}, {"100%.png", "100%.png"},   {"a%2.png", "a%2.png"},
      {"%zz", "%zz"},                 {"/", ""},                      {"", ""},
      {"./img/./a.png", "img\\a.png"}, {"img\\\\a.png", "img\\a.png"}, {".", ""},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(ResourceKeyOfUrlPath(path), key) << path;
}

// The exact key wins over one that differs in letter case only; the case-blind fallback finds keys
// in any volume; the companion set of an entry file is found beside it.
TEST(FindResourceTest, ExactKeyFirstThenLetterCaseIgnored) {
  TempDir dir;
  // d.mdd holds two keys that differ only in letter case, and the second volume d.1.mdd holds the
  // sound. CompanionOf gives an empty path when no .mdd sits beside the entry file.
  MakeResources(dir / "d.mdd", {{"img/Dot.png", "upper"}, {"img/dot.png", "lower"}, {"a.css", "css"}});
  MakeResources(dir / "d.1.mdd", {{"Sound/Hello.MP3", "mp3"}});
  MakeDictionary(dir / "d.mdx", {{"a", "a"}});
  ASSERT_EQ(TMddVolumes::CompanionOf(dir / "d.mdx"), dir / "d.mdd");
  EXPECT_EQ(TMddVolumes::CompanionOf(dir / "other.mdx"), std::filesystem::path());

  TMddVolumes volumes;
  // Opening the companion reaches d.1.mdd as well, since sound/hello.mp3 is found there.
  volumes.Open(TMddVolumes::CompanionOf(dir / "d.mdx"));
  const std::pair<const char*, const char*> cases[] = {
      {"/img/Dot.png", "upper"}, {"img/dot.png", "lower"}, {"/A.CSS", "css"},
      {"sound/hello.mp3", "mp3"}, {"img/dots.png", nullptr},
  };
  std::string data;
  for (const auto& [path, expected] : cases) {
    // Clearing data each time keeps a value from the previous case from passing for a hit.
    data.clear();
    EXPECT_EQ(volumes.FindResource(path, data), expected != nullptr) << path;
    if (expected) {
      EXPECT_EQ(data, expected) << path;
    }
  }
  // Matches both keys without regard to case: either is right.
  ASSERT_TRUE(volumes.FindResource("IMG/DOT.PNG", data));
  EXPECT_TRUE(data == "upper" || data == "lower") << data;
}

TEST(CharsetDecoderTest, DecodesManyTextsWithOneConverter) {
  // One decoder converts several texts in turn. A text cut off mid-character ends in one
  // replacement character, and the cut byte does not carry into the next call. An empty name,
  // UTF-8, or an unknown charset passes bytes through unchanged, even invalid ones.
  TCharsetDecoder gbk("gbk");
  EXPECT_FALSE(gbk.PassesThrough());
  EXPECT_EQ(gbk.Decode("\xC4\xE3\xBA\xC3"), "\xE4\xBD\xA0\xE5\xA5\xBD");  // 你好
  EXPECT_EQ(gbk.Decode("ab\xC4"), "ab\xEF\xBF\xBD");  // cut short: one replacement
  EXPECT_EQ(gbk.Decode("\xBA\xC3"), "\xE5\xA5\xBD");  // nothing left over from the text before
  EXPECT_EQ(TCharsetDecoder("UTF-16").Decode(std::string("h\0i\0", 4)), "hi");
  for (const char* name : {"", "UTF-8", "no-such-charset"}) {
    TCharsetDecoder same(name);
    EXPECT_TRUE(same.PassesThrough()) << name;
    EXPECT_EQ(same.Decode("\xFF" "x"), "\xFF" "x") << name;
  }
}

// An editor may only write back what it read exactly: the conversion says whether every byte
// converted.
TEST(CharsetDecoderTest, TellsAnExactConversionFromALossyOne) {
  struct Case {
    const char* charset;
    std::string bytes;
    bool exact;
    std::string utf8;
  };
  // out is filled even when the conversion is lossy, with replacement characters, and the call
  // returns false then. UTF-8 input is taken as it is and counts as exact.
  const Case cases[] = {
      {"GBK", "\xC4\xE3\xBA\xC3", true, "\xE4\xBD\xA0\xE5\xA5\xBD"},       // 你好
      {"GBK", "a\x80\xFF" "b", false, "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      {"Big5", "\xA4\x40\xA4\x48", true, "\xE4\xB8\x80\xE4\xBA\xBA"},      // 一人
      {"UTF-16", std::string("h\0i\0", 4), true, "hi"},
      {"UTF-16", std::string("h\0\x00\xD8", 4), false, "h\xEF\xBF\xBD"},      // a lone surrogate
      {"UTF-16BE", std::string("\0h\0i", 4), true, "hi"},
      {"UTF-8", "\xFF" "x", true, "\xFF" "x"},                                 // taken as it is
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ToUtf8Exactly(c.bytes, c.charset, out), c.exact) << c.charset << " " << c.utf8;
    EXPECT_EQ(out, c.utf8) << c.charset;
  }
}

// Typed search text is turned into the dictionary's own bytes before it is compared with them.
TEST(CharsetDecoderTest, EncodesTypedTextInTheDictionarysCharset) {
  const struct {
    const char* charset;
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {"GBK", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3"},           // 你好
      {"big5", "\xE4\xBD\xA0", "\xA7\x41"},                                // 你
      {"UTF-16", "hi", "hi"},                                              // UTF-16 dictionaries are read as UTF-8
      {"GBK", "a\xF0\x9F\x98\x80" "b", "a\x94\x39\xFC\x36" "b"},         // GB18030 holds every character
      {"ISO-8859-1", "a\xE2\x82\xAC" "b", std::nullopt},                   // no euro sign in Latin-1
      {"UTF-8", "\xFF" "x", "\xFF" "x"},
      {"", "abc", "abc"},
      {"no-such-charset", "abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.text, c.charset), c.expected) << c.charset;
}

}  // namespace
}  // namespace lexiscribe::test
