/*
 * Checks that a source text packs into an .mdx and a resource folder packs into an .mdd. Each test
 * writes its input into a temporary folder and calls PackSourceText or PackResourceFolder. It then
 * reads the result back through the layout parser, a TMdx export or a TMdd reader, and compares
 * keys and bytes. The refusal tests check the Error kind, the file named and the exact message.
 * They also check that an existing target is left as it was and that no stray file appears.
 */
#include "readers/mdict_pack.h"

#include <map>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/error.h"
#include "mdict_layout.h"
#include "readers/mdd.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::ParseMDictLayout;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// (key, record without terminator) of a written .mdx, in file order.
Pairs Entries(const std::filesystem::path& mdx) {
  const test::MDictLayout layout = ParseMDictLayout(ReadFile(mdx), false);
  Pairs out;
  for (std::size_t i = 0; i < layout.Keys.size(); ++i) {
    // Every record must end in a NUL; it is dropped so that each pair holds the body exactly as
    // the source text gave it.
    std::string record = layout.Record(i);
    EXPECT_EQ(record.back(), '\0');
    record.pop_back();
    out.emplace_back(layout.Keys[i], record);
  }
  return out;
}

// A named source text and the (key, body) pairs its .mdx must hold, listed in file order.
struct LayoutCase {
  const char* Name;
  std::string Text;
  Pairs Expected;
};

// Lets gtest print a failing case by its name instead of dumping the raw bytes of its text.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.Name; }

class PackSourceLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Default options sort the keys, so Expected is in key order, not text order: the text "b … a"
// comes out as a, then b.
TEST_P(PackSourceLayoutTest, RecordsAreTheBodiesExactlyAsInTheText) {
  TempDir dir;
  WriteFile(dir / "s.txt", GetParam().Text);
  PackSourceText(dir / "s.txt", dir / "s.mdx", {});
  EXPECT_EQ(Entries(dir / "s.mdx"), GetParam().Expected);
}

