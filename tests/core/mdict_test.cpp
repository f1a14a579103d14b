#include "readers/mdict.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/charset.h"
#include "common/error.h"
#include "mdict_test_files.h"
#include "readers/mdd.h"
#include "readers/mdict_writer.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::ReadFile;
using test::RealFile;
using test::Sha256Hex;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> Lines(const std::filesystem::path& name) {
  std::istringstream in(ReadFile(name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

struct ExpectedRecord {
  std::int64_t Offset = 0;
  std::int64_t Size = 0;
  std::string Sha256;
};

// records.tsv / resources.tsv: index, record_offset, size, sha256, key.
std::vector<ExpectedRecord> ReadRecords(const std::filesystem::path& name) {
  std::vector<ExpectedRecord> records;
  const auto lines = Lines(name);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    std::string index, offset, size, sha;
    std::getline(fields, index, '\t');
    std::getline(fields, offset, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, sha, '\t');
    records.push_back({std::stoll(offset), std::stoll(size), sha});
  }
  return records;
}

std::unique_ptr<TMDict> MakeReader(const std::filesystem::path& name) {
  if (name.extension() == ".mdd") return std::make_unique<TMdd>();
  return std::make_unique<TMdx>();
}

std::unique_ptr<TMDict> OpenReader(const std::filesystem::path& name) {
  auto reader = MakeReader(name);
  reader->Registration = test::OwnerOf(name.filename().string());
  reader->Open(name);
  return reader;
}

// The real files of every engine version, the locked ones with their owner's code, but for the one
// whose code we do not have.
std::vector<std::string> ReadableRealFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(test::RealDataDir())) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if ((ext == ".mdx" || ext == ".mdd") && test::OpensWithoutGuessing(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every readable real file lists exactly the keys the peer readers list, in file order, with their
// record offsets and sizes; every record's raw bytes hash as expected; GetEntry hands out the record
// less its terminator (.mdx; UTF-16 converted to UTF-8) or whole (.mdd).
TEST(MDictRealFilesTest, ListExpectedHeadwordsAndRecords) {
  REQUIRE_REAL_DATA();
  const auto names = ReadableRealFiles();
  ASSERT_GE(names.size(), 35u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto reader = OpenReader(RealFile(name));
    const auto expectedDir = test::RealExpectedDir() / name;
    const bool resources = reader->IsResourceFile();

    std::vector<std::string> keys;
    if (resources || reader->StoredAsUtf16()) {
      keys = Lines(expectedDir / (resources ? "keys.txt" : "headwords.txt"));
      // Resource keys are held without their leading separator, with "\\" between folders.
      if (resources)
        for (auto& key : keys) {
          if (reader->IsEngine3()) std::replace(key.begin(), key.end(), '/', '\\');
          key.erase(0, key.front() == '\\' ? 1 : 0);
        }
    } else {
      for (const auto& hex : Lines(expectedDir / "headwords.hex")) keys.push_back(FromHex(hex));
    }
    const auto records = ReadRecords(expectedDir / (resources ? "resources.tsv" : "records.tsv"));
    ASSERT_EQ(reader->Count(), static_cast<std::int64_t>(keys.size()));
    ASSERT_EQ(records.size(), keys.size());

    const auto& starts = reader->RecordBlockOffsets();
    ASSERT_EQ(starts.size(), reader->RecordBlockCount() + 1);
    std::map<std::size_t, std::string> blocks;
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      SCOPED_TRACE(i);
      const THeadWord word = reader->HeadWords.GetWord(static_cast<std::int64_t>(i));
      ASSERT_EQ(word.Key, keys[i]);
      ASSERT_EQ(word.Offset, records[i].Offset);
      ASSERT_EQ(word.Size, i + 1 == keys.size() ? -1 : records[i].Size);

      const auto offset = static_cast<std::uint64_t>(word.Offset);
      const std::size_t block = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
      if (!blocks.count(block)) reader->DecodeRecordBlock(block, blocks[block]);
      const std::string raw = blocks[block].substr(offset - starts[block], records[i].Size);
      ASSERT_EQ(Sha256Hex(raw), records[i].Sha256);

      reader->GetEntryByIndex(static_cast<std::int64_t>(i), text);
      if (resources) {
        ASSERT_EQ(text, raw);
      } else if (reader->StoredAsUtf16()) {
        ASSERT_EQ(raw.substr(raw.size() - 2), std::string(2, '\0'));
        std::string converted;
        Utf16LeToUtf8Lenient(std::string_view(raw).substr(0, raw.size() - 2), converted);
        ASSERT_EQ(text, converted);
      } else {
        ASSERT_EQ(text + '\0', raw);
      }
    }
  }
}

TEST(MDictRealFilesTest, Utf16EntryIsConvertedAndLosesItsTwoByteTerminator) {
  REQUIRE_REAL_DATA();
  TMdx reader(RealFile("mb_utf16_v2.0.mdx"));
  std::string text;
  reader.GetEntryByIndex(0, text);
  EXPECT_EQ(text, "Leading digits.\r\n");
  EXPECT_EQ(reader.HeadWords.GetKey(reader.Count() - 1), "中文-key");
}

TEST(MDictRealFilesTest, EncodingReportedForWhatTheReaderHandsOut) {
  REQUIRE_REAL_DATA();
  const struct {
    const char* file;
    const char* encoding;  // GetEncoding(): the texts the reader hands out
    const char* stored;    // the Encoding attribute in the file
  } cases[] = {
      {"mb_utf16_v2.0.mdx", "UTF-8", "UTF-16"},
      {"wm_v1.2_utf16.mdx", "UTF-8", "UTF-16"},
      {"mb_utf8_v2.0.mdx", "UTF-8", "UTF-8"},
      {"mb_gbk_v2.0.mdx", "GBK", "GBK"},
      {"wm_v2.0_big5.mdx", "BIG5", "BIG5"},
      {"mb_utf8_v2.0.mdd", "UTF-8", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto reader = OpenReader(RealFile(c.file));
    EXPECT_EQ(reader->GetEncoding(), c.encoding);
    EXPECT_EQ(reader->HeadWords.Encoding, c.encoding);
    EXPECT_EQ(reader->StoredHeader().Value("Encoding"), c.stored);
    // The header keeps its attributes in file order; only the Encoding value may differ.
    ASSERT_EQ(reader->Header.Items().size(), reader->StoredHeader().Items().size());
    EXPECT_EQ(reader->Header.Items().front(), reader->StoredHeader().Items().front());
  }
}

TEST(MDictRealFilesTest, SectionMembers) {
  REQUIRE_REAL_DATA();
  TMdx v12(RealFile("wm_v1.2_utf8.mdx"));
  EXPECT_EQ(v12.NumberWidth, 4);
  EXPECT_EQ(v12.EngineVersion(), "1.2");
  TMdx v20(RealFile("mb_utf8_v2.0.mdx"));
  EXPECT_EQ(v20.NumberWidth, 8);
  EXPECT_EQ(v20.KeyEntryCount, 47u);
  EXPECT_EQ(v20.EntryCount, 47u);
  EXPECT_EQ(v20.RecordBlockCount(), 3u);
  EXPECT_EQ(v20.RecordSectionPos, v20.KeyInfoPos + v20.KeyInfoSize + v20.KeyBlocksSize);
  std::uint64_t stored = 0;
  for (const TRecordBlock& block : v20.RecordBlocks) stored += block.CompressedSize;
  EXPECT_EQ(static_cast<std::uint64_t>(v20.RecordDataPos) + stored, std::filesystem::file_size(RealFile("mb_utf8_v2.0.mdx")));
}

// A locked dictionary opens only with its owner's user id and code; everything else is refused as
// Locked (or Io for an unreadable key file), naming the dictionary and saying what is needed.
TEST(MDictLockedFilesTest, MissingOrWrongCodesAreRefused) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  WriteFile(dir / "short.key", "0123");
  const std::string keyText = ReadFile(RealFile("wm_v2.0_enc1_keyfile.key"));
  const struct {
    const char* file;
    TRegistration registration;
    ErrorKind kind;
    const char* fragment;
  } cases[] = {
      {"demo_v2.0_utf8_enc3.mdx", {}, ErrorKind::Locked, "opens only with the owner's e-mail address and registration code"},
      {"wm_v2.0_enc1_keyfile.mdx", {}, ErrorKind::Locked, "the owner's e-mail address is needed"},
      {"wm_v2.0_enc1_hdrkey.mdx", {"someone@example.com", "", {}}, ErrorKind::Locked, "code or the user id is wrong"},
      {"wm_v2.0_enc1_keyfile.mdx", {"example@example.com", "00112233445566778899aabbccddeeff", {}}, ErrorKind::Locked,
       "code or the user id is wrong"},
      // The e-mail address as typed: another letter case is another user.
      {"wm_v2.0_enc1_keyfile.mdx", {"Example@example.com", keyText, {}}, ErrorKind::Locked, "wrong"},
      {"wm_v2.0_enc1_keyfile.mdx", {"example@example.com", "not hex", {}}, ErrorKind::Locked,
       "the registration code given is not a registration code"},
      {"wm_v2.0_enc1_hdrkey.mdx", {"example@example.com", "", dir / "short.key"}, ErrorKind::Locked,
       "short.key is not a registration code"},
      {"wm_v2.0_enc1_hdrkey.mdx", {"example@example.com", "", dir / "missing.key"}, ErrorKind::Io, "missing.key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto reader = MakeReader(c.file);
    reader->Registration = c.registration;
    try {
      reader->Open(RealFile(c.file));
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
      // An unreadable key file is named itself; everything else names the dictionary.
      if (c.kind != ErrorKind::Io) {
        EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(reader->Count(), 0);
  }
}

// The owner's code opens the file from each place it may come from, and reads what the unlocked
// copy holds.
TEST(MDictLockedFilesTest, CodeFromEachSourceOpensTheFile) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const std::string code = ReadFile(RealFile("wm_v2.0_enc1_keyfile.key"));
  WriteFile(dir / "owner.txt", code + "\r\n");
  // The keyfile sample copied without its .key file, so only the given code can open it.
  std::filesystem::copy_file(RealFile("wm_v2.0_enc1_keyfile.mdx"), dir / "copy.mdx");
  const auto plain = OpenReader(RealFile("wm_v2.0_utf8.mdx"));
  const struct {
    std::filesystem::path file;
    TRegistration registration;
  } cases[] = {
      {RealFile("wm_v2.0_enc1_keyfile.mdx"), {"example@example.com", "", {}}},  // .key beside
      {RealFile("wm_v2.0_enc1_hdrkey.mdx"), {"example@example.com", "", {}}},   // RegCode attribute
      {dir / "copy.mdx", {"example@example.com", code, {}}},
      {dir / "copy.mdx", {"example@example.com", "", dir / "owner.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TMdx reader;
    reader.Registration = c.registration;
    reader.Open(c.file);
    ASSERT_EQ(reader.Count(), plain->Count());
    for (std::int64_t i = 0; i < reader.Count(); ++i) {
      std::string text, expected;
      reader.GetEntryByIndex(i, text);
      plain->GetEntryByIndex(i, expected);
      EXPECT_EQ(reader.HeadWords.GetKey(i), plain->HeadWords.GetKey(i));
      EXPECT_EQ(text, expected);
    }
  }
}

// The index cache of a locked file holds its headwords, but opening still needs the code: the cache
// is only trusted once the deciphered key section says how many words there are.
TEST(MDictLockedFilesTest, TheCacheDoesNotOpenTheLock) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  std::filesystem::copy_file(RealFile("wm_v2.0_enc1_hdrkey.mdx"), dir / "locked.mdx");
  TMdx owner;
  owner.Registration.UserId = "example@example.com";
  owner.Open(dir / "locked.mdx");
  ASSERT_TRUE(owner.CacheEnabled());
  ASSERT_TRUE(std::filesystem::exists(owner.IndexFileName()));
  TMdx other;
  EXPECT_THROW(other.Open(dir / "locked.mdx"), Error);
  other.Registration.UserId = "someone@example.com";
  EXPECT_THROW(other.Open(dir / "locked.mdx"), Error);
  EXPECT_EQ(other.Count(), 0);
}

// Engine 3.0: the units fill the same members as the older sections, and a second opening takes the
// table from the index cache.
TEST(MDictEngine3Test, UnitsAndIndexCache) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  std::filesystem::copy_file(RealFile("mb_utf8_v3.0.mdx"), dir / "v3.mdx");
  TMdx first(dir / "v3.mdx");
  EXPECT_TRUE(first.IsEngine3());
  EXPECT_EQ(first.EngineVersion(), "3.0");
  EXPECT_EQ(first.GetEncoding(), "UTF-8");
  EXPECT_EQ(first.KeyEntryCount, 47u);
  EXPECT_EQ(first.KeyBlockCount, 1u);
  EXPECT_EQ(first.RecordBlockCount(), 3u);
  ASSERT_TRUE(std::filesystem::exists(first.IndexFileName()));
  TMdx second;
  second.SetProgressHandler([](void*, int, bool&) { ADD_FAILURE() << "the key blocks were read again"; }, nullptr);
  second.Open(dir / "v3.mdx");
  ASSERT_EQ(second.Count(), first.Count());
  std::string a, b;
  for (std::int64_t i = 0; i < first.Count(); ++i) {
    first.GetEntryByIndex(i, a);
    second.GetEntryByIndex(i, b);
    EXPECT_EQ(a, b);
  }
}

// An .mdx without an Encoding attribute is UTF-16 as specified, unless its key-block info only
// makes sense for 8-bit keys: then it is read as UTF-8.
TEST(MDictEncodingTest, MissingEncodingIsSettledByTheKeyBlockInfo) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  for (const char* file : {"wm_v2.0_utf8.mdx", "wm_v2.0_utf16.mdx", "wm_v1.2_utf8.mdx", "wm_v1.2_utf16.mdx"}) {
    SCOPED_TRACE(file);
    const std::string original = ReadFile(RealFile(file));
    const auto copy = dir / file;
    WriteFile(copy, test::WithHeader(original, test::SetAttribute(test::HeaderText(original), "Encoding", nullptr)));
    TMdx expected(RealFile(file));
    TMdx reader(copy);
    EXPECT_EQ(reader.GetEncoding(), "UTF-8");
    ASSERT_EQ(reader.Count(), expected.Count());
    std::string a, b;
    for (std::int64_t i = 0; i < reader.Count(); ++i) {
      EXPECT_EQ(reader.HeadWords.GetKey(i), expected.HeadWords.GetKey(i));
      reader.GetEntryByIndex(i, a);
      expected.GetEntryByIndex(i, b);
      EXPECT_EQ(a, b);
    }
  }
}

TEST(MDictLookupTest, OffsetsPastTheRecordsAreErrorsNamingTheFile) {
  REQUIRE_REAL_DATA();
  TMdx reader(RealFile("mb_utf8_v2.0.mdx"));
  const auto total = static_cast<std::int64_t>(reader.RecordBlockOffsets().back());
  std::string text;
  for (const TEntryPos pos : {TEntryPos{total, 5, 0}, TEntryPos{total + 100, -1, 0}, TEntryPos{-1, 3, 0},
                              TEntryPos{10, -7, 0}}) {
    try {
      reader.GetEntry(pos, text);
      ADD_FAILURE() << "no error for offset " << pos.Offset;
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Format);
      EXPECT_EQ(e.File(), RealFile("mb_utf8_v2.0.mdx"));
    }
  }
  // A size running past its block gets what the block holds; Size -1 runs to the block's end.
  const auto blockEnd = static_cast<std::int64_t>(reader.RecordBlockOffsets()[1]);
  reader.GetEntry(TEntryPos{blockEnd - 4, 1000, 0}, text);
  EXPECT_LE(text.size(), 4u);
  std::string toEnd;
  reader.GetEntry(TEntryPos{blockEnd - 4, -1, 0}, toEnd);
  EXPECT_EQ(text, toEnd);
}

// --- files made by the project's writer, for what the real files do not show ------------------------

std::filesystem::path WriteDictionary(const TempDir& dir, const std::string& name, MDictWriterOptions options,
                                      const std::vector<std::pair<std::string, std::string>>& entries) {
  MDictWriter writer(std::move(options));
  MemoryRecords records;
  for (const auto& [key, record] : entries) writer.Add(key, records.Add(record));
  const auto file = dir / name;
  writer.Write(file, records.Reader());
  return file;
}

// Resource paths are decoded from UTF-16 to UTF-8 (not squeezed to single bytes), lose only their
// leading backslash, and an empty resource at the very end of the record data reads as empty.
TEST(MDictResourceTest, NonLatinPathsAndAnEmptyLastResource) {
  TempDir dir;
  MDictWriterOptions options;
  options.Kind = MDictKind::Mdd;
  const auto file = WriteDictionary(dir, "res.mdd", options,
                                    {{"img/\xE5\x9B\xBE.png", std::string("PNG\0data", 8)},
                                     {"css/caf\xC3\xA9.css", "b{}"},
                                     {"zz/empty.txt", ""}});
  TMdd reader(file);
  ASSERT_EQ(reader.Count(), 3);
  std::string text;
  reader.GetEntryByKey("img\\\xE5\x9B\xBE.png", text);
  EXPECT_EQ(text, std::string("PNG\0data", 8));
  reader.GetEntryByKey("css\\caf\xC3\xA9.css", text);
  EXPECT_EQ(text, "b{}");
  ASSERT_EQ(reader.HeadWords.GetKey(2), "zz\\empty.txt");
  EXPECT_EQ(reader.HeadWords.GetPos(2).Offset, static_cast<std::int64_t>(reader.RecordBlockOffsets().back()));
  text = "x";
  reader.GetEntryByIndex(2, text);
  EXPECT_EQ(text, "");
}

// A byte-order mark that a source text left at the start of a UTF-8 key is not part of the key.
TEST(MDictKeyTest, LeadingByteOrderMarkIsDropped) {
  TempDir dir;
  const auto file = WriteDictionary(dir, "bom.mdx", MDictWriterOptions{},
                                    {{"\xEF\xBB\xBF" "apple", "a\r\n"}, {"pear\xEF\xBB\xBF", "p\r\n"}});
  TMdx reader(file);
  ASSERT_EQ(reader.Count(), 2);
  EXPECT_TRUE(reader.HeadWords.FindRecord("apple"));
  EXPECT_FALSE(reader.HeadWords.FindRecord("\xEF\xBB\xBF" "apple"));
  EXPECT_TRUE(reader.HeadWords.FindRecord("pear\xEF\xBB\xBF"));  // only a leading mark goes
  std::string text;
  reader.GetEntryByKey("apple", text);
  EXPECT_EQ(text, "a\r\n");
}

// --- index cache --------------------------------------------------------------------------------

struct OpenResult {
  std::vector<THeadWord> Words;
  bool Rebuilt = false;
  std::filesystem::path Index;
};

OpenResult OpenCounting(const std::filesystem::path& name) {
  OpenResult result;
  TMdx reader;
  reader.OnStatus = [&](const std::string& text) {
    if (text == "Reading headwords list") result.Rebuilt = true;
  };
  reader.Open(name);
  for (std::int64_t i = 0; i < reader.Count(); ++i) result.Words.push_back(reader.HeadWords.GetWord(i));
  result.Index = reader.IndexFileName();
  return result;
}

std::filesystem::path IndexFileOf(const std::filesystem::path& name) {
  TMdx probe;
  probe.FileName = name;
  return probe.IndexFileName();
}

TEST(MDictCacheTest, SecondOpenLoadsTheCacheAndTouchingRebuildsIt) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const auto file = dir / "words.mdx";
  std::filesystem::copy_file(RealFile("en-irish_v1.2_utf16_lzo.mdx"), file);

  const OpenResult first = OpenCounting(file);
  EXPECT_TRUE(first.Rebuilt);
  EXPECT_TRUE(std::filesystem::exists(first.Index));
  EXPECT_EQ(first.Words.size(), 31419u);

  const OpenResult second = OpenCounting(file);
  EXPECT_FALSE(second.Rebuilt);
  EXPECT_EQ(second.Words, first.Words);

  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  const OpenResult touched = OpenCounting(file);
  EXPECT_TRUE(touched.Rebuilt);
  EXPECT_EQ(touched.Words, first.Words);
}

TEST(MDictCacheTest, SameNameInTwoFoldersGetsTwoCaches) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  std::filesystem::copy_file(RealFile("wm_v2.0_utf8.mdx"), dir / "a" / "same.mdx");
  std::filesystem::copy_file(RealFile("wm_v2.0_gbk.mdx"), dir / "b" / "same.mdx");
  const OpenResult a = OpenCounting(dir / "a" / "same.mdx");
  const OpenResult b = OpenCounting(dir / "b" / "same.mdx");
  EXPECT_NE(a.Index, b.Index);
  EXPECT_TRUE(b.Rebuilt);
  EXPECT_FALSE(OpenCounting(dir / "a" / "same.mdx").Rebuilt);
  EXPECT_EQ(OpenCounting(dir / "a" / "same.mdx").Words, a.Words);
  EXPECT_EQ(OpenCounting(dir / "b" / "same.mdx").Words, b.Words);
}

