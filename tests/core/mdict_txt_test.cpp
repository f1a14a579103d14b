/*
 * Tests TMDictTxt, which indexes an MDict source text where each entry is a headword line, body
 * lines and an end line "</>", and the LineReader it reads with. Each test writes a text into a
 * TempDir, opens it and compares the head-word table (key, byte offset, byte size) or the entries
 * it returns. The tests also reopen a text through its cache with LoadFile followed by
 * LoadHeadWords, rewrite a text behind an open reader, and export whole or through a
 * TReferenceList. Failures are checked by ErrorKind and by the file they name, and after a failed
 * export nothing new may stay in the directory.
 */
#include "readers/mdict_txt.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/line_reader.h"
#include "common/text.h"
#include "readers/reference_list.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using Strings = std::vector<std::string>;

// A head-word row as plain values so whole tables can be compared with EXPECT_EQ; in every
// expected table the last entry has size -1.
struct Word {
  std::string key;
  std::int64_t offset;
  std::int64_t size;
  friend bool operator==(const Word&, const Word&) = default;
};

// Copies the table by index from 0 to Count() - 1 through HeadWords.GetWord, keeping only key,
// offset and size.
std::vector<Word> Table(const TMDictTxt& dict) {
  std::vector<Word> words;
  for (std::int64_t i = 0; i < dict.Count(); ++i) {
    const THeadWord w = dict.HeadWords.GetWord(i);
    words.push_back({w.Key, w.Offset, w.Size});
  }
  return words;
}

// Lets gtest print a Word when a table comparison fails.
void PrintTo(const Word& w, std::ostream* os) { *os << "{" << w.key << ", " << w.offset << ", " << w.size << "}"; }

// Three entries after the 3-byte UTF-8 mark. Offsets: "apple" starts at 3 and takes 7 + 10 + 5 =
// 22 bytes, so "banana" starts at 25 and takes 8 + 3 + 5 = 16, so "cherry" starts at 41 and, being
// last, has size -1.
const std::string kThree = "\xEF\xBB\xBF" "apple\r\n<b>a</b>\r\n</>\r\nbanana\r\nb\r\n</>\r\ncherry\r\nc\r\n</>\r\n";

TEST(TMDictTxt, IndexesTextsOfEveryShape) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Word> words;
    std::string encoding;
  };
  // Sizes count from the headword line through the end line's break, e.g. "a\r\nx\r\n \t</> \r\n"
  // is 3 + 3 + 8 = 14. Blanks around "</>" still make an end line, but "</> b" is body text. In
  // "mixed breaks", "a" starts after the mark at 3 and takes 2 + 3 + 4 = 9, so "b" starts at 12.
  const Case cases[] = {
      {"three entries with the mark", kThree, {{"apple", 3, 22}, {"banana", 25, 16}, {"cherry", 41, -1}}, "UTF-8"},
      {"no mark", "a\r\nx\r\n</>\r\nb\r\ny\r\n</>\r\n", {{"a", 0, 11}, {"b", 11, -1}}, ""},
      {"end line with blanks", "a\r\nx\r\n \t</> \r\nb\r\n</> b\r\n</>\r\n", {{"a", 0, 14}, {"b", 14, -1}}, ""},
      {"headword keeps its spaces", "  a b \r\nx\r\n</>\r\n", {{"  a b ", 0, -1}}, ""},
      {"blank lines after the last end line", "a\r\nx\r\n</>\r\nb\r\ny\r\n</>\r\n\r\n \r\n", {{"a", 0, 11}, {"b", 11, -1}}, ""},
      {"LF only", "a\nx\n</>\nb\ny\n</>\n", {{"a", 0, 8}, {"b", 8, -1}}, ""},
      {"lone CR", "a\rx\r</>\rb\ry\r</>\r", {{"a", 0, 8}, {"b", 8, -1}}, ""},
      {"mixed breaks", "\xEF\xBB\xBF" "a\nx\r\n</>\rb\r\n</>", {{"a", 3, 9}, {"b", 12, -1}}, "UTF-8"},
      {"empty text", "", {}, ""},
      {"only the mark", "\xEF\xBB\xBF", {}, "UTF-8"},
      {"no end line", "a\r\nx\r\n", {}, ""},
  };
  // Empty headwords, "</>" as a headword and text after the last end line are refused as pack refuses
  // them (source_text_rules_test.cpp).
  TempDir dir;
  // One TempDir is shared and dict.txt is rewritten for each case, so every case reads only its
  // own text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "dict.txt", c.text);
    TMDictTxt dict;
    // A text without entries is no dictionary: opening it is an error, never an empty success.
    try {
      dict.Open(dir / "dict.txt");
      // Reaching this point means Open succeeded, which only the cases with expected words may do.
      EXPECT_FALSE(c.words.empty());
    } catch (const Error& e) {
      // Only the cases with no words may throw, and then it must be a Format error naming the
      // text.
      EXPECT_TRUE(c.words.empty()) << e.what();
      EXPECT_EQ(e.Kind(), ErrorKind::Format);
      EXPECT_EQ(e.File(), dir / "dict.txt");
    }
    // Also runs after a failed Open, so a refused text must leave the table empty.
    EXPECT_EQ(Table(dict), c.words);
    // A text that ends inside an entry is refused before any cache is written: nothing to reopen.
    if (c.text.find("</>") == std::string::npos && !WithoutUtf8Mark(c.text).empty()) continue;
    // The empty text and the mark alone are not skipped, so their encoding and reopen checks still
    // run against an empty table, with "UTF-8" for the mark.
    EXPECT_EQ(dict.GetEncoding(), c.encoding);
    EXPECT_EQ(dict.HeadWords.Encoding, c.encoding);
    // Opening again takes the cache as it is and gives the same table and encoding.
    TMDictTxt again;
    // The reopen is split: LoadFile first, then LoadHeadWords builds the table that is compared.
    EXPECT_FALSE(again.LoadFile(dir / "dict.txt"));
    again.LoadHeadWords();
    EXPECT_EQ(Table(again), c.words);
    EXPECT_EQ(again.GetEncoding(), c.encoding);
  }
}

