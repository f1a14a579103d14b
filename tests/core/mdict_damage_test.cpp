// Damaged and hostile container files: every problem is an Error naming the file, never a crash,
// a hang or an allocation the file cannot justify (the sanitizer build catches the latter kinds).
#include <zlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/byte_order.h"
#include "common/error.h"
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
  if (name.extension() == ".mdd") return std::make_unique<TMdd>();
  return std::make_unique<TMdx>();
}

// Opens the file and fetches every entry. Returns the error met, if any; anything thrown that is not
// an Error fails the test.
std::optional<Error> OpenAndReadAll(const std::filesystem::path& name) {
  auto reader = MakeReader(name);
  reader->Registration = test::OwnerOf(name.filename().string());
  try {
    reader->Open(name);
    std::string text;
    for (std::int64_t i = 0; i < reader->Count(); ++i) reader->GetEntryByIndex(i, text);
  } catch (const Error& e) {
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << name << ": unexpected exception: " << e.what();
  }
  return std::nullopt;
}

void PutBigEndian(std::string& bytes, std::uint64_t pos, std::uint64_t value, int width) {
  std::string number;
  AppendBigEndian(number, value, width);
  bytes.replace(pos, width, number);
}

// Sets number Index of a version 2.0 key section header and makes its checksum match again.
void SetKeySectionNumber(std::string& bytes, const TMDict& layout, int index, std::uint64_t value) {
  PutBigEndian(bytes, layout.KeySectionPos + 8 * index, value, 8);
  const auto sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data() + layout.KeySectionPos), 40);
  PutBigEndian(bytes, layout.KeySectionPos + 40, sum, 4);
}

struct DamageCase {
  const char* name;
  const char* file;
  std::function<void(std::string& bytes, const TMDict& layout)> damage;
  bool atOpen;  // the error comes from Open (else from fetching the first entry)
  ErrorKind kind;
  const char* fragment;
};

