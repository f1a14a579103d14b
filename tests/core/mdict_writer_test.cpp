/*
 * Tests MDictWriter by writing small .mdx and .mdd files and checking them two ways: byte by byte
 * with ParseMDictLayout (header text, keys, key info, block tags and sizes, record offsets), and
 * by reading them back with TMdx and TMdd. The local WriteFile adds entries in the given order,
 * fixes the creation date so headers compare exactly, writes from MemoryRecords and returns the
 * bytes. Parameterised suites cover key sort order under case folding, stripping and encoding,
 * block splitting at tiny block sizes, and round trips over kinds, encodings, compression and
 * key-info encryption. Other tests cover header escaping, refused keys and records, and writes
 * that fail or are cancelled.
 */
#include "readers/mdict_writer.h"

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

using test::MDictLayout;
using test::ParseMDictLayout;
using test::ReadFile;
using test::TempDir;

// ASCII/UTF-8 text as UTF-16LE (for checking what the writer stores).
std::string Utf16(std::string_view text) {
  // Converts code point by code point: the lead byte gives the sequence length, and points at or
  // above 0x10000 become a surrogate pair. For example "A" becomes 41 00, and U+10000 becomes D800
  // DC00, stored as 00 D8 00 DC.
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t code = c;
    int length = 1;
    // Lead bytes 0xF0 and up start 4-byte sequences, 0xE0 and up 3-byte ones, 0xC0 and up 2-byte
    // ones; anything lower is taken as one byte as it is.
    if (c >= 0xF0) code = c & 0x07, length = 4;
    else if (c >= 0xE0) code = c & 0x0F, length = 3;
    else if (c >= 0xC0) code = c & 0x1F, length = 2;
    // Each following byte adds its low six bits to the code point.
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    // Stores one 16-bit unit low byte first, matching UTF-16LE.
    const auto unit = [&out](std::uint32_t u) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>(u >> 8));
    };
    if (code >= 0x10000) {
      unit(0xD800 | ((code - 0x10000) >> 10));
      unit(0xDC00 | ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

struct Entry {
  std::string Key;
  std::string Record;
};

// Writes entries (in the order given) and returns the file's bytes.
std::string WriteFile(const std::filesystem::path& target, MDictWriterOptions options,
                      const std::vector<Entry>& entries) {
  // A fixed date makes the header text identical on every run, so headers can be compared whole.
  options.CreationDate = "2024-1-2";
  MDictWriter writer(options);
  MemoryRecords records;
  // Each record goes into MemoryRecords, and the reference it returns is paired with the key;
  // records.Reader() later gives the bytes back to Write.
  for (const Entry& entry : entries) writer.Add(entry.Key, records.Add(entry.Record));
  writer.Write(target, records.Reader());
  return ReadFile(target);
}

std::vector<std::string> Records(const MDictLayout& layout) {
  std::vector<std::string> out;
  // Records in stored key order, as sliced out by the layout.
  for (std::size_t i = 0; i < layout.Keys.size(); ++i) out.push_back(layout.Record(i));
  return out;
}

TEST(MDictWriterTest, SmallMdxHasTheHeaderSectionsAndTerminatedRecordsOfTheFormat) {
  TempDir dir;
  MDictWriterOptions options;
  options.Title = "Tiny";
  // Entries are added out of order to show that the writer sorts them.
  const std::string file = WriteFile(dir / "t.mdx", options, {{"beta", "<b>B</b>\r\n"}, {"alpha", "A\r\n"}});
  const MDictLayout layout = ParseMDictLayout(file, false);

  // The header is compared whole: attribute order, values for default options, a closing "\r\n"
  // and then a NUL terminator.
  EXPECT_EQ(layout.HeaderAscii,
            "<Dictionary GeneratedByEngineVersion=\"2.0\" RequiredEngineVersion=\"2.0\" Format=\"Html\" "
            "KeyCaseSensitive=\"No\" StripKey=\"Yes\" Encrypted=\"0\" RegisterBy=\"EMail\" Description=\"\" "
            "Title=\"Tiny\" Encoding=\"UTF-8\" CreationDate=\"2024-1-2\" Compact=\"No\" Compat=\"No\" "
            "Left2Right=\"Yes\" DataSourceFormat=\"106\" StyleSheet=\"\"/>\r\n" +
                std::string(1, '\0'));
  EXPECT_EQ(layout.Keys, (std::vector<std::string>{"alpha", "beta"}));
  // Each UTF-8 record gets one NUL terminator, so "A\r\n" is stored as 4 bytes.
  EXPECT_EQ(Records(layout), (std::vector<std::string>{std::string("A\r\n\0", 4), std::string("<b>B</b>\r\n\0", 11)}));
  ASSERT_EQ(layout.KeyBlocks.size(), 1u);
  // Tag 2 is what the block tests expect for zlib blocks, so default options compress.
  EXPECT_EQ(layout.KeyBlocks[0].Tag, 2);
  EXPECT_EQ(layout.KeyInfo[0].FirstKey, "alpha");
  EXPECT_EQ(layout.KeyInfo[0].LastKey, "beta");
}

struct OrderCase {
  const char* Name;
  MDictKind Kind;
  bool CaseSensitive;
  bool Strip;
  std::vector<std::string> Input;
  std::vector<std::string> Expected;
  // Defaults to UTF-8; only the UTF-16 case sets it.
  std::string Encoding = "UTF-8";
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.Name; }

class MDictWriterOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Records carry the input position, so equal sort keys show that the sort is stable.
TEST_P(MDictWriterOrderTest, KeysAreSortedAsMDictLooksThemUp) {
  const OrderCase& c = GetParam();
  TempDir dir;
  MDictWriterOptions options;
  options.Kind = c.Kind;
  options.KeyCaseSensitive = c.CaseSensitive;
  options.StripKey = c.Strip;
  options.Encoding = c.Encoding;
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < c.Input.size(); ++i) entries.push_back({c.Input[i], std::to_string(i)});
  const bool mdd = c.Kind == MDictKind::Mdd;
  const MDictLayout layout =
      ParseMDictLayout(WriteFile(dir / (mdd ? "o.mdd" : "o.mdx"), options, entries), mdd || c.Encoding == "UTF-16");
  std::vector<std::string> got;
  for (std::size_t i = 0; i < layout.Keys.size(); ++i) {
    // The record is the input position in digits: drop the terminator and UTF-16's zero bytes.
    std::string record = layout.Record(i);
    // Removes the record's terminator and, for UTF-16, the zero high bytes of the digits, leaving
    // the input position.
    std::erase(record, '\0');
    // Yields "key#position", so one comparison checks both the order and that equal keys keep
    // their input order.
    got.push_back(c.Input[std::stoul(record)] + "#" + record);
  }
  EXPECT_EQ(got, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MDictWriterOrderTest,
    ::testing::Values(
        OrderCase{"FoldAndStrip", MDictKind::Mdx, false, true,
                  {"beta", "Alpha", "alpha!", "ALPHA", "a-b", "ab", "Zed", "zed", "\xC3\xA9t\xC3\xA9", "e"},
                  {"a-b#4", "ab#5", "Alpha#1", "alpha!#2", "ALPHA#3", "beta#0", "e#9", "Zed#6", "zed#7",
                   "\xC3\xA9t\xC3\xA9#8"}},
        OrderCase{"CaseSensitive", MDictKind::Mdx, true, true,
                  {"beta", "Alpha", "alpha", "ALPHA", "Zed", "zed"},
                  {"ALPHA#3", "Alpha#1", "Zed#4", "alpha#2", "beta#0", "zed#5"}},
        OrderCase{"NoStrip", MDictKind::Mdx, false, false,
                  {"ab", "a-b", "a b", "A", "a"},
                  {"A#3", "a#4", "a b#2", "a-b#1", "ab#0"}},
        OrderCase{"DuplicatesKeepTheirOrder", MDictKind::Mdx, false, true,
                  {"word", "other", "word", "Word", "w.o.r.d"},
                  {"other#1", "word#0", "word#2", "Word#3", "w.o.r.d#4"}},
        OrderCase{"ResourcesFoldButKeepPunctuation", MDictKind::Mdd, false, true,
                  {"img/B.png", "a.css", "img\\a.png", "Img_c.png"},
                  {"a.css#1", "img\\a.png#2", "img/B.png#0", "Img_c.png#3"}},
        // UTF-16 files compare code units: surrogate pairs (above U+FFFF) come before U+E000..U+FFFF,
        // where UTF-8 byte order puts them last. This order was once written wrong for UTF-16.
        OrderCase{"Utf8BytesPutAstralLast", MDictKind::Mdx, false, true,
                  {"\xEF\xAC\x81ne", "\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C",
                   "\xF0\x9F\x98\x80 smile", "\xF0\xA0\x80\x80"},
                  {"\xEF\xAC\x81ne#0", "\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C#1",
                   "\xF0\x9F\x98\x80 smile#2", "\xF0\xA0\x80\x80#3"}},
        OrderCase{"Utf16UnitsPutAstralFirst", MDictKind::Mdx, false, true,
                  {"\xEF\xAC\x81ne", "\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C",
                   "\xF0\x9F\x98\x80 smile", "\xF0\xA0\x80\x80"},
                  {"\xF0\x9F\x98\x80 smile#2", "\xF0\xA0\x80\x80#3", "\xEF\xAC\x81ne#0",
                   "\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C#1"},
                  "UTF-16"},
        OrderCase{"ResourcesPutAstralFirst", MDictKind::Mdd, false, false,
                  {"\xEF\xAC\x81ne", "\xF0\x9F\x98\x80.png", "\xEF\xBD\x86.png", "\xF0\xA0\x80\x80"},
                  {"\xF0\x9F\x98\x80.png#1", "\xF0\xA0\x80\x80#3", "\xEF\xAC\x81ne#0", "\xEF\xBD\x86.png#2"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The expected strings above name the input key; for .mdd the stored key is "\" + path with '\'.
TEST(MDictWriterTest, ResourceKeysAreUtf16WithLeadingBackslashAndRecordsHaveNoTerminator) {
  TempDir dir;
  MDictWriterOptions options;
  options.Kind = MDictKind::Mdd;
  options.Title = "Res";
  const std::string file =
      WriteFile(dir / "r.mdd", options, {{"img/\xE5\x9B\xBE.png", std::string("\x89PNG\0", 5)}, {"\\a.css", "b{}"}});
  const MDictLayout layout = ParseMDictLayout(file, true);
  // The .mdd header has its own element name, empty Format and Encoding, StripKey "No", and fewer
  // attributes than the .mdx header.
  EXPECT_EQ(layout.HeaderAscii,
            "<Library_Data GeneratedByEngineVersion=\"2.0\" RequiredEngineVersion=\"2.0\" Format=\"\" "
            "KeyCaseSensitive=\"No\" StripKey=\"No\" Encrypted=\"0\" RegisterBy=\"EMail\" Description=\"\" "
            "Title=\"Res\" Encoding=\"\" CreationDate=\"2024-1-2\"/>\r\n" +
                std::string(1, '\0'));
  // "\a.css" keeps its single leading backslash, while "img/..." gains one and has '/' turned into
  // '\'.
  EXPECT_EQ(layout.Keys, (std::vector<std::string>{Utf16("\\a.css"), Utf16("\\img\\\xE5\x9B\xBE.png")}));
  // Resource records are stored as given: no terminator is added, and the NUL inside the PNG bytes
  // is kept.
  EXPECT_EQ(Records(layout), (std::vector<std::string>{"b{}", std::string("\x89PNG\0", 5)}));
}

struct BlockCase {
  const char* Name;
  std::string Encoding;
  BlockCompression Compression;
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.Name; }

class MDictWriterBlocksTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(MDictWriterBlocksTest, TinyBlockSizesMakeManyBlocksAndNeverSplitARecord) {
  const BlockCase& c = GetParam();
  const bool utf16 = c.Encoding == "UTF-16";
  TempDir dir;
  MDictWriterOptions options;
  options.Encoding = c.Encoding;
  options.Compression = c.Compression;
  // Block sizes of 64 and 100 bytes force more than 20 key blocks and 50 record blocks from 301
  // entries.
  options.KeyBlockSize = 64;
  options.RecordBlockSize = 100;
  std::vector<Entry> entries;
  for (int i = 0; i < 300; ++i)
    entries.push_back({"w\xC3\xB6rd" + std::to_string(1000 + i), "<p>" + std::string(i % 7 * 5, 'x') + "\xE2\x82\xAC</p>\r\n"});
  // At 500 bytes this record is larger than RecordBlockSize.
  entries.push_back({"big", std::string(500, 'B')});  // larger than a block: a block of its own
  const MDictLayout layout = ParseMDictLayout(WriteFile(dir / "b.mdx", options, entries), utf16);

  EXPECT_GT(layout.KeyBlocks.size(), 20u);
  EXPECT_GT(layout.RecordBlocks.size(), 50u);
  // Each key block and record block must carry the tag of the chosen compression: 2 for zlib, 0
  // for stored.
  const std::uint8_t tag = c.Compression == BlockCompression::Zlib ? 2 : 0;
  std::uint64_t blockStart = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  for (const auto& block : layout.RecordBlocks) {
    EXPECT_EQ(block.Tag, tag);
    // Each block covers a half-open range of decompressed record offsets, laid end to end from 0.
    spans.emplace_back(blockStart, blockStart + block.DecompressedSize);
    blockStart += block.DecompressedSize;
  }
  for (const auto& block : layout.KeyBlocks) EXPECT_EQ(block.Tag, tag);
  ASSERT_EQ(layout.Keys.size(), entries.size());
  for (std::size_t i = 0; i < layout.Keys.size(); ++i) {
    const std::uint64_t begin = layout.Offsets[i];
    // A record ends where the next one starts; the last one ends at the total decompressed size.
    const std::uint64_t end = i + 1 < layout.Offsets.size() ? layout.Offsets[i + 1] : blockStart;
    const auto span = std::find_if(spans.begin(), spans.end(), [&](auto s) { return begin >= s.first && begin < s.second; });
    ASSERT_NE(span, spans.end());
    // A record must end inside the block where it starts.
    EXPECT_LE(end, span->second) << "record " << i << " runs into the next block";
    // Only a block holding a single oversized record may exceed RecordBlockSize; that record must
    // fill the whole block.
    if (span->second - span->first > options.RecordBlockSize) {
      EXPECT_EQ(end - begin, span->second - span->first);
    }
  }
  // "big" sorts first; the rest by number.
  const std::string terminator(utf16 ? 2 : 1, '\0');
  // "big" sorts first because 'b' < 'w'; the numbered keys keep their input order behind it.
  EXPECT_EQ(layout.Keys[0], utf16 ? Utf16("big") : "big");
  EXPECT_EQ(layout.Record(0), (utf16 ? Utf16(entries.back().Record) : entries.back().Record) + terminator);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(layout.Keys[i + 1], utf16 ? Utf16(entries[i].Key) : entries[i].Key);
    EXPECT_EQ(layout.Record(i + 1), (utf16 ? Utf16(entries[i].Record) : entries[i].Record) + terminator);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MDictWriterBlocksTest,
                         ::testing::Values(BlockCase{"Utf8Zlib", "UTF-8", BlockCompression::Zlib},
                                           BlockCase{"Utf8Stored", "UTF-8", BlockCompression::Stored},
                                           BlockCase{"Utf16Zlib", "UTF-16", BlockCompression::Zlib},
                                           BlockCase{"Utf16Stored", "UTF-16", BlockCompression::Stored}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MDictWriterTest, HeaderValuesAreEscapedAndStyleSheetLineBreaksBecomeLf) {
  TempDir dir;
  MDictWriterOptions options;
  options.Title = "A & B <\"x\">";
  options.Description = "caf\xC3\xA9";
  options.StyleSheet = "1\r\n<b>\r\n</b>\r2\n<i>\n</i>\r\n";
  const MDictLayout layout = ParseMDictLayout(WriteFile(dir / "h.mdx", options, {{"k", "v"}}), false);
  // &, <, > and the double quote are escaped as entities in the title.
  EXPECT_NE(layout.HeaderAscii.find("Title=\"A &amp; B &lt;&quot;x&quot;&gt;\""), std::string::npos);
  // The non-ASCII description is checked in the UTF-16 header, since the ASCII view cannot hold
  // it.
  EXPECT_NE(layout.HeaderUtf16.find(Utf16("Description=\"caf\xC3\xA9\"")), std::string::npos);
  // CRLF, lone CR and lone LF all become LF, and the tags inside are escaped. For example
  // "1\r\n<b>\r\n" becomes "1\n&lt;b&gt;\n".
  EXPECT_NE(layout.HeaderAscii.find("StyleSheet=\"1\n&lt;b&gt;\n&lt;/b&gt;\n2\n&lt;i&gt;\n&lt;/i&gt;\n\"/>"),
            std::string::npos);

  options.Title = std::string("bell\x07");
  try {
    WriteFile(dir / "bad.mdx", options, {{"k", "v"}});
    FAIL() << "a control character in the title was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Usage);
    // The Usage error names the offending field, and no output file may be created.
    EXPECT_NE(e.Message().find("title"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.mdx"));
}

TEST(MDictWriterTest, KeysThatCannotBeStoredAreRefused) {
  MDictWriterOptions utf16;
  utf16.Encoding = "UTF-16";
  MDictWriter writer(utf16);
  for (const std::string& key :
       {std::string(), std::string("caf\xE9"), std::string(70000, 'k'), std::string("nul\0byte", 8)}) {
    try {
      writer.Add(key, {});
      FAIL() << "accepted key of " << key.size() << " bytes";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Format) << e.what();
    }
  }
  // A refused Add must not leave a partial entry behind.
  EXPECT_EQ(writer.Count(), 0u);
}

TEST(MDictWriterTest, RecordThatIsNotUtf8FailsAUtf16WriteNamingTheHeadword) {
  TempDir dir;
  MDictWriterOptions options;
  options.Encoding = "UTF-16";
  try {
    // Adding the bad record succeeds; the UTF-16 write fails only when the record is converted,
    // and the message quotes its headword.
    WriteFile(dir / "u.mdx", options, {{"ok", "fine"}, {"bad", "caf\xE9"}});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Format);
    EXPECT_NE(e.Message().find("\"bad\""), std::string::npos) << e.what();
  }
}

// Failures at every stage leave the previous file and no scratch file behind.
TEST(MDictWriterTest, FailedOrCancelledWriteKeepsThePreviousFileAndLeavesNothingBehind) {
  TempDir dir;
  const auto target = dir / "keep.mdx";
  test::WriteFile(target, "previous");
  MDictWriter failing({});
  failing.Add("a", {0, 1});
  failing.Add("b", {1, 1});
  int calls = 0;
  try {
    failing.Write(target, [&](const RecordRef&, std::string& out) {
      // Throws on the second record. The test expects this Io error to reach the caller with its
      // kind and file unchanged.
      if (++calls == 2) throw Error(ErrorKind::Io, "disk on fire", "source.txt");
      out += "x";
    });
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
    EXPECT_EQ(e.File(), "source.txt");
  }

  MDictWriter short_({});
  // Added with {0, 5}, but the reader gives only three bytes, so Write must throw.
  short_.Add("a", {0, 5});
  EXPECT_THROW(short_.Write(target, [](const RecordRef&, std::string& out) { out += "abc"; }), Error);

  MDictWriter cancelled({});
  MemoryRecords records;
  for (int i = 0; i < 100; ++i) cancelled.Add("k" + std::to_string(i), records.Add("r"));
  try {
    // The handler sets abort once progress reaches 50 percent, cancelling the write partway.
    cancelled.Write(target, records.Reader(), [](void*, int percent, bool& abort) { abort = percent >= 50; });
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
  }

  EXPECT_EQ(ReadFile(target), "previous");
  // Only the target remains in the directory, so none of the three failed writes left a scratch
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  MDictWriter unwritable({});
  unwritable.Add("a", records.Add("r"));
  try {
    // When the directory is missing, the Io error names the requested target, not any scratch
    // name.
    unwritable.Write(dir / "missing" / "x.mdx", records.Reader());
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
    EXPECT_EQ(e.File(), dir / "missing" / "x.mdx");
  }
}

// --- read back with the project's readers ---

struct RoundTripCase {
  const char* Name;
  MDictKind Kind;
  std::string Encoding;
  BlockCompression Compression;
  bool Encrypt;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.Name; }

class MDictWriterRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(MDictWriterRoundTripTest, ReadersGetBackEveryKeyInSortedOrderAndEveryRecord) {
  const RoundTripCase& c = GetParam();
  const bool mdd = c.Kind == MDictKind::Mdd;
  TempDir dir;
  MDictWriterOptions options;
  options.Kind = c.Kind;
  options.Encoding = c.Encoding;
  options.Compression = c.Compression;
  options.EncryptKeyInfo = c.Encrypt;
  options.KeyBlockSize = 80;
  options.RecordBlockSize = 200;
  options.StyleSheet = "1\n<b>\n</b>\n";
  std::vector<Entry> entries;
  for (int i = 0; i < 500; ++i) {
    // 7919 and 500 share no factor, so n visits each of 0..499 once, in scrambled order.
    const int n = (i * 7919) % 500;  // unsorted input
    // Keys mix case and gain a 3-byte suffix when n is a multiple of 5. .mdd keys use '/' paths
    // across three directories.
    std::string key = (mdd ? "dir" + std::to_string(n % 3) + "/f" : (n % 2 ? "W" : "w")) + std::to_string(n) +
                      (n % 5 == 0 ? "\xE4\xB8\xAD" : "");
    std::string record = "<div>" + std::string(n % 13 * 9, 'a' + n % 26) + " \xC3\xA9</div>\r\n";
    // Trailing NULs in resource records must come back untouched.
    if (mdd) record += std::string(3, '\0');
    entries.push_back({key, record});
  }
  // The duplicate keeps the same key, and its record differs, so the reader must return each
  // record at its own position.
  entries.push_back(entries[10]);  // a duplicate headword with another record
  entries.back().Record += "second";
  const auto target = dir / (mdd ? "rt.mdd" : "rt.mdx");
  WriteFile(target, options, entries);

  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  MDictWriter sorter(options);
  // Builds the expected order with the writer's own KeyLess; stable_sort keeps duplicates in input
  // order, as the writer does.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return sorter.KeyLess(entries[a].Key, entries[b].Key); });

  std::unique_ptr<TMDict> reader;
  if (mdd)
    reader = std::make_unique<TMdd>(target);
  else
    reader = std::make_unique<TMdx>(target);
  ASSERT_EQ(reader->Count(), static_cast<std::int64_t>(entries.size()));
  if (!mdd) {
    // The reader reports "UTF-8" even for UTF-16 files, and the records below are compared as the
    // UTF-8 input.
    EXPECT_EQ(reader->GetEncoding(), "UTF-8");
  }
  // The .mdd header has no StyleSheet, so the value is empty; for .mdx the LF-only style sheet
  // comes back unchanged.
  EXPECT_EQ(reader->Header.Value("StyleSheet"), mdd ? "" : "1\n<b>\n</b>\n");
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::string key = entries[order[i]].Key;
    // Keys read back from .mdd use '\' separators and have no leading backslash.
    if (mdd) std::replace(key.begin(), key.end(), '/', '\\');
    ASSERT_EQ(reader->HeadWords.GetKey(static_cast<std::int64_t>(i)), key) << i;
    std::string text;
    reader->GetEntryByIndex(static_cast<std::int64_t>(i), text);
    ASSERT_EQ(text, entries[order[i]].Record) << key;
  }
}

// Seven combinations of kind, encoding, compression and key-info encryption, including stored and
// zlib blocks for both kinds.
INSTANTIATE_TEST_SUITE_P(
    Cases, MDictWriterRoundTripTest,
    ::testing::Values(RoundTripCase{"Utf8Zlib", MDictKind::Mdx, "UTF-8", BlockCompression::Zlib, false},
                      RoundTripCase{"Utf8StoredEncrypted", MDictKind::Mdx, "UTF-8", BlockCompression::Stored, true},
                      RoundTripCase{"Utf16Zlib", MDictKind::Mdx, "UTF-16", BlockCompression::Zlib, false},
                      RoundTripCase{"Utf16ZlibEncrypted", MDictKind::Mdx, "UTF-16", BlockCompression::Zlib, true},
                      RoundTripCase{"Utf16Stored", MDictKind::Mdx, "UTF-16", BlockCompression::Stored, false},
                      RoundTripCase{"ResourcesZlibEncrypted", MDictKind::Mdd, "", BlockCompression::Zlib, true},
                      RoundTripCase{"ResourcesStored", MDictKind::Mdd, "", BlockCompression::Stored, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lexiscribe