TEST(TMDictTxt, GetEntryGivesTheBodyAndEndLine) {
  struct Case {
    std::string text;
    Strings entries;
  };
  // Each entry runs from the body through the end line and its own break. The last entry of the
  // second text has no final break, so it ends with "</>". In the third text "b" has no body, so
  // its entry is just "</>\r\n".
  const Case cases[] = {
      {kThree, {"<b>a</b>\r\n</>\r\n", "b\r\n</>\r\n", "c\r\n</>\r\n"}},
      {"a\nx\n</>\nb\ny\n</>", {"x\n</>\n", "y\n</>"}},
      {"a\rx\r</>\rb\r\n</>\r\n", {"x\r</>\r", "</>\r\n"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir / "d.txt", c.text);
    TMDictTxt dict;
    dict.Open(dir / "d.txt");
    Strings entries;
    for (std::int64_t i = 0; i < dict.Count(); ++i) {
      std::string text;
      dict.GetEntryByIndex(i, text);
      entries.push_back(text);
    }
    EXPECT_EQ(entries, c.entries);
  }
  // d.txt still holds the last case, so "b" gives its empty-bodied entry.
  TMDictTxt dict;
  dict.Open(dir / "d.txt");
  std::string text;
  dict.GetEntryByKey("b", text);
  EXPECT_EQ(text, "</>\r\n");
  // Both an unknown key and index 5 (only two entries exist) must throw.
  EXPECT_THROW(dict.GetEntryByKey("zzz", text), Error);
  EXPECT_THROW(dict.GetEntryByIndex(5, text), Error);
}

TEST(TMDictTxt, ChangedTextIsReindexedAndStaleOffsetsGiveClearErrors) {
  TempDir dir;
  WriteFile(dir / "d.txt", kThree);
  TMDictTxt dict;
  dict.Open(dir / "d.txt");
  // The text shrinks behind the reader's back: an entry past the new end is an error, one cut short
  // gives what exists.
  WriteFile(dir / "d.txt", "\xEF\xBB\xBF" "apple\r\n<b>a</b>\r\n</>\r\nbana");
  std::string text;
  try {
    // The rewritten text is 3 + 22 + 4 = 29 bytes, and "cherry" was indexed at 41, past the new
    // end.
    dict.GetEntryByIndex(2, text);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Format);
    EXPECT_EQ(e.File(), dir / "d.txt");
  }
  // "banana" was indexed at 25, where the rewritten text has only "bana" left, with no break to
  // end the headword line.
  dict.GetEntryByIndex(1, text);
  EXPECT_EQ(text, "bana");  // no line break left: all of the bytes
  // The mark is gone and a new entry came: the next LoadHeadWords rebuilds and forgets "UTF-8".
  WriteFile(dir / "d.txt", "pear\r\np\r\n</>\r\n");
  dict.LoadHeadWords();
  // The old three-row table and the old "UTF-8" must not survive the rebuild.
  EXPECT_EQ(Table(dict), (std::vector<Word>{{"pear", 0, -1}}));
  EXPECT_EQ(dict.GetEncoding(), "");
}

TEST(TMDictTxt, ReopeningAnotherTextForgetsTheEncoding) {
  TempDir dir;
  WriteFile(dir / "a.txt", kThree);
  WriteFile(dir / "b.txt", "x\r\ny\r\n</>\r\n");
  TMDictTxt dict;
  dict.Open(dir / "a.txt");
  EXPECT_EQ(dict.GetEncoding(), "UTF-8");
  // A second Open on the same object must drop the first text's encoding, not only its table.
  dict.Open(dir / "b.txt");
  EXPECT_EQ(dict.GetEncoding(), "");
  std::string notFound;
  dict.Export(dir / "out.txt", nullptr, notFound, true);
  // With no mark the export writes the text back byte for byte, with no mark added.
  EXPECT_EQ(ReadFile(dir / "out.txt"), "x\r\ny\r\n</>\r\n");
}

