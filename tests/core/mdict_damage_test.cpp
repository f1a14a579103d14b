// Damaged and hostile container files: every problem is an Error naming the file, never a crash,
// a hang or an allocation the file cannot justify (the sanitizer build catches the latter kinds).
#include <zlib.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/byte_order.h"
#include "common/error.h"
#include "export_test_helpers.h"
#include "mdict_test_files.h"
#include "readers/mdd.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::ReadFile;
using test::RealFile;
using test::TempDir;
using test::WriteFile;

std::unique_ptr<TMDict> MakeReader(const std::filesystem::path& name) {
  // The extension is compared exactly as written, so only a lower-case ".mdd" gets TMdd.
  if (name.extension() == ".mdd") return std::make_unique<TMdd>();
  return std::make_unique<TMdx>();
}

// Opens the file and fetches every entry. Returns the error met, if any; anything thrown that is not
// an Error fails the test.
std::optional<Error> OpenAndReadAll(const std::filesystem::path& name) {
  auto reader = MakeReader(name);
  // The cut and flip loops keep each sample's file name, so test::OwnerOf gets the same name the
  // sample had.
  reader->Registration = test::OwnerOf(name.filename().string());
  try {
    reader->Open(name);
    std::string text;
    // Fetching every entry, not just opening the file, reaches the record blocks where damaged
    // data shows.
    for (std::int64_t i = 0; i < reader->Count(); ++i) reader->GetEntryByIndex(i, text);
  } catch (const Error& e) {
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << name << ": unexpected exception: " << e.what();
  }
  return std::nullopt;
}

// Overwrites Width bytes at Pos with Value in big-endian order; replace swaps exactly Width bytes.
void PutBigEndian(std::string& bytes, std::uint64_t pos, std::uint64_t value, int width) {
  std::string number;
  AppendBigEndian(number, value, width);
  bytes.replace(pos, width, number);
}

// Sets number Index of a version 2.0 key section header and makes its checksum match again.
void SetKeySectionNumber(std::string& bytes, const TMDict& layout, int index, std::uint64_t value) {
  // The key section header holds 8-byte numbers from KeySectionPos, with an Adler-32 of its first
  // 40 bytes in the 4 bytes after them. Recomputing that sum lets the bad value get past the
  // checksum check to the check on the value itself.
  PutBigEndian(bytes, layout.KeySectionPos + 8 * index, value, 8);
  const auto sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data() + layout.KeySectionPos), 40);
  PutBigEndian(bytes, layout.KeySectionPos + 40, sum, 4);
}

// The files the damage table changes: a version 2.0 .mdx (the project's own writer makes one), and
// real samples of versions 1.2 and 3.0, whose cases run only where the shared files are.
enum class Sample { V1, V2, V3 };

// One row of the damage table: how to change a sample, given its parsed positions, and which error
// kind and message part must follow.
struct DamageCase {
  const char* name;
  Sample sample;
  std::function<void(std::string& bytes, const TMDict& layout)> damage;
  bool atOpen;  // the error comes from Open (else from fetching the first entry)
  ErrorKind kind;
  // Must appear somewhere in the error's text.
  const char* fragment;
};

void SetHeader(std::string& bytes, const char* attribute, const char* value) {
  // A null value removes the attribute, as the missing-version case uses.
  bytes = test::WithHeader(bytes, test::SetAttribute(test::HeaderText(bytes), attribute, value));
}

