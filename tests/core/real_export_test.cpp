// Every real .mdx/.mdd sample (every engine version; the locked ones with their owner's code, but for
// the one whose code we do not have): records and resources must match the expected hashes, through
// lookups and exports.
#include <iconv.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "readers/mdd.h"
#include "readers/mdd_volumes.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "mdict_test_files.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::ReadFile;
using test::Sha256Hex;

struct Row {
  std::string sha256;
  std::string key;
};

std::vector<Row> ReadTsv(const std::filesystem::path& name) {
  std::vector<Row> rows;
  std::istringstream in(ReadFile(name));
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) fields.push_back(cell);
    if (fields.size() == 4) fields.emplace_back();  // an empty key
    rows.push_back({fields.at(3), fields.at(4)});
  }
  return rows;
}

// Samples the readers accept: all but a locked one whose code we do not have.
std::vector<std::string> Samples(std::string_view extension) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(test::RealExpectedDir())) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(extension)) continue;
    const std::string summary = ReadFile(entry.path() / "summary.json");
    std::smatch engine, encrypted;
    if (!std::regex_search(summary, engine, std::regex("\"engine_version\": ([0-9.]+)")) ||
        !std::regex_search(summary, encrypted, std::regex("\"encrypted_flag\": ([0-9]+)"))) {
      ADD_FAILURE() << "no engine version or Encrypted flag in the summary of " << name;
      continue;
    }
    if ((std::stoi(encrypted[1]) & 1) != 0 && test::OwnerOf(name).UserId.empty()) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Utf8ToUtf16Le(const std::string& text) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(rc, static_cast<std::size_t>(-1));
  out.resize(out.size() - outLeft);
  return out;
}

TEST(RealSamples, EntryRecordsMatchThroughLookupAndExport) {
  REQUIRE_REAL_DATA();
  const std::vector<std::string> samples = Samples(".mdx");
  EXPECT_GE(samples.size(), 19u);
  test::TempDir dir;
  for (const std::string& name : samples) {
    SCOPED_TRACE(name);
    TMdx dict;
    dict.Registration = test::OwnerOf(name);
    dict.Open(test::RealDataDir() / name);
    const std::vector<Row> rows = ReadTsv(test::RealExpectedDir() / name / "records.tsv");
    ASSERT_EQ(dict.Count(), static_cast<std::int64_t>(rows.size()));
    const bool utf16 = dict.StoredAsUtf16();

    // What the export must hold: every entry as headword, CR LF, entry text, "</>" CR LF.
    std::string expected = dict.GetEncoding() == "UTF-8" ? "\xEF\xBB\xBF" : "";
    for (std::int64_t i = 0; i < dict.Count(); ++i) {
      std::string text;
      dict.GetEntryByIndex(i, text);
      // The lookup drops exactly the terminator (and converts UTF-16): put both back to compare.
      const std::string raw = utf16 ? Utf8ToUtf16Le(text) + std::string(2, '\0') : text + std::string(1, '\0');
      ASSERT_EQ(Sha256Hex(raw), rows[i].sha256) << "entry " << i;
      // A text without a final LF gets CR LF before its end mark, so the export reads back.
      const std::string_view brk = !text.empty() && text.back() != '\n' ? "\r\n" : "";
      expected += std::string(dict.HeadWords.GetKey(i)) + "\r\n" + text + std::string(brk) + "</>\r\n";
    }
    std::string notFound;
    dict.Export(dir / "out.txt", nullptr, notFound, true);
    EXPECT_EQ(ReadFile(dir / "out.txt"), expected);
    // ... by our own source-text reader, with every headword.
    TMDictTxt back;
    back.Open(dir / "out.txt");
    EXPECT_EQ(back.Count(), dict.Count());
    EXPECT_EQ(std::filesystem::exists(dir / "out_style.txt"), !dict.Header.Value("StyleSheet").empty());
    std::filesystem::remove(dir / "out_style.txt");
  }
}

TEST(RealSamples, ResourcesMatchAfterExtraction) {
  REQUIRE_REAL_DATA();
  const std::vector<std::string> samples = Samples(".mdd");
  EXPECT_GE(samples.size(), 12u);
  for (const std::string& name : samples) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    TMdd dict;
    dict.Open(test::RealDataDir() / name);
    dict.ExportResources(dir / "out");
    const std::vector<Row> rows = ReadTsv(test::RealExpectedDir() / name / "resources.tsv");
    ASSERT_EQ(dict.Count(), static_cast<std::int64_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // "\\img\\a.png" (engine 3.0: "/img/a.png") is written to img/a.png.
      std::string path = rows[i].key.substr(rows[i].key.starts_with("\\") || rows[i].key.starts_with("/") ? 1 : 0);
      std::replace(path.begin(), path.end(), '\\', '/');
      EXPECT_EQ(Sha256Hex(ReadFile(dir / "out" / path)), rows[i].sha256) << rows[i].key;
      std::string data;
      dict.GetEntryByIndex(static_cast<std::int64_t>(i), data);
      EXPECT_EQ(Sha256Hex(data), rows[i].sha256) << rows[i].key;
    }
    // Nothing but the resources: no scratch folder left behind.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "out"))
      if (entry.is_regular_file()) ++files;
    EXPECT_EQ(files, rows.size());
  }
}

}  // namespace
}  // namespace lexiscribe