TEST(TMDictTxt, MissingTextIsAnIoErrorNamingIt) {
  TMDictTxt dict;
  try {
    dict.Open("/nonexistent/dict.txt");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
    EXPECT_EQ(e.File(), "/nonexistent/dict.txt");
  }
}

TEST(TMDictTxt, ExportWholeAndThroughAReferenceList) {
  TempDir dir;
  WriteFile(dir / "d.txt", kThree);
  TMDictTxt dict;
  dict.Open(dir / "d.txt");

  std::string notFound;
  dict.Export(dir / "all.txt", nullptr, notFound, true);
  // With no list the export reproduces the source exactly, mark included.
  EXPECT_EQ(ReadFile(dir / "all.txt"), kThree);
  EXPECT_EQ(notFound, "");

  // "APPLE" and "Cherry" match "apple" and "cherry" regardless of case; "zebra" matches nothing.
  const TReferenceList list(Strings{"APPLE", "zebra", "Cherry"});
  dict.Export(dir / "inc.txt", &list, notFound, true);
  EXPECT_EQ(ReadFile(dir / "inc.txt"),
            "\xEF\xBB\xBF" "apple\r\n<b>a</b>\r\n</>\r\ncherry\r\nc\r\n</>\r\n");
  // Listed names that match nothing are reported in notFound, one per line, each ending in CRLF.
  EXPECT_EQ(notFound, "zebra\r\n");

  // Cleared so the check below sees only what this export reports.
  notFound.clear();
  dict.Export(dir / "exc.txt", &list, notFound, false);
  // With false the list excludes: only the unlisted "banana" is written, still after the mark.
  EXPECT_EQ(ReadFile(dir / "exc.txt"), "\xEF\xBB\xBF" "banana\r\nb\r\n</>\r\n");
  EXPECT_EQ(notFound, "zebra\r\n");

  // A table filtered by deleting positions exports only what remains.
  dict.HeadWords.Delete(1);
  dict.Export(dir / "filtered.txt", nullptr, notFound, true);
  EXPECT_EQ(ReadFile(dir / "filtered.txt"),
            "\xEF\xBB\xBF" "apple\r\n<b>a</b>\r\n</>\r\ncherry\r\nc\r\n</>\r\n");
}

TEST(TMDictTxt, ExportErrorsKeepThePreviousOutput) {
  TempDir dir;
  WriteFile(dir / "d.txt", kThree);
  TMDictTxt dict;
  dict.Open(dir / "d.txt");
  std::string notFound;
  // An empty path and a path in a missing directory are both refused.
  EXPECT_THROW(dict.Export({}, nullptr, notFound, true), Error);
  EXPECT_THROW(dict.Export(dir / "missing" / "out.txt", nullptr, notFound, true), Error);

  WriteFile(dir / "out.txt", "previous");
  // The handler sets abort on its first call, so the export cancels.
  dict.SetProgressHandler([](void*, int, bool& abort) { abort = true; }, nullptr);
  try {
    dict.Export(dir / "out.txt", nullptr, notFound, true);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
  }
  EXPECT_EQ(ReadFile(dir / "out.txt"), "previous");
  // Only d.txt and out.txt may remain, so a cancelled or refused export leaves no scratch file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(LineReader, LinesAndPositionsAcrossBufferEdges) {
  TempDir dir;
  // Small buffers put every break, CR LF pairs included, on a buffer edge somewhere.
  const std::string text = "ab\r\ncdefghijkl\rm\n\r\n" + std::string(100, 'x') + "\r\nlast";
  WriteFile(dir / "t.txt", text);
  // Buffers from 16 to 20 move each break onto a buffer edge; all of them are shorter than the
  // 100-character line, which must still come back whole.
  for (std::size_t buffer : {16, 17, 18, 19, 20, 64, 4096}) {
    LineReader reader(dir / "t.txt", buffer);
    Strings lines;
    std::vector<std::uint64_t> starts;
    std::string_view line;
    while (reader.Next(line)) {
      lines.emplace_back(line);
      starts.push_back(reader.LineStart());
    }
    EXPECT_EQ(lines, (Strings{"ab", "cdefghijkl", "m", "", std::string(100, 'x'), "last"})) << buffer;
    EXPECT_EQ(starts, (std::vector<std::uint64_t>{0, 4, 15, 17, 19, 121})) << buffer;
    EXPECT_EQ(reader.Position(), text.size());
  }
}

}  // namespace
}  // namespace lexiscribe
