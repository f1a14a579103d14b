// Source text -> pack -> export gives the text back byte for byte; real dictionaries survive
// export -> pack -> export unchanged.
#include <gtest/gtest.h>

#include "readers/mdict_pack.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::ReadFile;
using test::TempDir;

std::string ExportOf(const std::filesystem::path& mdx, const std::filesystem::path& out) {
  TMdx dict;
  dict.Open(mdx);
  std::string notFound;
  dict.Export(out, nullptr, notFound, true);
  return ReadFile(out);
}

TEST(RoundTrip, GeneratedSourceTexts) {
  // Texts in the writer's key order (letters folded, other ASCII characters ignored).
  std::string many = "\xEF\xBB\xBF";
  for (int i = 0; i < 3000; ++i)
    many += "w" + std::to_string(100000 + i) + "\r\n<p>" + std::string(i % 97, 'x') + "</p>\r\n</>\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::string encoding;
    std::size_t blockSize;
  };
  const std::vector<Case> cases = {
      {"with mark", "\xEF\xBB\xBF" "apple\r\n<b>a</b>\r\n</>\r\nBanana tree\r\nline 1\r\nline 2\r\n</>\r\n", "UTF-8", 64},
      {"no mark, 8-bit", "alpha\r\n\xB0\xA1\r\n</>\r\nbeta\r\n</>\r\n", "GBK", 64 * 1024},
      {"empty bodies and spaces", "\xEF\xBB\xBF  a b\r\n</>\r\nc\r\n</>\r\nd \r\n\r\n\r\n</>\r\n", "UTF-8", 16},
      {"LF inside bodies", "\xEF\xBB\xBF" "k\r\none\ntwo\n</>\r\n", "UTF-8", 64},
      {"many entries over many blocks", many, "UTF-8", 4096},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(dir / "src.txt", c.text);
    MDictWriterOptions options;
    options.Encoding = c.encoding;
    options.RecordBlockSize = c.blockSize;
    PackSourceText(dir / "src.txt", dir / "packed.mdx", options);
    EXPECT_EQ(ExportOf(dir / "packed.mdx", dir / "back.txt"), c.text);
    // The source text reader sees the same entries as the packed dictionary.
    TMDictTxt text;
    text.Open(dir / "src.txt");
    TMdx packed;
    packed.Open(dir / "packed.mdx");
    ASSERT_EQ(text.Count(), packed.Count());
    for (std::int64_t i = 0; i < text.Count(); i += 1 + text.Count() / 50) {
      EXPECT_EQ(text.HeadWords.GetKey(i), packed.HeadWords.GetKey(i));
      std::string fromText, fromPacked;
      text.GetEntryByIndex(i, fromText);
      packed.GetEntryByIndex(i, fromPacked);
      EXPECT_EQ(fromText, fromPacked + "</>\r\n");
    }
  }
}

TEST(RoundTrip, RealDictionaries) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  int tried = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::RealDataDir())) {
    const std::string name = entry.path().filename().string();
    // Engine 3.0 files come back as 2.0 ones; the locked samples are covered where codes are given.
    if (!name.ends_with(".mdx") || name.find("enc1") != std::string::npos || name.find("enc3") != std::string::npos)
      continue;
    SCOPED_TRACE(name);
    TMdx dict;
    dict.Open(entry.path());
    // Source text can only carry entries whose text ends with a line break (or is empty): anything
    // else runs into its end mark, as the format has it. Such samples cannot come back.
    bool wellFormed = true;
    for (std::int64_t i = 0; i < dict.Count() && wellFormed; ++i) {
      std::string text;
      dict.GetEntryByIndex(i, text);
      wellFormed = text.empty() || text.back() == '\n';
    }
    if (!wellFormed) continue;
    ++tried;
    const std::string first = ExportOf(entry.path(), dir / "first.txt");
    MDictWriterOptions options;
    options.Encoding = dict.GetEncoding();
    options.KeyCaseSensitive = dict.Header.Value("KeyCaseSensitive") == "Yes";
    options.StripKey = dict.Header.Value("StripKey") != "No";
    options.SortKeys = false;  // keep the dictionary's own order, which the export preserves
    PackSourceText(dir / "first.txt", dir / "again.mdx", options);
    EXPECT_EQ(ExportOf(dir / "again.mdx", dir / "second.txt"), first);
  }
  EXPECT_GE(tried, 5);
}

}  // namespace
}  // namespace lexiscribe