// Each damage takes its positions from the parsed intact sample, so it hits the same field even if
// the layout shifts. Flips with xor 1 land inside checksummed bytes, and sizes such as 2^40 or
// 2^50 exceed any file used here.
const DamageCase kDamageCases[] = {
    {"empty file", Sample::V2, [](std::string& b, const TMDict&) { b.clear(); }, true, ErrorKind::Format,
     "the file is empty"},
    {"three bytes", Sample::V2, [](std::string& b, const TMDict&) { b.resize(3); }, true, ErrorKind::Format,
     "header length runs past the end"},
    {"header length past the end", Sample::V2,
     [](std::string& b, const TMDict&) { PutBigEndian(b, 0, 0x7FFFFFFF, 4); }, true, ErrorKind::Format,
     "runs past the end of the file"},
    {"zero header length", Sample::V2, [](std::string& b, const TMDict&) { PutBigEndian(b, 0, 0, 4); }, true,
     ErrorKind::Format, "the header is empty"},
    {"non-numeric version", Sample::V2,
     [](std::string& b, const TMDict&) { SetHeader(b, "GeneratedByEngineVersion", "two"); }, true,
     ErrorKind::Format, "GeneratedByEngineVersion \"two\" is not a number"},
    {"missing version", Sample::V2,
     [](std::string& b, const TMDict&) { SetHeader(b, "GeneratedByEngineVersion", nullptr); }, true,
     ErrorKind::Format, "no GeneratedByEngineVersion"},
    {"header not XML", Sample::V2,
     [](std::string& b, const TMDict&) { b = test::WithHeader(b, "<Dictionary GeneratedByEngineVersion=\"2.0"); },
     true, ErrorKind::Format, "header is not valid XML"},
    {"unknown Encrypted value", Sample::V2, [](std::string& b, const TMDict&) { SetHeader(b, "Encrypted", "maybe"); },
     true, ErrorKind::Format, "unknown Encrypted value"},
    {"header checksum", Sample::V2, [](std::string& b, const TMDict& l) { b[l.KeySectionPos - 2] ^= 1; }, true,
     ErrorKind::Format, "header checksum mismatch"},
    {"key section checksum", Sample::V2, [](std::string& b, const TMDict& l) { b[l.KeySectionPos + 7] ^= 1; }, true,
     ErrorKind::Format, "key section header checksum mismatch"},
    {"key blocks size past the end", Sample::V2,
     [](std::string& b, const TMDict& l) { SetKeySectionNumber(b, l, 4, std::uint64_t{1} << 40); }, true,
     ErrorKind::Format, "key blocks size"},
    {"huge key entry count", Sample::V2,
     [](std::string& b, const TMDict& l) { SetKeySectionNumber(b, l, 1, std::uint64_t{1} << 40); }, true,
     ErrorKind::Format, "key entries cannot fit"},
    {"huge key-block info", Sample::V2,
     [](std::string& b, const TMDict& l) { SetKeySectionNumber(b, l, 2, std::uint64_t{1} << 40); }, true,
     ErrorKind::Format, "key-block info claims"},
    {"key-block info damaged", Sample::V2, [](std::string& b, const TMDict& l) { b[l.KeyInfoPos + 12] ^= 0x5A; },
     true, ErrorKind::Format, "key-block info"},
    {"key block unknown type", Sample::V2,
     [](std::string& b, const TMDict& l) { b[l.KeyInfoPos + l.KeyInfoSize] = 7; }, true, ErrorKind::Format,
     "key block 0: unknown block type"},
    {"key block checksum", Sample::V2,
     [](std::string& b, const TMDict& l) { b[l.KeyInfoPos + l.KeyInfoSize + 7] ^= 1; }, true, ErrorKind::Format,
     "key block 0: checksum mismatch"},
    {"version 1.2 key-block info counts", Sample::V1,
     [](std::string& b, const TMDict& l) { b[l.KeyInfoPos + 3] ^= 0x40; }, true, ErrorKind::Format,
     "key block 0 has impossible sizes"},
    {"huge record block count", Sample::V2,
     [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos, std::uint64_t{1} << 40, 8); }, true,
     ErrorKind::Format, "does not fit the file"},
    {"record-block info size", Sample::V2,
     [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos + 16, 49, 8); }, true,
     ErrorKind::Format, "record-block info"},
    {"record block past the end", Sample::V2,
     [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos + 32, std::uint64_t{1} << 40, 8); },
     true, ErrorKind::Format, "record block 0"},
    {"huge decompressed record block", Sample::V2,
     [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos + 40, std::uint64_t{1} << 50, 8); },
     true, ErrorKind::Format, "record block 0 claims"},
    {"record block unknown type", Sample::V2, [](std::string& b, const TMDict& l) { b[l.RecordDataPos] = 7; }, false,
     ErrorKind::Format, "record block 0: unknown block type"},
    {"engine 3.0: missing unit", Sample::V3, [](std::string& b, const TMDict& l) { b.resize(l.KeyInfoPos - 12); },
     true, ErrorKind::Format, "the file has no key index unit"},
    {"engine 3.0: unknown unit", Sample::V3, [](std::string& b, const TMDict& l) { b[l.RecordSectionPos - 12] = 9; },
     true, ErrorKind::Format, "unknown unit type 09000000"},
    {"engine 3.0: unit past the end", Sample::V3,
     [](std::string& b, const TMDict& l) { PutBigEndian(b, l.KeyInfoPos - 8, 1000000, 8); }, true,
     ErrorKind::Format, "the key index unit (1000000 bytes) runs past the end of the file"},
    {"engine 3.0: block sizes differ from the index", Sample::V3,
     [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 3] ^= 1; }, false, ErrorKind::Format,
     "record block 0: its sizes (376 stored, 748 decompressed) differ from its index"},
    {"engine 3.0: enciphered byte changed", Sample::V3,
     [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 16] ^= 1; }, false, ErrorKind::Format,
     "record block 0: checksum mismatch"},
    {"engine 3.0: LZMA block", Sample::V3, [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 8] = 0x23; },
     false, ErrorKind::Unsupported, "record block 0: block is LZMA-compressed"},
    {"record block enciphered", Sample::V2, [](std::string& b, const TMDict& l) { b[l.RecordDataPos] = 0x22; }, false,
     ErrorKind::Unsupported, "record block 0: block is enciphered"},
    {"record block checksum", Sample::V2, [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 4] ^= 1; },
     false, ErrorKind::Format, "record block 0: checksum mismatch"},
    {"record block zlib data", Sample::V2, [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 12] ^= 0xFF; },
     false, ErrorKind::Format, "record block 0"},
    {"record block size off by one", Sample::V2,
     [](std::string& b, const TMDict& l) {
       // One byte more than the block really inflates to, so the size check after inflating must
       // fail.
       PutBigEndian(b, l.RecordSectionPos + 40, l.RecordBlocks[0].DecompressedSize + 1, 8);
     },
     false, ErrorKind::Format, "record block 0: zlib data inflates to"},
};

