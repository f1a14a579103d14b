// lexiscribe-cli check: the compilers' line form and JSON lines, the counts, --max, the exit
// statuses, a packed dictionary and the resources beside a text.

#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::CliResult;
using test::FixturesDir;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

TEST(CheckCli, FindingsAsCompilersWriteThemAndExitStatusByErrors) {
  TempDir dir;
  const std::string text = (dir / "d.txt").string();
  WriteFile(text, "a\r\n<img src=\"p.png\">\r\n</>\r\n\r\nb\r\n@@@LINK=zz\r\n</>\r\n");
  CliResult run = RunCli(dir, {"check", text});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(run.out, text + ":2:11: warning: \"p.png\" is in none of the resource places (the folder " +
                         dir.Path().string() + ") [missing-resource]\n" + text +
                         ":4:1: error: a blank line stands where a headword is expected [blank-line]\n" + text +
                         ":6:9: error: @@@LINK= leads to \"zz\", which is not a headword [broken-redirect]\n" + text +
                         ": 2 errors, 1 warning, 0 notes in 2 entries\n");

  run = RunCli(dir, {"check", text, "--format", "json", "--max", "1"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "{\"file\":\"" + text +
                         "\",\"line\":2,\"column\":11,\"severity\":\"warning\",\"code\":\"missing-resource\","
                         "\"message\":\"\\\"p.png\\\" is in none of the resource places (the folder " +
                         dir.Path().string() + ")\",\"headword\":\"a\"}\n");
  EXPECT_NE(run.err.find("2 errors, 1 warning, 0 notes in 2 entries (1 shown, --max 1)"), std::string::npos)
      << run.err;

  // Warnings alone: success. The picture is found in the resource folder given.
  WriteFile(text, "a\r\n<img src=\"img/p.png\">\r\n</>\r\na\r\n<img src=\"img/p.png\">\r\n</>\r\n");
  std::filesystem::create_directories(dir / "res" / "img");
  WriteFile(dir / "res" / "img" / "p.png", "png");
  run = RunCli(dir, {"check", text, "--resources", (dir / "res").string()});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(":4:1: warning: the entry \"a\" repeats the entry at line 1 byte for byte [duplicate-entry]"),
            std::string::npos)
      << run.out;
}

TEST(CheckCli, UsageErrorsExitTwo) {
  TempDir dir;
  WriteFile(dir / "d.txt", "a\r\nx\r\n</>\r\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check"}, {"check", (dir / "d.txt").string(), "--format", "xml"},
        {"check", (dir / "d.txt").string(), "--resources", (dir / "none").string()},
        {"check", (dir / "d.mdd").string()}}) {
    const CliResult run = RunCli(dir, args);
    EXPECT_EQ(run.code, 2) << args.back() << ": " << run.err;
  }
  // A file that cannot be read is an error of its own, not a clean text.
  EXPECT_EQ(RunCli(dir, {"check", (dir / "missing.txt").string()}).code, 1);
}

TEST(CheckCli, PackedSampleChecksCleanWithItsResources) {
  // The sample text and its resource folder, packed, then the .mdx checked against the .mdd.
  TempDir dir;
  const std::string sample = (FixturesDir() / "sample.txt").string();
  CliResult run = RunCli(dir, {"check", sample, "--resources", (FixturesDir() / "sample-res").string()});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  ASSERT_EQ(RunCli(dir, {"pack", sample, "-o", (dir / "s.mdx").string()}).code, 0);
  ASSERT_EQ(RunCli(dir, {"pack", (FixturesDir() / "sample-res").string(), "-o", (dir / "s.mdd").string()}).code, 0);
  const CliResult packed = RunCli(dir, {"check", (dir / "s.mdx").string()});
  EXPECT_EQ(packed.code, run.code) << packed.out << packed.err;
  // The same findings, at the lines of the text the .mdx exports to.
  EXPECT_EQ(packed.out.substr(packed.out.rfind(": ")), run.out.substr(run.out.rfind(": ")));
}

}  // namespace
}  // namespace lexiscribe
