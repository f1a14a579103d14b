// Engine 3.0 files and dictionaries locked to their owner through every command that opens one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::CliResult;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;


TEST(CliEngine3, InfoListShowAndExport) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  CliResult r = RunCli(dir, {"info", test::RealFile("mb_utf8_v3.0.mdx")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("GeneratedByEngineVersion=3.0\nRequiredEngineVersion=3.0\nContentType=Html\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n\nheadwords: 47\nversion: 3.0\nencoding: UTF-8\nkey blocks: 1\nrecord blocks: 3\n"),
            std::string::npos)
      << r.out;

  r = RunCli(dir, {"show", test::RealFile("mb_utf8_v3.0.mdx"), "alpha", "--follow"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(r.out.empty());

  // A resource named as a page names it, and the whole set exported to a folder.
  r = RunCli(dir, {"show", test::RealFile("demo_v3.0.mdd"), "/sound%20with%20space.spx"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_FALSE(r.out.empty());
  const std::string sound = r.out;
  r = RunCli(dir, {"export", test::RealFile("demo_v3.0.mdd"), "-o", (dir / "data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "data" / "sound with space.spx"), sound);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "inline0.css"));
}

TEST(CliLocked, OwnerCodeFromOptionsKeyFilesAndHeader) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const std::string code = ReadFile(test::RealFile("wm_v2.0_enc1_keyfile.key"));
  WriteFile(dir / "code.txt", code);
  std::filesystem::copy_file(test::RealFile("wm_v2.0_enc1_keyfile.mdx"), dir / "bare.mdx");  // no .key beside
  const std::string user = "example@example.com";
  const std::string words = "alpha\r\nbeta\r\ngamma\r\n";
  const std::vector<std::vector<std::string>> commands = {
      {"headwords", test::RealFile("wm_v2.0_enc1_keyfile.mdx"), "--user", user},
      {"headwords", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", user},
      {"headwords", (dir / "bare.mdx").string(), "--user", user, "--regcode", code},
      {"headwords", (dir / "bare.mdx").string(), "--user", user, "--key-file", (dir / "code.txt").string()},
  };
  for (const auto& args : commands) {
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.code, 0) << args[1] << ": " << r.err;
    EXPECT_EQ(r.out, words) << args[1];
  }
  // Export and combine open it the same way.
  CliResult r = RunCli(dir, {"export", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", user, "-o", (dir / "out.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli(dir, {"export", test::RealFile("wm_v2.0_utf8.mdx"), "-o", (dir / "plain.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "out.txt"), ReadFile(dir / "plain.txt"));
  r = RunCli(dir, {"combine", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", user, "-o", (dir / "combined.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(CliLocked, MissingOrWrongCodeSaysWhatIsNeeded) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"headwords", test::RealFile("demo_v2.0_utf8_enc3.mdx")}, "it opens only with the owner's e-mail address and registration code"},
      {{"info", test::RealFile("wm_v2.0_enc1_keyfile.mdx")}, "the owner's e-mail address is needed"},
      {{"show", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "alpha", "--user", "someone@example.com"}, "is wrong"},
      {{"export", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", "example@example.com", "--regcode", "12"},
       "is not a registration code"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.code, 1) << c.args[1];
    EXPECT_EQ(r.err.rfind("lexiscribe-cli: " + c.args[1] + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--user"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

}  // namespace
}  // namespace lexiscribe