TEST(MDictDamageTest, EachDamageGivesAClearError) {
  REQUIRE_REAL_DATA();
  const char* v2 = "mb_utf8_v2.0.mdx";
  const char* v1 = "wm_v1.2_utf8.mdx";
  const char* v3 = "mb_utf8_v3.0.mdx";
  const auto header = [](std::string& bytes, const char* attribute, const char* value) {
    bytes = test::WithHeader(bytes, test::SetAttribute(test::HeaderText(bytes), attribute, value));
  };
  const DamageCase cases[] = {
      {"empty file", v2, [](std::string& b, const TMDict&) { b.clear(); }, true, ErrorKind::Format, "the file is empty"},
      {"three bytes", v2, [](std::string& b, const TMDict&) { b.resize(3); }, true, ErrorKind::Format,
       "header length runs past the end"},
      {"header length past the end", v2, [](std::string& b, const TMDict&) { PutBigEndian(b, 0, 0x7FFFFFFF, 4); },
       true, ErrorKind::Format, "runs past the end of the file"},
      {"zero header length", v2, [](std::string& b, const TMDict&) { PutBigEndian(b, 0, 0, 4); }, true,
       ErrorKind::Format, "the header is empty"},
      {"non-numeric version", v2,
       [&](std::string& b, const TMDict&) { header(b, "GeneratedByEngineVersion", "two"); }, true, ErrorKind::Format,
       "GeneratedByEngineVersion \"two\" is not a number"},
      {"missing version", v2, [&](std::string& b, const TMDict&) { header(b, "GeneratedByEngineVersion", nullptr); },
       true, ErrorKind::Format, "no GeneratedByEngineVersion"},
      {"header not XML", v2,
       [](std::string& b, const TMDict&) { b = test::WithHeader(b, "<Dictionary GeneratedByEngineVersion=\"2.0"); },
       true, ErrorKind::Format, "header is not valid XML"},
      {"unknown Encrypted value", v2, [&](std::string& b, const TMDict&) { header(b, "Encrypted", "maybe"); }, true,
       ErrorKind::Format, "unknown Encrypted value"},
      {"header checksum", v2, [](std::string& b, const TMDict& l) { b[l.KeySectionPos - 2] ^= 1; }, true,
       ErrorKind::Format, "header checksum mismatch"},
      {"key section checksum", v2, [](std::string& b, const TMDict& l) { b[l.KeySectionPos + 7] ^= 1; }, true,
       ErrorKind::Format, "key section header checksum mismatch"},
      {"key blocks size past the end", v2,
       [](std::string& b, const TMDict& l) { SetKeySectionNumber(b, l, 4, std::uint64_t{1} << 40); }, true,
       ErrorKind::Format, "key blocks size"},
      {"huge key entry count", v2,
       [](std::string& b, const TMDict& l) { SetKeySectionNumber(b, l, 1, std::uint64_t{1} << 40); }, true,
       ErrorKind::Format, "key entries cannot fit"},
      {"huge key-block info", v2,
       [](std::string& b, const TMDict& l) { SetKeySectionNumber(b, l, 2, std::uint64_t{1} << 40); }, true,
       ErrorKind::Format, "key-block info claims"},
      {"key-block info damaged", v2, [](std::string& b, const TMDict& l) { b[l.KeyInfoPos + 12] ^= 0x5A; }, true,
       ErrorKind::Format, "key-block info"},
      {"key block unknown type", v2, [](std::string& b, const TMDict& l) { b[l.KeyInfoPos + l.KeyInfoSize] = 7; },
       true, ErrorKind::Format, "key block 0: unknown block type"},
      {"key block checksum", v2, [](std::string& b, const TMDict& l) { b[l.KeyInfoPos + l.KeyInfoSize + 7] ^= 1; },
       true, ErrorKind::Format, "key block 0: checksum mismatch"},
      {"version 1.2 key-block info counts", v1, [](std::string& b, const TMDict& l) { b[l.KeyInfoPos + 3] ^= 0x40; },
       true, ErrorKind::Format, "key block 0 has impossible sizes"},
      {"huge record block count", v2,
       [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos, std::uint64_t{1} << 40, 8); }, true,
       ErrorKind::Format, "does not fit the file"},
      {"record-block info size", v2,
       [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos + 16, 49, 8); }, true,
       ErrorKind::Format, "record-block info"},
      {"record block past the end", v2,
       [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos + 32, std::uint64_t{1} << 40, 8); },
       true, ErrorKind::Format, "record block 0"},
      {"huge decompressed record block", v2,
       [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos + 40, std::uint64_t{1} << 50, 8); },
       true, ErrorKind::Format, "record block 0 claims"},
      {"record block unknown type", v2, [](std::string& b, const TMDict& l) { b[l.RecordDataPos] = 7; }, false,
       ErrorKind::Format, "record block 0: unknown block type"},
      {"engine 3.0: missing unit", v3, [](std::string& b, const TMDict& l) { b.resize(l.KeyInfoPos - 12); }, true,
       ErrorKind::Format, "the file has no key index unit"},
      {"engine 3.0: unknown unit", v3, [](std::string& b, const TMDict& l) { b[l.RecordSectionPos - 12] = 9; }, true,
       ErrorKind::Format, "unknown unit type 09000000"},
      {"engine 3.0: unit past the end", v3, [](std::string& b, const TMDict& l) { PutBigEndian(b, l.KeyInfoPos - 8, 1000000, 8); },
       true, ErrorKind::Format, "the key index unit (1000000 bytes) runs past the end of the file"},
      {"engine 3.0: block sizes differ from the index", v3,
       [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 3] ^= 1; }, false, ErrorKind::Format,
       "record block 0: its sizes (376 stored, 748 decompressed) differ from its index"},
      {"engine 3.0: enciphered byte changed", v3,
       [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 16] ^= 1; }, false, ErrorKind::Format,
       "record block 0: checksum mismatch"},
      {"engine 3.0: LZMA block", v3, [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 8] = 0x23; }, false,
       ErrorKind::Unsupported, "record block 0: block is LZMA-compressed"},
      {"record block enciphered", v2, [](std::string& b, const TMDict& l) { b[l.RecordDataPos] = 0x22; }, false,
       ErrorKind::Unsupported, "record block 0: block is enciphered"},
      {"record block checksum", v2, [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 4] ^= 1; }, false,
       ErrorKind::Format, "record block 0: checksum mismatch"},
      {"record block zlib data", v2, [](std::string& b, const TMDict& l) { b[l.RecordDataPos + 12] ^= 0xFF; }, false,
       ErrorKind::Format, "record block 0"},
      {"record block size off by one", v2,
       [](std::string& b, const TMDict& l) { PutBigEndian(b, l.RecordSectionPos + 40, l.RecordBlocks[0].DecompressedSize + 1, 8); },
       false, ErrorKind::Format, "record block 0: zlib data inflates to"},
  };

  TempDir dir;
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMdx layout(RealFile(c.file));
    std::string bytes = ReadFile(RealFile(c.file));
    c.damage(bytes, layout);
    const auto file = dir / (std::string("damaged-") + c.file);
    WriteFile(file, bytes);

    TMdx reader;
    std::optional<Error> error;
    try {
      reader.Open(file);
      if (c.atOpen) ADD_FAILURE() << "opened";
      std::string text;
      reader.GetEntryByIndex(0, text);
    } catch (const Error& e) {
      error = e;
    }
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->Kind(), c.kind) << error->what();
    EXPECT_EQ(error->File(), file) << error->what();
    EXPECT_NE(std::string(error->what()).find(c.fragment), std::string::npos) << error->what();
  }
}