// Runs every case whose sample is given; returns how many ran.
int RunDamageTable(const std::map<Sample, std::filesystem::path>& samples) {
  // For each case: parse the intact sample for its positions, damage a copy, write it under a
  // "damaged-" name in a scratch folder and read it with a fresh TMdx.
  TempDir dir;
  int ran = 0;
  for (const DamageCase& c : kDamageCases) {
    const auto sample = samples.find(c.sample);
    if (sample == samples.end()) continue;
    SCOPED_TRACE(std::string(c.name) + " in " + sample->second.filename().string());
    ++ran;
    TMdx layout(sample->second);
    std::string bytes = ReadFile(sample->second);
    c.damage(bytes, layout);
    const auto file = dir / ("damaged-" + sample->second.filename().string());
    WriteFile(file, bytes);

    TMdx reader;
    std::optional<Error> error;
    try {
      reader.Open(file);
      // An atOpen case that opens anyway still goes on to fetch entry 0, so a later error is
      // checked too.
      if (c.atOpen) ADD_FAILURE() << "opened";
      std::string text;
      reader.GetEntryByIndex(0, text);
    } catch (const Error& e) {
      error = e;
    }
    // A case that raises no error counts as run but failed.
    if (!error) {
      ADD_FAILURE() << "no error";
      continue;
    }
    EXPECT_EQ(error->Kind(), c.kind) << error->what();
    // The error must name the damaged copy, not the sample it came from.
    EXPECT_EQ(error->File(), file) << error->what();
    EXPECT_NE(std::string(error->what()).find(c.fragment), std::string::npos) << error->what();
  }
  return ran;
}

// Small dictionaries written by the project's own writer, for the damage tests to run without the
// shared real files: entries in zlib blocks, entries as UTF-16 in stored blocks behind a scrambled
// key-block info, and resources.
class OwnFiles {
 public:
  OwnFiles();
  // Names come in the order they were written; the UTF-8 .mdx is first, and that is the one Mdx
  // returns.
  const std::vector<std::filesystem::path>& Names() const { return m_names; }
  const std::filesystem::path& Mdx() const { return m_names.front(); }

 private:
  void Write(const char* name, const test::Entries& entries, MDictWriterOptions options) {
    // A fixed creation date, so the date written does not change from run to run.
    options.CreationDate = "2026-1-2";
    m_names.push_back(m_dir / name);
    test::MakeDictionary(m_names.back(), entries, options);
  }
  // The written files last as long as the OwnFiles object.
  TempDir m_dir;
  std::vector<std::filesystem::path> m_names;
};

OwnFiles::OwnFiles() {
  test::Entries entries;
  // i * 3 % 8 runs 0, 3, 6, 1, 4, 7, 2, 5, so the eight keys are distinct and added out of key
  // order.
  for (int i = 0; i < 8; ++i) entries.emplace_back("word " + std::to_string(i * 3 % 8), "<p>entry " + std::to_string(i) + "</p>");
  Write("own_utf8.mdx", entries, {});
  MDictWriterOptions utf16;
  utf16.Encoding = "UTF-16";
  utf16.Compression = BlockCompression::Stored;
  utf16.EncryptKeyInfo = true;
  Write("own_utf16_enc2.mdx", entries, utf16);
  MDictWriterOptions resources;
  resources.Kind = MDictKind::Mdd;
  // A 70-byte resource beside two tiny ones gives the .mdd entries of different sizes.
  Write("own.mdd", {{"img/a.png", "PNG"}, {"style.css", "b{}"}, {"img/b.png", std::string(70, 'x')}}, resources);
}

