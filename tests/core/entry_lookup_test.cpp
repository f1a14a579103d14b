// Lookups by headword: every record under a key in file order, redirects followed breadth first, loops
// reported only when nothing else is left.

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "export_test_helpers.h"
#include "readers/entry_links.h"
#include "readers/entry_lookup.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

// 一 and 弌 each hold a full entry and redirect to each other (and to 壹); 壹 redirects to 一. The
// pattern of real CJK dictionaries that used to make every lookup of them run in a loop.
const std::string kOne = "\xE4\xB8\x80";    // 一
const std::string kVar = "\xE5\xBC\x8C";    // 弌
const std::string kCap = "\xE5\xA3\xB9";    // 壹
const Entries kVariants = {
    {kOne, "<p>one</p>\r\n"}, {kOne, "@@@LINK=" + kCap + "\r\n"}, {kOne, "@@@LINK=" + kVar + "\r\n"},
    {kVar, "<p>variant</p>\r\n"}, {kVar, "@@@LINK=" + kCap + "\r\n"}, {kVar, "@@@LINK=" + kOne + "\r\n"},
    {kCap, "@@@LINK=" + kOne + "\r\n"},
    {"loop1", "@@@LINK=loop2"}, {"loop2", "@@@LINK=loop1"},
    {"mixed", "@@@LINK=nowhere"}, {"mixed", "@@@LINK=mixed"}, {"mixed", "<p>mixed</p>"},
    // A headword's targets come one level at a time: b and c (its own redirects) before d (b's).
    {"a", "@@@LINK=b"}, {"a", "<p>a</p>"}, {"a", "@@@LINK=c"},
    {"b", "@@@LINK=d"}, {"b", "<p>b</p>"}, {"c", "<p>c</p>"}, {"d", "<p>d</p>"},
};

using Page = std::vector<std::pair<std::string, std::string>>;  // (headword, text) of each entry

Page PageOf(const std::vector<TFoundEntry>& entries) {
  Page page;
  for (const TFoundEntry& entry : entries) page.emplace_back(entry.Key, entry.Text);
  return page;
}

class EntryLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDictionary(m_dir / "v.mdx", kVariants);
    m_reader.Open(m_dir / "v.mdx");
  }
  std::int64_t RowOf(std::string_view key, std::string_view text) {
    for (std::int64_t row = 0; row < m_reader.Count(); ++row) {
      std::string got;
      m_reader.GetEntryByIndex(row, got);
      if (m_reader.HeadWords.GetKey(row) == key && got == text) return row;
    }
    return -1;
  }
  TempDir m_dir;
  TMdx m_reader;
};

// The table keeps its own rule (the later record wins FindRecord); FindRecords lists them all.
TEST_F(EntryLookupTest, TheTableListsEveryRecordOfAKeyInFileOrder) {
  const std::vector<TKeyRecord> records = m_reader.HeadWords.FindRecords(kOne);
  ASSERT_EQ(records.size(), 3u);
  std::string text;
  m_reader.GetEntry(records[0].Pos, text);
  EXPECT_EQ(text, "<p>one</p>\r\n");
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_TRUE(records[i].Index);
    EXPECT_EQ(m_reader.HeadWords.GetKey(*records[i].Index), kOne);
    if (i > 0) {
      EXPECT_EQ(*records[i].Index, *records[i - 1].Index + 1);
    }
  }
  EXPECT_EQ(m_reader.HeadWords.FindRecord(kOne), records.back().Pos);
  EXPECT_TRUE(m_reader.HeadWords.FindRecords("none").empty());
  // A filter keeps the records findable; those it left out have no row.
  m_reader.HeadWords.Delete(*records[1].Index);
  const std::vector<TKeyRecord> filtered = m_reader.HeadWords.FindRecords(kOne);
  ASSERT_EQ(filtered.size(), 3u);
  EXPECT_EQ(filtered[0].Index, records[0].Index);
  EXPECT_FALSE(filtered[1].Index);
  EXPECT_EQ(filtered[2].Index, *records[2].Index - 1);
}

