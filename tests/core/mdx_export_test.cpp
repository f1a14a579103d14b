/*
 * Tests exporting an MDX dictionary back to MDict source text. Each test builds a dictionary with
 * test::MakeDictionary, opens it as TMdx and calls Export. It then compares the written file byte
 * for byte with text built by Entry and AllEntries. The fixture supplies a five-word dictionary
 * with a style sheet, and the other tests build their own. Errors are checked by kind, by the file
 * they name and by part of their message. After any failed export, the previous output file must
 * still hold its old bytes and no extra files may remain.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "common/error.h"
#include "export_test_helpers.h"
#include "readers/export_walk.h"
#include "readers/head_word_list.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "readers/reference_list.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::Entries;
using test::ReadFile;
using test::TempDir;
using Strings = std::vector<std::string>;

// Headwords in case-insensitive order, with records ending in CR LF, in nothing, or holding a long
// run of characters; the first fixture test requires the result to span more than two record
// blocks.
const Entries kFruit = {
    {"apple", "<b>apple</b>\r\n"},
    {"Banana", "a long yellow fruit\r\n"},
    {"cherry", "no line break at the end"},
    {"date", std::string(150, 'd') + "\r\n"},  // a block of its own
    {"elder", "e\r\n"},
};

// An exported entry: a text that does not end with LF gets CR LF before the end mark.
std::string Entry(std::string_view key, std::string_view text) {
  // An empty text needs no break, so an empty record becomes just key CR LF then the end mark;
  // "cr\r" ends in CR, not LF, so it becomes "cr\r\r\n</>\r\n".
  const bool needsBreak = !text.empty() && text.back() != '\n';
  return std::string(key) + "\r\n" + std::string(text) + (needsBreak ? "\r\n" : "") + "</>\r\n";
}

std::string AllEntries(const Entries& entries) {
  // The UTF-8 byte order mark begins every expected export of a UTF-8 or UTF-16 dictionary, even
  // one with no entries.
  std::string text = "\xEF\xBB\xBF";
  for (const auto& [key, record] : entries) text += Entry(key, record);
  return text;
}

// Counts only regular files, so a leftover temporary or partial output beside the dictionary
// changes the result.
std::size_t FileCount(const std::filesystem::path& dir) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) count += entry.is_regular_file();
  return count;
}

class MdxExport : public ::testing::Test {
 protected:
  void SetUp() override {
    MDictWriterOptions options;
    // The style sheet mixes LF, CR LF and a lone CR; the companion export shows each turned into
    // CR LF, with a final CR LF added.
    options.StyleSheet = "1\n<b>\n</b>\r\n2\r<i>\n</i>";
    test::MakeDictionary(m_dir / "fruit.mdx", kFruit, options);
    m_dict.Open(m_dir / "fruit.mdx");
  }
  TempDir m_dir;
  TMdx m_dict;
};

TEST_F(MdxExport, WholeDictionaryWithStyleSheetCompanion) {
  // Ensures the export has to cross record block boundaries.
  ASSERT_GT(m_dict.RecordBlockCount(), 2u);
  std::string notFound;
  // An empty path makes the export fruit.txt, and the style sheet goes to fruit_style.txt beside
  // it.
  m_dict.Export({}, nullptr, notFound, true);  // default: fruit.txt beside the dictionary
  EXPECT_EQ(ReadFile(m_dir / "fruit.txt"), AllEntries(kFruit));
  EXPECT_EQ(ReadFile(m_dir / "fruit_style.txt"), "1\r\n<b>\r\n</b>\r\n2\r\n<i>\r\n</i>\r\n");
  EXPECT_EQ(notFound, "");
  // The entry without a final line break gets one, so its end mark stands on a line of its own.
  EXPECT_NE(ReadFile(m_dir / "fruit.txt").find("no line break at the end\r\n</>\r\n"), std::string::npos);
}

// Every export reads back as source text, whatever its records end with: the same headwords, and
// each entry's text is its record (plus the line break that puts the end mark on its own line).
TEST(MdxExportReadsBack, RecordsOfEveryEnding) {
  struct Case {
    const char* record;
    const char* entry;  // what the source-text reader gives back for it
  };
  // Each record ending is kept as it is: a lone LF gets no extra break, a lone CR does get CR LF,
  // and a record that already ends with "</>" still gets an end mark line of its own.
  const Case cases[] = {
      {"crlf\r\n", "crlf\r\n</>\r\n"},
      {"lf\n", "lf\n</>\r\n"},
      {"none", "none\r\n</>\r\n"},
      {"cr\r", "cr\r\r\n</>\r\n"},
      {"", "</>\r\n"},
      {"two\r\nlines", "two\r\nlines\r\n</>\r\n"},
      {"ends with the mark </>", "ends with the mark </>\r\n</>\r\n"},
  };
  TempDir dir;
  test::Entries entries;
  for (std::size_t i = 0; i < std::size(cases); ++i) entries.push_back({"w" + std::to_string(i), cases[i].record});
  MDictWriterOptions options;
  // Keeps the headwords w0 to w6 in the order of the cases, so index i read back matches case i.
  options.SortKeys = false;
  test::MakeDictionary(dir / "d.mdx", entries, options);
  TMdx dict;
  dict.Open(dir / "d.mdx");
  std::string notFound;
  dict.Export(dir / "d.txt", nullptr, notFound, true);

  TMDictTxt text;
  text.Open(dir / "d.txt");
  // The empty record and the one containing "</>" still read back as exactly one entry each.
  ASSERT_EQ(text.Count(), static_cast<std::int64_t>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text.HeadWords.GetKey(static_cast<std::int64_t>(i)), entries[i].first);
    std::string entry;
    text.GetEntryByIndex(static_cast<std::int64_t>(i), entry);
    EXPECT_EQ(entry, cases[i].entry);
  }
}

TEST_F(MdxExport, ReferenceListIncludeAndExclude) {
  // Matching ignores case: "APPLE" finds "apple" and "banana" finds "Banana"; "zebra" and the
  // empty string match nothing.
  const TReferenceList list(Strings{"APPLE", "banana", "zebra", ""});
  std::string notFound;
  m_dict.Export(m_dir / "inc.txt", &list, notFound, true);
  EXPECT_EQ(ReadFile(m_dir / "inc.txt"),
            "\xEF\xBB\xBF" + Entry("apple", "<b>apple</b>\r\n") + Entry("Banana", "a long yellow fruit\r\n"));
  // Each word not found is reported followed by CR LF, so the empty word shows up as a bare CR LF.
  EXPECT_EQ(notFound, "zebra\r\n\r\n");

  notFound.clear();
  // With the last argument false, the listed words are left out: apple and Banana are dropped and
  // cherry, date and elder are written.
  m_dict.Export(m_dir / "exc.txt", &list, notFound, false);
  EXPECT_EQ(ReadFile(m_dir / "exc.txt"), AllEntries({kFruit.begin() + 2, kFruit.end()}));
  EXPECT_EQ(notFound, "zebra\r\n\r\n");

  const TReferenceList empty;
  notFound.clear();
  // An empty exclusion list leaves out nothing and reports nothing.
  m_dict.Export(m_dir / "all.txt", &empty, notFound, false);
  EXPECT_EQ(ReadFile(m_dir / "all.txt"), AllEntries(kFruit));
  EXPECT_EQ(notFound, "");
}

TEST_F(MdxExport, FilteredAndEmptyTables) {
  std::string notFound;
  // Deleting index 3 before index 0 keeps the first deletion from shifting the second: "date" and
  // then "apple" are removed.
  m_dict.HeadWords.Delete(3);
  m_dict.HeadWords.Delete(0);
  m_dict.Export(m_dir / "some.txt", nullptr, notFound, true);
  EXPECT_EQ(ReadFile(m_dir / "some.txt"), AllEntries({kFruit[1], kFruit[2], kFruit[4]}));
  // A predicate that is always false removes every headword, so the export holds only the byte
  // order mark.
  m_dict.HeadWords.Retain([](std::int64_t) { return false; });
  m_dict.Export(m_dir / "none.txt", nullptr, notFound, true);
  EXPECT_EQ(ReadFile(m_dir / "none.txt"), "\xEF\xBB\xBF");
}

TEST_F(MdxExport, WalkHandsOverRawRecordsAndSkipsBlocksOfLeftOutWords) {
  Strings seen;
  TFoundList found;
  // The walk hands over each record as stored, including its terminating NUL byte, as the expected
  // strings below show.
  WalkRecords(m_dict, nullptr, true, found, [&](const THeadWord& word, std::string_view record) {
    seen.push_back(word.Key + "=" + std::string(record));
  });
  Strings expected;
  for (const auto& [key, record] : kFruit) expected.push_back(key + "=" + record + std::string(1, '\0'));
  EXPECT_EQ(seen, expected);

  // Only "elder" is wanted: the record blocks before its own are not read, so damage there does
  // not matter.
  std::uint64_t pos = static_cast<std::uint64_t>(m_dict.RecordDataPos);
  {
    // Four bytes are overwritten ten bytes into the record data, which is inside the first record
    // block.
    std::fstream file(m_dir / "fruit.mdx", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(pos + 10));
    file.write("\xFF\xFF\xFF\xFF", 4);
  }
  const TReferenceList list(Strings{"elder"});
  seen.clear();
  WalkRecords(m_dict, &list, true, found, [&](const THeadWord& word, std::string_view record) {
    seen.push_back(word.Key + "=" + std::string(record));
  });
  EXPECT_EQ(seen, Strings{"elder=e\r\n" + std::string(1, '\0')});
}

TEST_F(MdxExport, BadTablesGiveClearErrors) {
  // Real positions from the opened table, used to build broken tables that still point into the
  // record data.
  const TEntryPos first = m_dict.HeadWords.GetPos(0);
  const TEntryPos second = m_dict.HeadWords.GetPos(1);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, TEntryPos>> words;
    const char* message;
  };
  // Out-of-order offsets, an offset of 1 << 20 beyond the records, and -5 in the size field.
  const Case cases[] = {
      {"decreasing offsets", {{"b", second}, {"a", first}}, "decrease"},
      {"offset past the records", {{"a", first}, {"z", TEntryPos{1 << 20, -1, 0}}}, "past the last record block"},
      {"negative size", {{"a", TEntryPos{first.Offset, -5, 0}}}, "negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_dict.HeadWords.Clear();
    for (const auto& [key, pos] : c.words) m_dict.HeadWords.AddRecord(key, pos);
    // The output is filled first so the check after the error can prove the failed export did not
    // touch it.
    test::WriteFile(m_dir / "out.txt", "previous");
    std::string notFound;
    try {
      m_dict.Export(m_dir / "out.txt", nullptr, notFound, true);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // A broken table is a Format error that names the dictionary, not the output file.
      EXPECT_EQ(e.Kind(), ErrorKind::Format);
      EXPECT_EQ(e.File(), m_dir / "fruit.mdx");
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    EXPECT_EQ(ReadFile(m_dir / "out.txt"), "previous");
  }
}

TEST_F(MdxExport, CancelAndUnwritableTargetKeepPreviousFiles) {
  test::WriteFile(m_dir / "out.txt", "previous");
  test::WriteFile(m_dir / "out_style.txt", "previous style");
  int calls = 0;
  // The handler sets abort on its first call, so the export is cancelled at the first progress
  // report.
  m_dict.SetProgressHandler([&](void*, int, bool& abort) { abort = ++calls == 1; }, nullptr);
  std::string notFound = "kept";
  try {
    m_dict.Export(m_dir / "out.txt", nullptr, notFound, true);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
  }
  EXPECT_EQ(ReadFile(m_dir / "out.txt"), "previous");
  EXPECT_EQ(ReadFile(m_dir / "out_style.txt"), "previous style");
  EXPECT_EQ(notFound, "kept");
  // Exactly three files means no temporary output was left behind after the cancel.
  EXPECT_EQ(FileCount(m_dir.Path()), 3u);  // fruit.mdx and the two previous files

  m_dict.SetProgressHandler({}, nullptr);
  try {
    m_dict.Export(m_dir / "no" / "such" / "out.txt", nullptr, notFound, true);
    FAIL();
  } catch (const Error& e) {
    // A target inside folders that do not exist is an Io error.
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
  }
  // Exporting onto the dictionary itself is refused, and the dictionary keeps its contents (more
  // than 100 bytes).
  EXPECT_THROW(m_dict.Export(m_dir / "fruit.mdx", nullptr, notFound, true), Error);
  EXPECT_GT(ReadFile(m_dir / "fruit.mdx").size(), 100u);
}

TEST(MdxExportDamage, DamagedRecordBlockIsAClearErrorAndWritesNothing) {
  TempDir dir;
  Entries entries;
  // Forty records of 30 repeated letters each, enough to fill more than four record blocks.
  for (int i = 0; i < 40; ++i) entries.emplace_back("word" + std::to_string(100 + i), std::string(30, 'a' + i % 26) + "\r\n");
  test::MakeDictionary(dir / "d.mdx", entries);
  TMdx probe;
  probe.Open(dir / "d.mdx");
  ASSERT_GT(probe.RecordBlockCount(), 4u);
  // Spoil the payload of the third record block (just after its 8-byte envelope).
  std::uint64_t pos = static_cast<std::uint64_t>(probe.RecordDataPos);
  // Adding the compressed sizes of blocks 0 and 1 gives the start of block 2, the third block; the
  // error message counts from zero.
  for (std::size_t b = 0; b < 2; ++b) pos += probe.RecordBlocks[b].CompressedSize;
  probe.Clear();
  {
    std::fstream file(dir / "d.mdx", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(pos + 10));
    file.write("\xFF\xFF\xFF\xFF", 4);
  }
  TMdx dict;
  dict.Open(dir / "d.mdx");  // the cache is stale: the keys are read again, and they are fine
  std::string notFound;
  try {
    dict.Export(dir / "out.txt", nullptr, notFound, true);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Format);
    EXPECT_EQ(e.File(), dir / "d.mdx");
    EXPECT_NE(e.Message().find("record block 2"), std::string::npos) << e.Message();
  }
  // A damaged block leaves neither the output nor any other file beside d.mdx.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(MdxExportEncodings, Utf16DictionaryExportsAsUtf8WithMarkAndEightBitWithout) {
  TempDir dir;
  MDictWriterOptions utf16;
  utf16.Encoding = "UTF-16";
  // Keys are given as UTF-8; the UTF-16 dictionary exports them as UTF-8 again, after the byte
  // order mark.
  test::MakeDictionary(dir / "u.mdx", {{"caf\xC3\xA9", "x\r\n"}, {"\xE6\x97\xA5", "y\r\n"}}, utf16);
  TMdx dict;
  dict.Open(dir / "u.mdx");
  std::string notFound;
  dict.Export(dir / "u.txt", nullptr, notFound, true);
  EXPECT_EQ(ReadFile(dir / "u.txt"), "\xEF\xBB\xBF" + Entry("caf\xC3\xA9", "x\r\n") + Entry("\xE6\x97\xA5", "y\r\n"));

  MDictWriterOptions gbk;
  gbk.Encoding = "GBK";
  // A GBK key comes back as the same bytes, with no byte order mark.
  test::MakeDictionary(dir / "g.mdx", {{"\xB0\xA1", "z\r\n"}}, gbk);
  TMdx eight;
  eight.Open(dir / "g.mdx");
  eight.Export(dir / "g.txt", nullptr, notFound, true);
  EXPECT_EQ(ReadFile(dir / "g.txt"), Entry("\xB0\xA1", "z\r\n"));

  MDictWriterOptions lower;
  lower.Encoding = "utf-8";  // not "UTF-8" exactly: no mark
  test::MakeDictionary(dir / "l.mdx", {{"a", "b\r\n"}}, lower);
  TMdx low;
  low.Open(dir / "l.mdx");
  low.Export(dir / "l.txt", nullptr, notFound, true);
  EXPECT_EQ(ReadFile(dir / "l.txt"), Entry("a", "b\r\n"));
}

TEST(HeadWordList, KeysWithCrLfNoMark) {
  TempDir dir;
  THeadWords table;
  table.SetCapacity(4);
  // Each key is written followed by CR LF, and the list adds no mark of its own; here the first
  // key's own bytes form the mark, and the empty key gives an empty line.
  table.AddRecord("\xEF\xBB\xBFz", {});
  table.AddRecord("a b", {});
  table.AddRecord("", {});
  ExportHeadWordList(table, dir / "list.txt");
  EXPECT_EQ(ReadFile(dir / "list.txt"), "\xEF\xBB\xBFz\r\na b\r\n\r\n");
  table.Delete(0);
  // After the first key is deleted, the rewritten list starts without the mark, showing the mark
  // came only from that key.
  ExportHeadWordList(table, dir / "list.txt");
  EXPECT_EQ(ReadFile(dir / "list.txt"), "a b\r\n\r\n");
}

}  // namespace
}  // namespace lexiscribe
