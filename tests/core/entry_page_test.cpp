#include "pages/entry_page.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lexiscribe {
namespace {

TEST(EntryPage, PageBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::string encoding;
    std::string page;
  };
  const Case cases[] = {
      {"anchor link", "<a href=\"entry://#top\">up</a>", "GBK", "<html><body><a href=\"#top\">up</a></body></html>\r\n"},
      {"entry link, upper case kept", "entry://pear ENTRY://x", "", "<html><body>pear ENTRY://x</body></html>\r\n"},
      {"one pass", "entrentry://y://z", "", "<html><body>entry://z</body></html>\r\n"},
      {"UTF-8 mark", "x", "UTF-8", "\xEF\xBB\xBF<html><body>x</body></html>\r\n"},
      {"lower-case name: no mark", "x", "utf-8", "<html><body>x</body></html>\r\n"},
      {"empty entry", "", "UTF-8", "\xEF\xBB\xBF<html><body></body></html>\r\n"},
      {"LF breaks", "a\nb\r\n", "", "<html><body>a\r\nb\r\n</body></html>\r\n"},
      {"zero byte ends the page", std::string("a\0b", 3), "", "<html><body>a\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildEntryPage(c.text, c.encoding), c.page) << c.name;
}

TEST(EntryPage, WritesOnePageFilePerTag) {
  const std::filesystem::path first = WriteEntryPage("one", "UTF-8", 2);
  EXPECT_EQ(first, PageDir() / "2_broweritem.html");
  EXPECT_EQ(test::ReadFile(first), "\xEF\xBB\xBF<html><body>one</body></html>\r\n");
  // The same tag reuses the same file, which is overwritten, mark and all.
  WriteEntryPage("two", "", 2);
  EXPECT_EQ(test::ReadFile(first), "<html><body>two</body></html>\r\n");
  EXPECT_EQ(WriteEntryPage("", "", 0), PageDir() / "0_broweritem.html");
}

}  // namespace
}  // namespace lexiscribe
