// A source text is read by one set of rules wherever it is read: opened as a dictionary (headwords,
// show, export) or packed. Once the dictionary reader dropped an entry without its end line, took
// "</>" or an empty line as a headword and held a line of any length in memory (a 2 GB line of zero
// bytes grew the process to 6 GB), while pack refused the same texts. The combine, too, read by
// rules of its own: it took blank lines between entries and a doubled "</>", writing a headword "</>";
// and a line of blanks after an end line became a headword of blanks that swallowed the next entry.

#include <string>

#include <gtest/gtest.h>

#include "combining/combine_inputs.h"
#include "common/error.h"
#include "common/line_reader.h"
#include "readers/mdict_pack.h"
#include "readers/mdict_txt.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(SourceTextRules, ReaderAndPackRefuseTheSameTextsWithTheSameWords) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"entry without end line at the end", "a\r\nx\r\n</>\r\nb\r\ny\r\n",
       "line 4: the entry \"b\" has no end line \"</>\""},
      {"end line as headword", "a\r\n</>\r\n</>\r\nb\r\n</>\r\n",
       "line 3: an end line \"</>\" stands where a headword is expected"},
      {"empty headword", "a\r\n</>\r\n\r\nx\r\n</>\r\n",
       "line 3: the headword is empty (a blank line after an end line \"</>\"?)"},
      {"headword of blanks", "a\r\nx\r\n</>\r\n \t \r\nb\r\ny\r\n</>\r\n",
       "line 4: the headword is blanks only (a blank line after an end line \"</>\"?)"},
      {"blank lines between entries", "a\r\nx\r\n</>\r\n\r\n\r\nb\r\ny\r\n</>\r\n",
       "line 4: the headword is empty (a blank line after an end line \"</>\"?)"},
      {"headword longer than 65,535 bytes", "a\r\n</>\r\n" + std::string(70000, 'h') + "\r\nx\r\n</>\r\n",
       "line 3: the headword is longer than 65535 bytes, the most a headword can have"},
      {"a first line of zero bytes", std::string(1 << 20, '\0') + "\r\nx\r\n</>\r\n",
       "line 1: the headword is longer than 65535 bytes, the most a headword can have"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "d.txt", c.text);
    std::string packed;
    try {
      PackSourceText(dir / "d.txt", dir / "d.mdx", {});
      ADD_FAILURE() << "pack took it";
    } catch (const Error& e) {
      packed = e.what();
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(e.File(), dir / "d.txt");
    }
    TMDictTxt reader;
    try {
      reader.Open(dir / "d.txt");
      ADD_FAILURE() << "the reader took it";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Format);
      EXPECT_EQ(e.what(), packed);
    }
    EXPECT_EQ(reader.Count(), 0);
    try {
      CheckCombineInputs({TCombineSource{dir / "d.txt"}, TCombineSource{dir / "d.txt"}});
      ADD_FAILURE() << "the combine took it";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), packed);
    }
  }
}

// Blanks after the last entry end the text, in every reader.
TEST(SourceTextRules, BlankLinesAfterTheLastEntryAreFine) {
  TempDir dir;
  WriteFile(dir / "d.txt", "a\r\nx\r\n</>\r\n\r\n \t\r\n\r\n");
  TMDictTxt reader;
  reader.Open(dir / "d.txt");
  EXPECT_EQ(reader.Count(), 1);
  PackSourceText(dir / "d.txt", dir / "d.mdx", {});
  CheckCombineInputs({TCombineSource{dir / "d.txt"}});
}

// Lines far longer than any buffer are read in pieces, never held whole, and positions stay exact;
// an end line padded with megabytes of blanks is still an end line.
TEST(SourceTextRules, LongLinesAreReadInBoundedPieces) {
  TempDir dir;
  const std::string longLine(1000, 'x');
  WriteFile(dir / "l.txt", "ab\r\n" + longLine + "\r\ncd");
  LineReader reader(dir / "l.txt", 16);
  std::string_view line;
  std::size_t breakLength = 0;
  std::string pieces;
  std::size_t largest = 0;
  const auto sink = [&](std::string_view piece) {
    pieces.append(piece);
    largest = std::max(largest, piece.size());
  };
  ASSERT_TRUE(reader.Next(line, breakLength, 8, sink));
  EXPECT_EQ(line, "ab");
  EXPECT_FALSE(reader.WasLong());
  ASSERT_TRUE(reader.Next(line, breakLength, 8, sink));
  EXPECT_TRUE(reader.WasLong());
  EXPECT_EQ(line, "");
  EXPECT_EQ(pieces, longLine);
  EXPECT_LE(largest, 32u);  // never more than the buffer holds
  EXPECT_EQ(reader.LineStart(), 4u);
  EXPECT_EQ(reader.Position(), 1006u);
  ASSERT_TRUE(reader.Next(line, breakLength, 8, sink));
  EXPECT_EQ(line, "cd");
  EXPECT_FALSE(reader.Next(line, breakLength, 8, sink));

  const std::string body(3 << 20, 'b');
  const std::string paddedEnd = std::string(2 << 20, ' ') + "</>" + std::string(2 << 20, '\t');
  WriteFile(dir / "d.txt", "a\r\n" + body + "\r\n" + paddedEnd + "\r\nc\r\nx\r\n</>\r\n");
  TMDictTxt text;
  text.Open(dir / "d.txt");
  ASSERT_EQ(text.Count(), 2);
  EXPECT_EQ(text.HeadWords.GetKey(1), "c");
  std::string entry;
  text.GetEntryByIndex(0, entry);
  EXPECT_EQ(entry.size(), body.size() + 2 + paddedEnd.size() + 2);
}

// Only regular files are read: a device or FIFO could hold a text that never ends.
TEST(SourceTextRules, OnlyRegularFilesAreRead) {
  TempDir dir;
  for (const char* name : {"/dev/zero", "/dev/null"}) {
    SCOPED_TRACE(name);
    TMDictTxt reader;
    try {
      reader.Open(name);
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Io);
      EXPECT_NE(e.Message().find("not a regular file"), std::string::npos) << e.what();
    }
    EXPECT_THROW(PackSourceText(name, dir / "o.mdx", {}), Error);
  }
}

}  // namespace
}  // namespace lexiscribe