TEST_F(EntryLookupTest, EveryEntryOfAKeyRedirectsFollowedPerRecord) {
  struct Case {
    std::string Key;
    bool Follow;
    Page Expected;
  };
  const Case cases[] = {
      {kOne, false, {{kOne, "<p>one</p>\r\n"}, {kOne, "@@@LINK=" + kCap + "\r\n"}, {kOne, "@@@LINK=" + kVar + "\r\n"}}},
      {kOne, true, {{kOne, "<p>one</p>\r\n"}, {kVar, "<p>variant</p>\r\n"}}},
      {kVar, true, {{kVar, "<p>variant</p>\r\n"}, {kOne, "<p>one</p>\r\n"}}},
      {kCap, true, {{kOne, "<p>one</p>\r\n"}, {kVar, "<p>variant</p>\r\n"}}},
      {kCap, false, {{kCap, "@@@LINK=" + kOne + "\r\n"}}},
      // A redirect to a missing headword and one to the page itself are left out.
      {"mixed", true, {{"mixed", "<p>mixed</p>"}}},
      // Breadth first: the key's own records, then its targets in file order, then theirs.
      {"a", true, {{"a", "<p>a</p>"}, {"b", "<p>b</p>"}, {"c", "<p>c</p>"}, {"d", "<p>d</p>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key + (c.Follow ? " followed" : ""));
    EXPECT_EQ(PageOf(LookUpKey(m_reader, c.Key, c.Follow)), c.Expected);
  }
  // The entries carry their rows: the first one's is where a list would stand.
  const std::vector<TFoundEntry> page = LookUpKey(m_reader, kCap);
  EXPECT_EQ(page.front().Index, RowOf(kOne, "<p>one</p>\r\n"));
  EXPECT_EQ(page.back().Index, RowOf(kVar, "<p>variant</p>\r\n"));
  // The first entry, as the single-entry call gives it.
  std::string text;
  EXPECT_EQ(GetEntryFollowingLinks(m_reader, kCap, text), kOne);
  EXPECT_EQ(text, "<p>one</p>\r\n");
}

TEST_F(EntryLookupTest, ALoopIsReportedOnlyWhenNothingElseIsLeft) {
  const std::pair<std::string, std::string> failures[] = {
      {"loop1", "the redirects run in a loop: loop1 -> loop2 -> loop1"},
      {"none", "\"none\" is not a headword"},
  };
  for (const auto& [key, message] : failures) {
    try {
      LookUpKey(m_reader, key);
      ADD_FAILURE() << key << " showed something";
    } catch (const Error& e) {
      EXPECT_EQ(e.Message(), message);
      EXPECT_EQ(e.File(), m_dir / "v.mdx");
    }
  }
}

// A row shows its own record; a redirect row shows what its target's lookup gathers, which may come
// back to the row's own headword.
TEST_F(EntryLookupTest, ARowShowsItsRecordWithItsRedirectFollowed) {
  struct Case {
    std::string Key, Text;
    Page Expected;
  };
  const Case cases[] = {
      {kOne, "<p>one</p>\r\n", {{kOne, "<p>one</p>\r\n"}}},
      {kOne, "@@@LINK=" + kCap + "\r\n", {{kOne, "<p>one</p>\r\n"}, {kVar, "<p>variant</p>\r\n"}}},
      {kOne, "@@@LINK=" + kVar + "\r\n", {{kVar, "<p>variant</p>\r\n"}, {kOne, "<p>one</p>\r\n"}}},
      {kCap, "@@@LINK=" + kOne + "\r\n", {{kOne, "<p>one</p>\r\n"}, {kVar, "<p>variant</p>\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::int64_t row = RowOf(c.Key, c.Text);
    ASSERT_GE(row, 0);
    EXPECT_EQ(PageOf(LookUpRow(m_reader, row)), c.Expected);
    EXPECT_EQ(PageOf(LookUpRow(m_reader, row, false)), (Page{{c.Key, c.Text}}));
  }
  EXPECT_THROW(LookUpRow(m_reader, m_reader.Count()), Error);
}

// An entry's text at hand (an edited text's, not in the table) gives the page its row gives, the
// targets' records read through the source.
TEST_F(EntryLookupTest, ATextAtHandPagesAsItsRowDoes) {
  struct TableSource : TEntrySource {
    TCustomMDict& Reader;
    explicit TableSource(TCustomMDict& reader) : Reader(reader) {}
    std::vector<TKeyRecord> FindRecords(std::string_view Key) override { return Reader.HeadWords.FindRecords(Key); }
    void GetEntryText(const TEntryPos& Pos, std::string& Text) override { lexiscribe::GetEntryText(Reader, Pos, Text); }
  } source(m_reader);
  for (const auto& [key, text] : kVariants) {
    if (key == "loop1" || key == "loop2" || key == "mixed") continue;
    SCOPED_TRACE(key + ": " + text);
    EXPECT_EQ(PageOf(LookUpText(source, key, text)), PageOf(LookUpRow(m_reader, RowOf(key, text))));
  }
  try {
    LookUpText(source, "new", "@@@LINK=nowhere\r\n");
    ADD_FAILURE() << "a redirect to no headword gave a page";
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::NotFound);
  }
  EXPECT_THROW(LookUpText(source, "loop1", "@@@LINK=loop2"), Error);
}

// Many keys in any order give what one lookup each gives, in the list's order, whatever the batches.
TEST_F(EntryLookupTest, ListsOfKeysInAnyOrderGiveEachKeysPage) {
  std::vector<std::string> keys{kOne, kVar, kCap, "loop1", "mixed", "none", kOne};
  for (std::int64_t row = 0; row < m_reader.Count(); ++row) keys.emplace_back(m_reader.HeadWords.GetKey(row));
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  for (const std::size_t batch : {std::size_t{1}, std::size_t{40}, std::size_t{1} << 20}) {
    SCOPED_TRACE(batch);
    std::vector<std::size_t> order;
    LookUpKeys(m_reader, keys, true, [&](std::size_t i, TKeyLookup& result) {
      order.push_back(i);
      try {
        EXPECT_EQ(PageOf(result.Entries), PageOf(LookUpKey(m_reader, keys[i]))) << keys[i];
        EXPECT_FALSE(result.Problem);
      } catch (const Error& e) {
        ASSERT_TRUE(result.Problem) << keys[i];
        EXPECT_EQ(result.Problem->Message(), e.Message());
      }
    }, batch);
    ASSERT_EQ(order.size(), keys.size());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
}

// A source text's entry text ends before its end line, as an .mdx's does.
TEST(EntryTextTest, ASourceTextsEntryHasNoEndLine) {
  TempDir dir;
  WriteFile(dir / "d.txt", "a\r\n<b>a</b>\r\n</>\r\nb\nx\n  </> \nc\r\n</>\r\n");
  TMDictTxt text;
  text.Open(dir / "d.txt");
  const std::pair<std::string, std::string> cases[] = {{"a", "<b>a</b>\r\n"}, {"b", "x\n"}, {"c", ""}};
  for (const auto& [key, expected] : cases) {
    const std::vector<TFoundEntry> page = LookUpKey(text, key);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page.front().Text, expected) << key;
  }
  MakeDictionary(dir / "d.mdx", {{"a", "<b>a</b>\r\n"}});
  TMdx mdx(dir / "d.mdx");
  EXPECT_EQ(LookUpKey(mdx, "a").front().Text, LookUpKey(text, "a").front().Text);
}

}  // namespace
}  // namespace lexiscribe::test

namespace lexiscribe::test {
namespace {

// Redirect targets are found as a typed word is: where the header says KeyCaseSensitive="No",
// "@@@LINK=C21" reaches "c21". (Once show --follow and the window said "not a headword" while
// "show FILE C21" found it.)
TEST(EntryLookupCase, RedirectTargetsFollowTheLetterCaseRule) {
  TempDir dir;
  const Entries entries = {{"c21", "<p>c21</p>"}, {"link", "@@@LINK=C21"}, {"loop", "@@@LINK=LOOP"}};
  MakeDictionary(dir / "caseless.mdx", entries);
  MDictWriterOptions sensitive;
  sensitive.KeyCaseSensitive = true;
  MakeDictionary(dir / "sensitive.mdx", entries, sensitive);

  TMdx caseless(dir / "caseless.mdx");
  EXPECT_EQ(PageOf(LookUpKey(caseless, "link")), (Page{{"c21", "<p>c21</p>"}}));
  const std::string keys[] = {"link", "loop"};
  std::vector<std::string> found;
  LookUpKeys(caseless, keys, true, [&](std::size_t, TKeyLookup& result) {
    found.push_back(result.Problem ? result.Problem->Message() : result.Entries.at(0).Key);
  });
  // "LOOP" is "loop" again: a loop, not a missing word.
  EXPECT_EQ(found, (std::vector<std::string>{"c21", "the redirects run in a loop: loop -> loop"}));

  TMdx exact(dir / "sensitive.mdx");
  try {
    LookUpKey(exact, "link");
    ADD_FAILURE() << "C21 was found where letter case counts";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::NotFound);
  }
}

// THeadwordFinder, which indexes the folded keys for a long list of words, gives FindHeadword's
// answers: the first row in table order that differs only in letter case.
TEST(EntryLookupCase, TheFinderAnswersAsFindHeadwordDoes) {
  TempDir dir;
  MakeDictionary(dir / "d.mdx", {{"Apple", "1"}, {"apple", "2"}, {"\xC3\x89t\xC3\xA9", "3"}, {"pear", "4"}});
  TMdx reader(dir / "d.mdx");
  THeadwordFinder finder(reader);
  for (const char* word : {"APPLE", "apple", "\xC3\xA9T\xC3\x89", "Pear", "plum", "", "APPLE", "PEAR"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(finder.Find(word), FindHeadword(reader, word));
  }
  EXPECT_EQ(finder.Find("PEAR"), std::optional<std::string>("pear"));
  EXPECT_EQ(finder.FindKey("\xC3\x89T\xC3\x89"), std::optional<std::string>("\xC3\x89t\xC3\xA9"));
}

}  // namespace
}  // namespace lexiscribe::test
