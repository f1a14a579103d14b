/*
 * Each test runs lexiscribe-cli through RunCli in a fresh TempDir and checks its exit code, its
 * error text and the files it leaves. The combine test checks that every input that cannot be
 * combined is refused, naming the file, before out.txt is written. The pack test checks that a
 * resource folder packs only what lies inside it, reporting each item it skips. Fixtures made by
 * earlier pack runs must succeed, which the ASSERTs enforce, before the later checks use them.
 */
#include <sys/stat.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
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

// UTF-8 byte-order mark; it makes good.txt declare UTF-8, so a GBK dictionary conflicts with it
// while the markless plain.txt does not.
const std::string kMark = "\xEF\xBB\xBF";

// Inputs that are no dictionary, or dictionaries of different encodings, are refused before the
// run, naming the file; the output is never written.
TEST(CombineInputs, WhatCannotBeCombinedIsRefused) {
  TempDir dir;
  const std::string good = (dir / "good.txt").string();
  WriteFile(good, kMark + "apple\r\na\r\n</>\r\n");
  std::string binary;
  // Every byte value from 0 to 255 once, zero and control bytes included, which no source text
  // holds.
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  WriteFile(dir / "binary.bin", binary);
  WriteFile(dir / "empty.txt", "");
  WriteFile(dir / "prose.txt", "just some text\r\nwithout an end line\r\n");
  WriteFile(dir / "plain.txt", "pear\r\np\r\n</>\r\n");
  std::filesystem::create_directory(dir / "res");
  WriteFile(dir / "res" / "a.css", "b{}");
  // Packing a folder gives a resource file (.mdd), which combine must refuse as no dictionary.
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "res").string(), "-o", (dir / "res.mdd").string()}).code, 0);
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "plain.txt").string(), "-o", (dir / "gbk.mdx").string(), "--encoding", "GBK"})
                .code,
            0);
  // An .mdx name on bytes with no header; its case expects an empty substring, so only the
  // file-name prefix of the error is checked.
  WriteFile(dir / "fake.mdx", "not a dictionary at all");

  struct Case {
    std::string input;
    std::string says;
  };
  const std::vector<Case> cases = {
      {(dir / "res.mdd").string(), "resource file (.mdd)"},
      {(dir / "binary.bin").string(), "not a dictionary source text"},
      {(dir / "empty.txt").string(), "empty"},
      {(dir / "prose.txt").string(), "not a dictionary source text"},
      {(dir / "missing.txt").string(), "cannot open"},
      {(dir / "fake.mdx").string(), ""},
      {(dir / "gbk.mdx").string(), "GBK"},  // good.txt is UTF-8
  };
  const std::string out = (dir / "out.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // good.txt comes first, so each bad input is the second source and must still be refused
    // before any output exists.
    const CliResult r = RunCli(dir, {"combine", "-o", out, good, c.input});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("lexiscribe-cli: " + c.input + ": " ), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    // The single-source path checks the same.
    if (c.says != "GBK") {
      // The GBK case is left out here because its refusal comes from mixing two encodings, which a
      // single input cannot do.
      EXPECT_EQ(RunCli(dir, {"combine", "-o", out, c.input}).code, 1);
    }
  }

  // A text without a mark declares nothing and goes with either.
  CliResult r = RunCli(dir, {"combine", "-o", out, good, (dir / "plain.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  // GBK dictionary plus the markless text: the text adopts the dictionary's encoding instead of
  // conflicting.
  r = RunCli(dir, {"combine", "-o", out, (dir / "gbk.mdx").string(), (dir / "plain.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
}

// A resource folder packs only what lies inside it; everything else is named and counted.
TEST(PackFolder, LinksLeavingTheFolderAreSkippedAndReported) {
  TempDir dir;
  // A second folder, so leak.txt and outdir point to places outside res.
  TempDir outside;
  WriteFile(outside / "secret.txt", "not for the dictionary");
  const std::filesystem::path res = dir / "res";
  std::filesystem::create_directories(res / "img");
  WriteFile(res / "style.css", "b{}");
  WriteFile(res / "img" / "a.png", "png");
  std::filesystem::create_symlink(outside / "secret.txt", res / "leak.txt");
  // The relative target resolves inside res, where missing.css does not exist, so the link
  // dangles.
  std::filesystem::create_symlink("missing.css", res / "dangling.css");
  std::filesystem::create_directory_symlink(outside.Path(), res / "outdir");
  // Its target lies inside res, yet it is expected among the skipped: a directory link is skipped
  // whatever it points to.
  std::filesystem::create_directory_symlink("img", res / "imglink");
  std::filesystem::create_symlink("img/a.png", res / "alias.png");  // stays inside: packed
  ASSERT_EQ(::mkfifo((res / "fifo").c_str(), 0600), 0);

  const std::string mdd = (dir / "out.mdd").string();
  CliResult r = RunCli(dir, {"pack", res.string(), "-o", mdd});
  ASSERT_EQ(r.code, 0) << r.err;
  // Five skipped in all: two links to outside, the dangling link, the directory link and the FIFO;
  // the summary count must match.
  for (const char* name : {"leak.txt", "dangling.css", "outdir", "imglink", "fifo"})
    EXPECT_NE(r.err.find((res / name).string() + ": skipped"), std::string::npos) << name << "\n" << r.err;
  EXPECT_NE(r.err.find("5 items skipped"), std::string::npos) << r.err;

  r = RunCli(dir, {"headwords", mdd});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("leak"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("secret"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("alias.png"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("style.css"), std::string::npos) << r.out;
  // The alias is stored with the bytes of img/a.png, so show prints exactly "png".
  r = RunCli(dir, {"show", mdd, "alias.png"});
  EXPECT_EQ(r.out, "png");
}

}  // namespace
}  // namespace lexiscribe