TEST(MDictDamageTest, EachDamageGivesAClearError) {
  REQUIRE_REAL_DATA();
  // All three samples are given, so every case must run.
  EXPECT_EQ(RunDamageTable({{Sample::V1, RealFile("wm_v1.2_utf8.mdx")},
                            {Sample::V2, RealFile("mb_utf8_v2.0.mdx")},
                            {Sample::V3, RealFile("mb_utf8_v3.0.mdx")}}),
            static_cast<int>(std::size(kDamageCases)));
}

TEST(MDictDamageTest, EachDamageGivesAClearErrorInOwnFiles) {
  const OwnFiles own;
  // Only the V2 cases run on an own file, and more than 20 of them must.
  EXPECT_GT(RunDamageTable({{Sample::V2, own.Mdx()}}), 20);
}

// Every cut of a file is refused when it is opened: the record blocks no longer fit.
void ExpectCutsRefusedAtOpen(const std::filesystem::path& name) {
  SCOPED_TRACE(name.filename().string());
  TempDir dir;
  const std::string bytes = ReadFile(name);
  const auto file = dir / name.filename().string();
  // Every byte of the small files; for the large one, its first 2000 bytes and 40 points after.
  const std::size_t step = bytes.size() > 20000 ? bytes.size() / 40 : 1;
  for (std::size_t cut = 0; cut < bytes.size(); cut += (cut < 2000 ? 1 : step)) {
    WriteFile(file, std::string_view(bytes).substr(0, cut));
    const auto error = OpenAndReadAll(file);
    // Stops at the first cut that opens and reads, or fails with anything but a Format error
    // naming the file.
    ASSERT_TRUE(error) << "cut at " << cut;
    ASSERT_EQ(error->Kind(), ErrorKind::Format) << error->what();
    ASSERT_EQ(error->File(), file);
  }
}

// Any single damaged byte either still reads or gives an Error; never anything worse.
void ExpectFlippedBytesNeverCrash(const std::filesystem::path& name) {
  SCOPED_TRACE(name.filename().string());
  TempDir dir;
  const std::string bytes = ReadFile(name);
  const auto file = dir / name.filename().string();
  // More failures than bytes means over half of the 2 x size flips are caught.
  int failures = 0;
  for (std::size_t pos = 0; pos < bytes.size(); ++pos)
    for (const unsigned char mask : {0xFF, 0x01}) {
      std::string damaged = bytes;
      damaged[pos] = static_cast<char>(damaged[pos] ^ mask);
      WriteFile(file, damaged);
      // A flip that still reads adds nothing; only returned Errors count.
      if (OpenAndReadAll(file)) ++failures;
    }
  // Checksums everywhere in 2.0 files: nearly every change is noticed.
  EXPECT_GT(failures, static_cast<int>(bytes.size()));
}

TEST(MDictDamageTest, TruncatedFilesAreRefusedAtOpen) {
  REQUIRE_REAL_DATA();
  for (const char* name : {"mb_utf8_v2.0.mdx", "wm_v1.2_utf16.mdx", "mdu_v2.0.mdd", "en-irish_v1.2_utf16_lzo.mdx",
                           "mb_utf8_v3.0.mdx", "mb_utf8_v3.0.mdd", "wm_v2.0_enc1_hdrkey.mdx"})
    ExpectCutsRefusedAtOpen(RealFile(name));
}

TEST(MDictDamageTest, FlippedBytesNeverCrash) {
  REQUIRE_REAL_DATA();
  for (const char* name : {"wm_v2.0_utf8.mdx", "wm_v1.2_utf16.mdx", "wm_v2.0_lzo.mdx", "wm_v2.0_enc2.mdx",
                           "mdu_v2.0.mdd", "demo_v3.0_utf8.mdx", "wm_v2.0_enc1_hdrkey.mdx"})
    ExpectFlippedBytesNeverCrash(RealFile(name));
}

TEST(MDictDamageTest, OwnFilesCutOrFlippedGiveErrorsOnly) {
  const OwnFiles own;
  // Each own file goes through both the cut loop and the flip loop.
  for (const auto& name : own.Names()) {
    ExpectCutsRefusedAtOpen(name);
    ExpectFlippedBytesNeverCrash(name);
  }
}

}  // namespace
}  // namespace lexiscribe