// The case name becomes the test-name suffix, so each Name must be unique and usable as a gtest
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackSourceLayoutTest,
    ::testing::Values(
        LayoutCase{"BomIsNotPartOfTheFirstHeadword", "\xEF\xBB\xBFone\r\n<b>1</b>\r\n</>\r\ntwo\r\n2\r\n</>\r\n",
                   {{"one", "<b>1</b>\r\n"}, {"two", "2\r\n"}}},
        LayoutCase{"LoneLfBreaksAreKeptInTheBody", "b\nline 1\nline 2\n</>\na\r\nx\n</>", {{"a", "x\n"}, {"b", "line 1\nline 2\n"}}},
        LayoutCase{"EndLineMayCarrySpacesAndControlCharacters", "w\r\nbody\r\n \t</> \x01\r\nv\r\n</>\r\n",
                   {{"v", ""}, {"w", "body\r\n"}}},
        LayoutCase{"EndMarkWithTextIsBody", "w\r\n</> x\r\n<p></></p>\r\n</>\r\n", {{"w", "</> x\r\n<p></></p>\r\n"}}},
        LayoutCase{"HeadwordKeepsItsSpaces", "  lead and trail  \r\nb\r\n</>\r\n", {{"  lead and trail  ", "b\r\n"}}},
        LayoutCase{"BlankLinesAfterTheLastEntryAreIgnored", "w\r\nb\r\n</>\r\n\r\n  \r\n", {{"w", "b\r\n"}}},
        LayoutCase{"BodyOfBlankLinesStays", "w\r\n\r\n\r\n</>\r\n", {{"w", "\r\n\r\n"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A named bad source text and the whole message expected, with its "line N:" prefix where there is
// one.
struct BadCase {
  const char* Name;
  std::string Text;
  std::string Message;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.Name; }

class PackSourceErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(PackSourceErrorTest, BadTextIsRefusedNamingTheFileAndLineAndKeepsThePreviousOutput) {
  TempDir dir;
  WriteFile(dir / "s.txt", GetParam().Text);
  // The target is pre-filled so the test can show that a refused pack leaves it untouched rather
  // than truncated.
  WriteFile(dir / "s.mdx", "previous");
  try {
    PackSourceText(dir / "s.txt", dir / "s.mdx", {});
    FAIL() << "accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Format);
    EXPECT_EQ(e.File(), dir / "s.txt");
    EXPECT_EQ(e.Message(), GetParam().Message);
  }
  EXPECT_EQ(ReadFile(dir / "s.mdx"), "previous");
  // Only s.txt and s.mdx may remain, so a refused pack must leave no temporary or partial file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackSourceErrorTest,
    ::testing::Values(
        BadCase{"NoEndLine", "a\r\n1\r\n</>\r\nb\r\n2\r\n", "line 4: the entry \"b\" has no end line \"</>\""},
        BadCase{"EndMarkOnTheBodyLine", "a\r\n<i>1</i></>\r\n", "line 1: the entry \"a\" has no end line \"</>\""},
        BadCase{"EmptyHeadword", "a\r\n1\r\n</>\r\n\r\nb\r\n</>\r\n",
                "line 4: the headword is empty (a blank line after an end line \"</>\"?)"},
        BadCase{"EndLineForAHeadword", "a\r\n</>\r\n</>\r\n",
                "line 3: an end line \"</>\" stands where a headword is expected"},
        BadCase{"NoEntries", "\xEF\xBB\xBF\r\n", "the source text holds no entry"},
        BadCase{"EmptyFile", "", "the source text holds no entry"}),
    [](const auto& info) { return std::string(info.param.Name); });

// An Io error names whichever file failed. A missing source names the source, and a target in the
// nonexistent folder "no" names the target.
TEST(PackSourceTest, MissingSourceAndUnwritableTargetAreIoErrorsNamingTheFile) {
  TempDir dir;
  try {
    PackSourceText(dir / "none.txt", dir / "o.mdx", {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
    EXPECT_EQ(e.File(), dir / "none.txt");
  }
  WriteFile(dir / "s.txt", "a\r\nb\r\n</>\r\n");
  try {
    PackSourceText(dir / "s.txt", dir / "no" / "o.mdx", {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
    EXPECT_EQ(e.File(), dir / "no" / "o.mdx");
  }
}

TEST(PackSourceTest, ByteOrderMarkWithAnEightBitEncodingIsRefused) {
  TempDir dir;
  WriteFile(dir / "s.txt", "\xEF\xBB\xBF" "a\r\nb\r\n</>\r\n");
  MDictWriterOptions options;
  options.Encoding = "GBK";
  EXPECT_THROW(PackSourceText(dir / "s.txt", dir / "s.mdx", options), Error);
  // Once the BOM is gone, GBK bytes pass into the key and record unchanged, with no conversion.
  WriteFile(dir / "s.txt", "\xC4\xE3\r\n\xBA\xC3\r\n</>\r\n");  // GBK bytes stored as they are
  PackSourceText(dir / "s.txt", dir / "s.mdx", options);
  EXPECT_EQ(Entries(dir / "s.mdx"), (Pairs{{"\xC4\xE3", "\xBA\xC3\r\n"}}));
}

// A text in sorted order, with a BOM: pack, then export, gives the same bytes, in every encoding
// and block layout.
TEST(PackSourceTest, SortedTextRoundTripsThroughExportByteForByte) {
  TempDir dir;
  std::string text = "\xEF\xBB\xBF";
  // Keys word10000..word10399 all have the same width, so text order is already sorted order.
  // Every ninth key carries a space and a CJK character, and bodies vary from 0 to 48 x's.
  for (int i = 0; i < 400; ++i) {
    text += "word" + std::to_string(10000 + i) + (i % 9 == 0 ? " \xE4\xB8\xAD" : "") + "\r\n";
    text += "<div class=\"e\"><b>" + std::to_string(i) + "</b> " + std::string(i % 17 * 3, 'x') + "</div>\r\n";
    if (i % 4 == 0) text += "<p>caf\xC3\xA9</p>\r\n";
    text += "</>\r\n";
  }
  WriteFile(dir / "s.txt", text);
  for (const char* encoding : {"UTF-8", "UTF-16"}) {
    for (const BlockCompression compression : {BlockCompression::Zlib, BlockCompression::Stored}) {
      SCOPED_TRACE(std::string(encoding) + (compression == BlockCompression::Zlib ? " zlib" : " stored"));
      MDictWriterOptions options;
      options.Encoding = encoding;
      options.Compression = compression;
      // Block sizes this small spread the records and keys over many blocks, so the block
      // splitting of both sections is exercised.
      options.RecordBlockSize = 300;
      options.KeyBlockSize = 100;
      PackSourceText(dir / "s.txt", dir / "s.mdx", options);
      TMdx reader(dir / "s.mdx");
      std::string notFound;
      reader.Export(dir / "back.txt", nullptr, notFound, true);
      // EXPECT_TRUE on == keeps a failure from printing both texts of 400 entries each.
      EXPECT_TRUE(ReadFile(dir / "back.txt") == text);
    }
  }
}

TEST(PackSourceTest, KeepOrderWritesTheEntriesAsTheTextHasThem) {
  TempDir dir;
  // With SortKeys off, "b", "A", "a" stay in this order; a sorted pack would reorder them.
  WriteFile(dir / "s.txt", "b\r\n1\r\n</>\r\nA\r\n2\r\n</>\r\na\r\n3\r\n</>\r\n");
  MDictWriterOptions options;
  options.SortKeys = false;
  PackSourceText(dir / "s.txt", dir / "s.mdx", options);
  EXPECT_EQ(Entries(dir / "s.mdx"), (Pairs{{"b", "1\r\n"}, {"A", "2\r\n"}, {"a", "3\r\n"}}));
}

TEST(PackResourceFolderTest, EveryFileBelowTheFolderComesBackWhole) {
  TempDir dir;
  const auto res = dir / "res";
  std::filesystem::create_directories(res / "img" / "sub");
  WriteFile(res / "style.css", "body { color: black }\n");
  WriteFile(res / "img" / "Logo.PNG", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  WriteFile(res / "img" / "sub" / "\xE5\x9B\xBE.gif", "GIF89a");
  WriteFile(res / "empty.txt", "");
  // The output path lies inside the packed folder, and its earlier copy must not become a
  // resource.
  WriteFile(res / "out.mdd", "an earlier output inside the folder is left out");
  PackResourceFolder(res, res / "out.mdd", {});

  TMdd reader(res / "out.mdd");
  std::vector<std::pair<std::string, std::string>> got;
  for (std::int64_t i = 0; i < reader.Count(); ++i) {
    std::string bytes;
    reader.GetEntryByIndex(i, bytes);
    got.emplace_back(std::string(reader.HeadWords.GetKey(i)), bytes);
  }
  // Keys use "\\" between folders with no leading separator, keep the name's letter case and come
  // in sorted order. An empty file is kept as an empty record.
  EXPECT_EQ(got, (Pairs{{"empty.txt", ""},
                        {"img\\Logo.PNG", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
                        {"img\\sub\\\xE5\x9B\xBE.gif", "GIF89a"},
                        {"style.css", "body { color: black }\n"}}));
}

TEST(PackResourceFolderTest, MissingOrEmptyFolderIsRefused) {
  TempDir dir;
  EXPECT_THROW(PackResourceFolder(dir / "none", dir / "o.mdd", {}), Error);
  // A folder holding only an empty subfolder is refused as empty: subfolders alone are not files.
  std::filesystem::create_directories(dir / "empty" / "sub");
  try {
    PackResourceFolder(dir / "empty", dir / "o.mdd", {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), "the folder holds no file");
    EXPECT_EQ(e.File(), dir / "empty");
  }
  // Neither refusal may create the target.
  EXPECT_FALSE(std::filesystem::exists(dir / "o.mdd"));
}

// Names that no .mdd can hold, or that an export would refuse, are all reported, each with its file,
// and nothing is written. (Once "back\slash.css" and "back/slash.css" both became the key
// "\back\slash.css", the second silently unreachable, and one name not UTF-8 aborted the whole
// folder with one message.)
TEST(PackResourceFolderTest, NamesThatCannotBePackedAreAllRefused) {
  TempDir dir;
  const auto res = dir / "res";
  std::filesystem::create_directories(res / "back");
  WriteFile(res / "good.css", "b{}");
  WriteFile(res / "back" / "slash.css", "1");
  // This single file name holds a backslash; as the comment above says, it collides with the real
  // folder file back/slash.css.
  WriteFile(res / "back\\slash.css", "2");
  WriteFile(res / "..\\..\\x", "up");
  WriteFile(res / "\\abs.css", "abs");
  WriteFile(res / "C:drive.css", "drive");
  WriteFile(res / "line\nbreak.css", "nl");
  WriteFile(res / "\xFF\xFEnot-utf8.css", "bytes");
  const std::pair<std::filesystem::path, std::string> expected[] = {
      {res / "..\\..\\x", "the name has a \"..\" component, which would leave the target folder; an export would refuse it"},
      {res / "C:drive.css", "the name names a drive, which would leave the target folder; an export would refuse it"},
      {res / "\\abs.css", "the name has an absolute path, which would leave the target folder; an export would refuse it"},
      {res / "\xFF\xFEnot-utf8.css", "the name is not UTF-8 text, which an .mdd needs for its names"},
      {res / "line\nbreak.css", "the name holds a line break"},
  };
  try {
    // Hidden files asked for: "..\..\x" starts with a dot.
    PackResourceFolder(res, dir / "out.mdd", {}, {}, nullptr, {}, true);
    FAIL() << "packed";
  } catch (const TPackRefusedError& e) {
    // Six items: the five names in expected, plus one of the two colliding files.
    EXPECT_EQ(e.Message(), "6 files cannot be packed under their names; nothing was written");
    EXPECT_EQ(e.File(), res);
    std::map<std::filesystem::path, std::string> got;
    for (const TSkippedItem& item : e.Items()) got[item.Path] = item.Reason;
    for (const auto& [path, reason] : expected) EXPECT_EQ(got[path], reason) << path;
    // The two files of one key: whichever came second is named, with the first.
    const bool slashFirst = got.contains(res / "back\\slash.css");
    const std::filesystem::path second = slashFirst ? res / "back\\slash.css" : res / "back" / "slash.css";
    const std::filesystem::path first = slashFirst ? res / "back" / "slash.css" : res / "back\\slash.css";
    EXPECT_EQ(got[second], "its key \"\\back\\slash.css\" is also the key of " + first.string());
    EXPECT_EQ(got.size(), 6u);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.mdd"));
}

}  // namespace
}  // namespace lexiscribe
