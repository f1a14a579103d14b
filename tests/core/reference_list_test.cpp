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
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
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