// A cache that lost records (cut short) is not trusted even though its stamp matches.
TEST(MDictCacheTest, CacheWithMissingWordsIsRebuilt) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const auto file = dir / "words.mdx";
  std::filesystem::copy_file(RealFile("mb_utf8_v2.0.mdx"), file);
  const OpenResult first = OpenCounting(file);
  std::filesystem::resize_file(first.Index, std::filesystem::file_size(first.Index) / 2);
  const OpenResult second = OpenCounting(file);
  EXPECT_TRUE(second.Rebuilt);
  EXPECT_EQ(second.Words, first.Words);
}

// A cache in an older layout whose stamp still matches is rebuilt, not misread.
TEST(MDictCacheTest, CacheOfAnOlderLayoutIsRebuilt) {
  TempDir dir;
  const auto file = WriteDictionary(dir, "old.mdx", MDictWriterOptions{},
                                    {{"apple", "a\r\n"}, {"pear", "p\r\n"}, {"plum", "q\r\n"}});
  const OpenResult first = OpenCounting(file);
  ASSERT_TRUE(first.Rebuilt);
  EXPECT_FALSE(OpenCounting(file).Rebuilt);

  const std::string stamp = ReadFile(first.Index.string() + ".stamp");
  THeadWords older;
  older.SetCapacity(3);
  for (const auto& word : first.Words) older.AddWord(word);
  older.SaveToFile(first.Index);
  WriteFile(first.Index.string() + ".stamp", stamp);
  const OpenResult second = OpenCounting(file);
  EXPECT_TRUE(second.Rebuilt);
  EXPECT_EQ(second.Words, first.Words);
  EXPECT_FALSE(OpenCounting(file).Rebuilt);
}