// Every cut of a file is refused when it is opened: the record blocks no longer fit.
TEST(MDictDamageTest, TruncatedFilesAreRefusedAtOpen) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  for (const char* name : {"mb_utf8_v2.0.mdx", "wm_v1.2_utf16.mdx", "mdu_v2.0.mdd", "en-irish_v1.2_utf16_lzo.mdx",
                           "mb_utf8_v3.0.mdx", "mb_utf8_v3.0.mdd", "wm_v2.0_enc1_hdrkey.mdx"}) {
    const std::string bytes = ReadFile(RealFile(name));
    const auto file = dir / name;
    // Every byte of the small files; for the large one, its first 2000 bytes and 40 points after.
    const std::size_t step = bytes.size() > 20000 ? bytes.size() / 40 : 1;
    for (std::size_t cut = 0; cut < bytes.size(); cut += (cut < 2000 ? 1 : step)) {
      WriteFile(file, std::string_view(bytes).substr(0, cut));
      const auto error = OpenAndReadAll(file);
      ASSERT_TRUE(error) << name << " cut at " << cut;
      ASSERT_EQ(error->Kind(), ErrorKind::Format) << error->what();
      ASSERT_EQ(error->File(), file);
    }
  }
}

// Any single damaged byte either still reads or gives an Error; never anything worse.
TEST(MDictDamageTest, FlippedBytesNeverCrash) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  for (const char* name : {"wm_v2.0_utf8.mdx", "wm_v1.2_utf16.mdx", "wm_v2.0_lzo.mdx", "wm_v2.0_enc2.mdx",
                           "mdu_v2.0.mdd", "demo_v3.0_utf8.mdx", "wm_v2.0_enc1_hdrkey.mdx"}) {
    const std::string bytes = ReadFile(RealFile(name));
    const auto file = dir / name;
    int failures = 0;
    for (std::size_t pos = 0; pos < bytes.size(); ++pos)
      for (const unsigned char mask : {0xFF, 0x01}) {
        std::string damaged = bytes;
        damaged[pos] = static_cast<char>(damaged[pos] ^ mask);
        WriteFile(file, damaged);
        if (OpenAndReadAll(file)) ++failures;
      }
    // Checksums everywhere in 2.0 files: nearly every change is noticed.
    EXPECT_GT(failures, static_cast<int>(bytes.size())) << name;
  }
}

}  // namespace
}  // namespace lexiscribe
