/*
 * Tests TEntryStyles, which reads a sheet of number, start string and end string lines and
 * replaces each `N` mark in an entry with that start string, closing the run with the end string
 * at the next mark or before a line break. The second test takes the sheet from a GBK dictionary's
 * header and builds a lookup page from it.
 */
#include "pages/entry_styles.h"

#include <gtest/gtest.h>

#include "export_test_helpers.h"
#include "pages/entry_page.h"
#include "readers/custom_mdict.h"
#include "readers/entry_lookup.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

TEST(EntryStyles, Apply) {
  struct Case {
    const char* name;
    std::string sheet, text, page;
  };
  const std::string sheet = "1\n<b>\n</b>\n2\n<i>\n</i>\n3\n(\n)\n";
  // A backquote group counts as a mark only when it holds a number listed in the sheet; anything
  // else, like a trailing lone backquote, is kept as text.
  const Case cases[] = {
      {"runs up to the next mark", sheet, "`1`word`2`noun", "<b>word</b><i>noun</i>"},
      {"text before the first mark", sheet, "see `3`x", "see (x)"},
      {"end string before the line break", sheet, "`1`head\r\n`2`body\n", "<b>head</b>\r\n<i>body</i>\n"},
      {"unknown number stays", sheet, "`9`x `1`y", "`9`x <b>y</b>"},
      {"not a number stays", sheet, "a `code` b", "a `code` b"},
      {"lone backquote", sheet, "`1`x`", "<b>x`</b>"},
      {"no marks", sheet, "<p>plain</p>", "<p>plain</p>"},
      {"empty sheet", "", "`1`x", "`1`x"},
      {"CR LF sheet, last end missing", "1\r\n<u>\r\n</u>\r\n2\r\n<s>", "`2`a`1`b", "<s>a<u>b</u>"},
  };
  for (const Case& c : cases) EXPECT_EQ(TEntryStyles(c.sheet).Apply(c.text), c.page) << c.name;
}

// The page of a lookup from a dictionary: its header's sheet in the dictionary's encoding (GBK here,
// the sheet's start string holds a Chinese character), a rule between two entries.
TEST(EntryStyles, PageOfADictionarysEntries) {
  test::TempDir dir;
  MDictWriterOptions options;
  options.Encoding = "GBK";
  options.StyleSheet = "1\n<b>\xE4\xB8\x80\n</b>";
  test::MakeDictionary(dir / "d.mdx", {{"a", "`1`x"}, {"a", "y"}}, options);
  const std::unique_ptr<TCustomMDict> dict = CreateReader(dir / "d.mdx");
  dict->Open(dir / "d.mdx");
  const TEntryStyles styles = TEntryStyles::Of(*dict);
  ASSERT_FALSE(styles.Empty());
  // Both entries under "a" are joined by the rule, and the first entry's run closes before it.
  const std::string text = EntriesPageText(LookUpKey(*dict, "a", false), styles);
  EXPECT_EQ(text, "<b>\xD2\xBB" "x</b>\r\n<hr class=\"lexiscribe-entry-rule\">\r\ny");
  EXPECT_EQ(BuildEntryPage(text, dict->GetEncoding()).substr(0, 12), "<html><body>");
}

}  // namespace
}  // namespace lexiscribe
