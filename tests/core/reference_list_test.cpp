#include "readers/reference_list.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using Strings = std::vector<std::string>;

TEST(TReferenceList, ReadingRule) {
  test::TempDir dir;
  struct Case {
    std::string bytes;
    Strings items;
  };
  const Case cases[] = {
      {"Apple\r\nzebra\r\n\r\n", {"Apple", "zebra", ""}},
      {"\xEF\xBB\xBF" "apple\nPear\rfig", {"apple", "Pear", "fig"}},
      {"a\na\n\nb\n", {"a", "a", "", "b"}},
      {"", {}},
      {"x\xEF\xBB\xBF\n\xEF\xBB\xBFy", {"x\xEF\xBB\xBF", "\xEF\xBB\xBFy"}},  // only the first line's mark goes
  };
  for (const Case& c : cases) {
    test::WriteFile(dir / "list.txt", c.bytes);
    TReferenceList list;
    list.LoadFromFile(dir / "list.txt");
    EXPECT_EQ(list.Items(), c.items);
  }
}

// A list is read whole. Once reading stopped at the first zero byte and ignored the rest (so
// --not-found came out empty), and a UTF-16 list was read as bytes.
TEST(TReferenceList, ListsAreReadWholeAndUtf16ListsAsText) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    Strings items;
    std::string error;  // the message, when the list is refused
  };
  const Case cases[] = {
      {"UTF-16LE with its mark", std::string("\xFF\xFE" "a\0\r\0\n\0\x36\x83\r\0\n\0z\0", 16), {"a", "\xE8\x8C\xB6", "z"}, ""},
      {"UTF-16BE with its mark", std::string("\xFE\xFF\0a\0\n\x83\x36", 8), {"a", "\xE8\x8C\xB6"}, ""},
      {"UTF-16 that does not decode", std::string("\xFF\xFE\x00\xD8", 4), {},
       "line 1: the list starts with a UTF-16 byte-order mark, but is not valid UTF-16"},
      {"a zero byte inside a word", std::string("a\nb\0c\nd", 7), {},
       "line 2: a zero byte inside a word (a list is text, one word a line; a UTF-16 list needs its byte-order "
       "mark)"},
      {"a zero byte on a line of its own", std::string("a\nb\n\0\n", 6), {},
       "line 3: a zero byte inside a word (a list is text, one word a line; a UTF-16 list needs its byte-order "
       "mark)"},
      {"UTF-16 without its mark", std::string("a\0\n\0", 4), {},
       "line 1: a zero byte inside a word (a list is text, one word a line; a UTF-16 list needs its byte-order "
       "mark)"},
      {"a line longer than a headword", "a\n" + std::string(65536, 'w') + "\n", {},
       "line 2: longer than 65535 bytes, the most a headword can have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(dir / "list.txt", c.bytes);
    TReferenceList list;
    try {
      list.LoadFromFile(dir / "list.txt");
      EXPECT_EQ(c.error, "");
      EXPECT_EQ(list.Items(), c.items);
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Format);
      EXPECT_EQ(e.Message(), c.error);
      EXPECT_EQ(e.File(), dir / "list.txt");
    }
  }
}

// A list in UTF-8 looks its words up in an 8-bit dictionary's encoding too, as a typed word does, and
// reports the words as written. (A UTF-8 list on a GBK dictionary once found nothing.)
TEST(TReferenceList, ForEncodingFindsWordsInTheDictionarysEncoding) {
  const TReferenceList list(Strings{"\xE8\x8C\xB6", "tea", "\xE7\x81\xAB"});  // 茶, tea, 火
  EXPECT_FALSE(list.ForEncoding("UTF-8"));
  EXPECT_FALSE(TReferenceList(Strings{"tea"}).ForEncoding("GBK"));  // nothing to convert
  const std::optional<TReferenceList> gbk = list.ForEncoding("GBK");
  ASSERT_TRUE(gbk);
  EXPECT_FALSE(gbk->ForEncoding("GBK"));  // already converted
  EXPECT_EQ(gbk->Items(), list.Items());
  EXPECT_TRUE(gbk->Contains("\xB2\xE8"));  // 茶 in GBK
  EXPECT_TRUE(gbk->Contains("TEA"));
  TFoundList found;
  EXPECT_FALSE(ShouldSkip("\xB2\xE8", &*gbk, true, found));
  EXPECT_TRUE(ShouldSkip("\xBB\xF0x", &*gbk, true, found));
  std::string notFound;
  CollectNotFound(&*gbk, found, notFound);
  EXPECT_EQ(notFound, "tea\r\n\xE7\x81\xAB\r\n");
}

TEST(TReferenceList, UnreadableListNamesTheFile) {
  TReferenceList list;
  try {
    list.LoadFromFile("/nonexistent/list.txt");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
    EXPECT_NE(std::string(e.what()).find("/nonexistent/list.txt"), std::string::npos);
  }
}

TEST(TReferenceList, ContainsIgnoresCase) {
  const TReferenceList list(Strings{"Apple", "\xC3\x89t\xC3\xA9", "", "Caf\xE9"});
  EXPECT_TRUE(list.Contains("apple"));
  EXPECT_TRUE(list.Contains("APPLE"));
  EXPECT_TRUE(list.Contains("\xC3\xA9T\xC3\x89"));
  EXPECT_TRUE(list.Contains(""));
  EXPECT_TRUE(list.Contains("CAF\xE9"));
  EXPECT_FALSE(list.Contains("apples"));
  EXPECT_FALSE(list.Contains("caf\xC3\xA9"));
}

TEST(ReferenceFilter, IncludeExcludeAndNotFound) {
  const TReferenceList list(Strings{"Apple", "zebra", "", "zebra"});
  const Strings words{"apple", "banana"};
  for (const bool include : {true, false}) {
    TFoundList found;
    Strings kept;
    for (const auto& w : words)
      if (!ShouldSkip(w, &list, include, found)) kept.push_back(w);
    EXPECT_EQ(kept, include ? Strings{"apple"} : Strings{"banana"});
    std::string notFound = "x\r\n";
    CollectNotFound(&list, found, notFound);
    EXPECT_EQ(notFound, "x\r\nzebra\r\n\r\nzebra\r\n");
  }
  // Without a list nothing is skipped and nothing reported; an empty list with Exclude keeps all.
  TFoundList found;
  EXPECT_FALSE(ShouldSkip("apple", nullptr, true, found));
  const TReferenceList empty;
  EXPECT_FALSE(ShouldSkip("apple", &empty, false, found));
  std::string notFound;
  CollectNotFound(nullptr, found, notFound);
  CollectNotFound(&empty, found, notFound);
  EXPECT_EQ(notFound, "");
}

}  // namespace
}  // namespace lexiscribe
