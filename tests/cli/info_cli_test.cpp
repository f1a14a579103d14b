#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "test_support.h"

extern char** environ;

namespace lexiscribe {
namespace {

using test::CliResult;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;


TEST(CliInfo, HeaderAsStoredThenTheContainerFacts) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const CliResult r = RunCli(dir, {"info", test::RealFile("mb_utf16_v2.0.mdx")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("GeneratedByEngineVersion=2.0\nRequiredEngineVersion=2.0\nFormat=Html\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nEncoding=UTF-16\n"), std::string::npos);
  // Entities decoded; line breaks inside the value written as \n, so the attribute stays one line.
  EXPECT_NE(r.out.find("\nStyleSheet=1\\n<b>\\n</b>\\n2\\n<i>\\n</i>\\n3\\n(\\n)\\n\n"), std::string::npos) << r.out;
  // What the file stores, and what its texts are read as.
  const std::string tail =
      "\n\nheadwords: 47\nversion: 2.0\nencoding: UTF-16 (read as UTF-8)\nkey blocks: 1\nrecord blocks: 3\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// The extension picks the reader without regard to case.
TEST(CliInfo, CapitalExtensionAndResourceFile) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  std::filesystem::copy_file(test::RealFile("mb_gbk_v2.0.mdd"), dir / "RES.MDD");
  const CliResult r = RunCli(dir, {"info", (dir / "RES.MDD").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\n\nheadwords: 5\nversion: 2.0\nencoding: UTF-16 (read as UTF-8)\nkey blocks: 1\nrecord blocks: 3\n"),
            std::string::npos)
      << r.out;
}

TEST(CliInfo, ErrorsNameTheFile) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  WriteFile(dir / "words.txt", "a\r\nb\r\n</>\r\n");
  WriteFile(dir / "empty.mdx", "");
  // A text file given the extension: its first four letters used to be read as the header's length.
  WriteFile(dir / "text.mdx", "hello world\r\n");
  const struct {
    std::string file;
    int code;
    std::string message;
  } cases[] = {
      {(dir / "words.txt").string(), 2, "not an MDict file"},
      {(dir / "missing.mdx").string(), 1, "cannot open"},
      {(dir / "empty.mdx").string(), 1, "the file is empty"},
      {(dir / "text.mdx").string(), 1, "not an MDict file: it does not start with a dictionary header"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(dir, {"info", c.file});
    EXPECT_EQ(r.code, c.code) << c.file;
    EXPECT_EQ(r.err.rfind("lexiscribe-cli: " + c.file + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

// Keys as raw bytes in the dictionary's encoding (GBK here), each followed by CR LF.
TEST(CliHeadwords, RawKeysToStandardOutputOrAFile) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const std::filesystem::path expectedDir = test::RealExpectedDir() / "mb_gbk_v2.0.mdx";
  std::string expected;
  std::istringstream hex(ReadFile(expectedDir / "headwords.hex"));
  for (std::string line; std::getline(hex, line);) {
    for (std::size_t i = 0; i + 1 < line.size(); i += 2)
      expected.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
    expected += "\r\n";
  }
  const CliResult r = RunCli(dir, {"headwords", test::RealFile("mb_gbk_v2.0.mdx")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, expected);

  const auto out = dir / "list.txt";
  const CliResult toFile = RunCli(dir, {"headwords", test::RealFile("mb_gbk_v2.0.mdx"), "-o", out.string()});
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  EXPECT_EQ(ReadFile(out), expected);
}

// A dictionary that fails to open leaves an existing output file as it was.
TEST(CliHeadwords, FailureKeepsThePreviousOutput) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  std::string bytes = ReadFile(test::RealFile("wm_v2.0_utf8.mdx"));
  bytes.resize(bytes.size() - 10);
  WriteFile(dir / "cut.mdx", bytes);
  WriteFile(dir / "list.txt", "previous");
  const CliResult r = RunCli(dir, {"headwords", (dir / "cut.mdx").string(), "-o", (dir / "list.txt").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cut.mdx: "), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir / "list.txt"), "previous");
}

}  // namespace
}  // namespace lexiscribe
