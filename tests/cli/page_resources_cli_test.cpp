// show FILE.mdx /name prints what a page of FILE loads under that name: from the .mdd set, else from
// the dictionary's folder, else from the page folder; nothing outside them.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::CliResult;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

TEST(CliShowPageResource, ResourceFileThenFolderThenNothingOutside) {
  TempDir dir;
  const auto dict = dir / "dict";
  std::filesystem::create_directories(dict / "img");
  std::filesystem::create_directories(dir / "res");
  WriteFile(dir / "words.txt", "word\r\n<link href=\"style.css\"><img src=\"img/a.png\">\r\n</>\r\n/slash\r\nstored\r\n</>\r\n");
  WriteFile(dir / "res" / "packed.png", "from mdd");
  WriteFile(dir / "res" / "shared.png", "mdd wins");
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "words.txt").string(), "-o", (dict / "words.mdx").string()}).code, 0);
  const CliResult packed = RunCli(dir, {"pack", (dir / "res").string(), "-o", (dict / "words.mdd").string()});
  ASSERT_EQ(packed.code, 0) << packed.err;
  WriteFile(dict / "style.css", "body{}");
  WriteFile(dict / "img" / "A.png", "picture");
  WriteFile(dict / "shared.png", "folder loses");
  WriteFile(dir / "secret.txt", "secret");
  std::filesystem::create_symlink(dir / "secret.txt", dict / "link.txt");
  const std::string mdx = (dict / "words.mdx").string();

  const struct {
    const char* name;
    int code;
    const char* out;
  } cases[] = {
      {"/packed.png", 0, "from mdd"},
      {"/shared.png", 0, "mdd wins"},
      {"/style.css", 0, "body{}"},
      {"\\style.css", 0, "body{}"},
      {"/img/a.png", 0, "picture"},  // letter case as a fallback
      {"/img%2FA.png", 0, "picture"},
      {"/../secret.txt", 1, ""},
      {"/%2E%2E/secret.txt", 1, ""},
      {"/link.txt", 1, ""},
      {"/img", 1, ""},
      {"/missing.css", 1, ""},
      {"/slash", 0, "/slash\r\nstored\r\n</>\r\n"},  // a headword that begins with "/" is still the headword
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(dir, {"show", mdx, c.name});
    EXPECT_EQ(r.code, c.code) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
  const CliResult missing = RunCli(dir, {"show", mdx, "/missing.css"});
  EXPECT_NE(missing.err.find("\"/missing.css\" is not a headword"), std::string::npos) << missing.err;

  // The resource file's own lookups fall back to the folder beside it too.
  const CliResult beside = RunCli(dir, {"show", (dict / "words.mdd").string(), "style.css"});
  EXPECT_EQ(beside.code, 0) << beside.err;
  EXPECT_EQ(beside.out, "body{}");
}

}  // namespace
}  // namespace lexiscribe