TEST(MDictCacheTest, FailedPassWritesNoCacheAndLeavesTheReaderEmpty) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  // A damaged key block.
  const auto damaged = dir / "damaged.mdx";
  {
    TMdx pristine(RealFile("mb_utf8_v2.0.mdx"));
    std::string bytes = ReadFile(RealFile("mb_utf8_v2.0.mdx"));
    bytes[pristine.KeyInfoPos + pristine.KeyInfoSize + 20] ^= 0x55;
    WriteFile(damaged, bytes);
  }
  TMdx reader;
  try {
    reader.Open(damaged);
    FAIL() << "opened";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Format);
    EXPECT_NE(std::string(e.what()).find("key block 0"), std::string::npos) << e.what();
  }
  EXPECT_EQ(reader.Count(), 0);
  EXPECT_FALSE(std::filesystem::exists(IndexFileOf(damaged)));

  // A pass cancelled through the progress callback.
  const auto cancelled = dir / "cancelled.mdx";
  std::filesystem::copy_file(RealFile("mb_utf8_v2.0.mdx"), cancelled);
  TMdx stopper;
  stopper.SetProgressHandler([](void*, int, bool& abort) { abort = true; }, nullptr);
  try {
    stopper.Open(cancelled);
    FAIL() << "opened";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
  }
  EXPECT_FALSE(std::filesystem::exists(IndexFileOf(cancelled)));
}

TEST(MDictCacheTest, ProgressRunsToTheEndOnAFirstOpen) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const auto file = dir / "words.mdd";
  std::filesystem::copy_file(RealFile("mtbab-ev_v2.0_enc2.mdd"), file);
  std::vector<int> percents;
  TMdd reader;
  reader.SetProgressHandler([&](void*, int percent, bool&) { percents.push_back(percent); }, nullptr);
  reader.Open(file);
  ASSERT_FALSE(percents.empty());
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_GE(percents.back(), 99);
  EXPECT_LE(percents.back(), 100);
}

}  // namespace
}  // namespace lexiscribe
