/*
 * Runs the command line's headwords and show commands against small dictionaries built in
 * temporary folders, and checks each run's exit code, standard output and a part of standard
 * error. The CliLookup fixture builds a fresh .mdx and .mdd before every test. Those dictionaries
 * hold a two-step redirect chain, a redirect loop, a redirect to a missing headword and resource
 * names with spaces. The CliLookupVariants tests build their own files, covering headwords stored
 * more than once, a GBK dictionary and resource names that hold escapes.
 */
#include <gtest/gtest.h>

#include "../core/export_test_helpers.h"
#include "cli_runner.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::CliResult;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

class CliLookup : public ::testing::Test {
 protected:
  // Runs before each TEST_F on a new fixture, so no test sees files changed by another.
  void SetUp() override {
    // pome reaches apple in two hops (pome -> Apples -> apple), loop1 and loop2 redirect to each
    // other, and stray points at a headword that does not exist. Records for pome and pear have no
    // trailing "\r\n", yet show still prints their closing "\r\n" before "</>".
    test::MakeDictionary(m_dir / "d.mdx", {{"apple", "<b>apple</b>\r\n"},
                                           {"Apples", "@@@LINK=apple\r\n"},
                                           {"pome", "@@@LINK=Apples"},
                                           {"loop1", "@@@LINK=loop2\r\n"},
                                           {"loop2", "@@@LINK=loop1\r\n"},
                                           {"stray", "@@@LINK=nowhere\r\n"},
                                           {"pear", "<i>pear</i>"}});
    // The space and the folder in "img/Big Dot.png" let the tests below try separators, escapes
    // and letter case against one stored name.
    test::MakeResources(m_dir / "d.mdd", {{"img/Big Dot.png", "PNG1"}, {"style.css", "b{}"}});
  }
  std::string Mdx() const { return (m_dir / "d.mdx").string(); }
  TempDir m_dir;
};

// "^AP" keeps "apple" and "Apples" in file order but drops "pear", so matching ignores letter
// case. "(ap" has an unclosed group and makes the command exit 1.
TEST_F(CliLookup, HeadwordsKeepsWhatTheRegexMatches) {
  CliResult r = RunCli(m_dir, {"headwords", Mdx(), "--regex", "^AP"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "apple\r\nApples\r\n");
  r = RunCli(m_dir, {"headwords", Mdx(), "--regex", "(ap"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("There might be errors in your regular expression."), std::string::npos) << r.err;
}

TEST_F(CliLookup, ShowFollowsRedirectsOnlyWhenAsked) {
  struct Case {
    std::vector<std::string> Args;
    int Code;
    std::string Out;
    std::string Err;  // a part of standard error
  };
  // Without --follow, pome prints its stored redirect line. With --follow, pome goes through two
  // redirects but is still printed under "pome". pear has no redirect, so --follow leaves it as it
  // is.
  const Case cases[] = {
      {{"pome"}, 0, "pome\r\n@@@LINK=Apples\r\n</>\r\n", ""},
      {{"pome", "--follow"}, 0, "pome\r\n<b>apple</b>\r\n</>\r\n", ""},
      {{"pear", "--follow"}, 0, "pear\r\n<i>pear</i>\r\n</>\r\n", ""},
      {{"loop1", "--follow"}, 1, "", "loop1 -> loop2 -> loop1"},
      {{"stray", "--follow"}, 1, "", "\"nowhere\" is not a headword (redirected to by stray -> nowhere)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"show", Mdx()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const CliResult r = RunCli(m_dir, args);
    EXPECT_EQ(r.code, c.Code) << c.Args[0] << ": " << r.err;
    EXPECT_EQ(r.out, c.Out) << c.Args[0];
    // An empty Err is found at position 0, so the first three cases put no condition on standard
    // error.
    EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
  }
}

TEST_F(CliLookup, ShowTakesAResourcePathInEveryForm) {
  const std::string mdd = (m_dir / "d.mdd").string();
  // Backslashes, a leading slash or backslash, "%20" for the space, "%2F" for the slash and
  // changed letter case all reach the same stored resource.
  for (const char* path : {"img\\Big Dot.png", "/img/Big Dot.png", "img/Big%20Dot.png", "\\img\\Big Dot.png",
                           "/IMG/big dot.PNG", "img%2FBig%20Dot.png"}) {
    const CliResult r = RunCli(m_dir, {"show", mdd, path});
    EXPECT_EQ(r.code, 0) << path << ": " << r.err;
    EXPECT_EQ(r.out, "PNG1") << path;
  }
  const CliResult r = RunCli(m_dir, {"show", mdd, "/img/Small Dot.png"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("\"/img/Small Dot.png\" is not a headword"), std::string::npos) << r.err;
}

TEST_F(CliLookup, WordsFromAListPrintEntriesAsSourceTextAndReportTheMissing) {
  // The list starts with a UTF-8 byte order mark, mixes "\r\n" and "\n" line ends, and holds a
  // blank line and the missing word "none". The missing word makes the exit code 1, but every
  // entry that is found is still printed.
  WriteFile(m_dir / "list.txt", "\xEF\xBB\xBF" "pear\r\nnone\r\n\r\npome\nApple\n");
  CliResult r = RunCli(m_dir, {"show", Mdx(), "--words-from", (m_dir / "list.txt").string(), "--follow"});
  EXPECT_EQ(r.code, 1);
  // "Apple" finds apple: the header says KeyCaseSensitive="No", and lookups follow it. Entries stand
  // under the stored headword.
  EXPECT_EQ(r.out,
            "pear\r\n<i>pear</i>\r\n</>\r\npome\r\n<b>apple</b>\r\n</>\r\napple\r\n<b>apple</b>\r\n</>\r\n");
  EXPECT_NE(r.err.find("\"none\" is not a headword"), std::string::npos) << r.err;

  // A bare "\r" separates the two words and the last line has no line end. The list is named "-"
  // and found.txt is passed to RunCli.
  WriteFile(m_dir / "found.txt", "apple\rpear");
  r = RunCli(m_dir, {"show", Mdx(), "--words-from", "-"}, m_dir / "found.txt");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "apple\r\n<b>apple</b>\r\n</>\r\npear\r\n<i>pear</i>\r\n</>\r\n");
  EXPECT_EQ(r.err, "");

  // Exit code 2 comes from naming a word beside --words-from, and from using --words-from on an
  // .mdd.
  EXPECT_EQ(RunCli(m_dir, {"show", Mdx(), "pear", "--words-from", "-"}).code, 2);
  EXPECT_EQ(RunCli(m_dir, {"show", (m_dir / "d.mdd").string(), "--words-from", "-"}, m_dir / "found.txt").code, 2);
}

// A headword stored several times (a full entry and redirects to its variants, which redirect back):
// every entry comes out, in file order; with --follow the redirects give way to the entries they
// reach, each shown once, and a loop is reported only when nothing else is left.
TEST(CliLookupVariants, EveryEntryOfAHeadwordRedirectsFollowedPerRecord) {
  TempDir dir;
  const std::string one = "\xE4\xB8\x80", var = "\xE5\xBC\x8C", cap = "\xE5\xA3\xB9";  // 一 弌 壹
  // one is stored three times (a full entry, a redirect to cap and a redirect to var), var twice
  // (a full entry and a redirect back to one), and cap once, as a redirect to one.
  test::MakeDictionary(dir / "v.mdx", {{one, "<p>one</p>\r\n"},
                                       {one, "@@@LINK=" + cap + "\r\n"},
                                       {one, "@@@LINK=" + var + "\r\n"},
                                       {var, "<p>variant</p>\r\n"},
                                       {var, "@@@LINK=" + one + "\r\n"},
                                       {cap, "@@@LINK=" + one + "\r\n"},
                                       {"loop1", "@@@LINK=loop2"},
                                       {"loop2", "@@@LINK=loop1"}});
  const std::string mdx = (dir / "v.mdx").string();
  struct Case {
    std::vector<std::string> Args;
    int Code;
    std::string Out;
    std::string Err;  // a part of standard error
  };
  // Traced for cap with --follow: cap leads to one, whose entries give "one", then "variant"
  // through var. var's redirect back to one adds nothing new, so each body is printed once under
  // cap.
  const Case cases[] = {
      {{one}, 0,
       one + "\r\n<p>one</p>\r\n</>\r\n" + one + "\r\n@@@LINK=" + cap + "\r\n</>\r\n" + one + "\r\n@@@LINK=" + var +
           "\r\n</>\r\n",
       ""},
      {{one, "--follow"}, 0, one + "\r\n<p>one</p>\r\n</>\r\n" + one + "\r\n<p>variant</p>\r\n</>\r\n", ""},
      {{var, "--follow"}, 0, var + "\r\n<p>variant</p>\r\n</>\r\n" + var + "\r\n<p>one</p>\r\n</>\r\n", ""},
      {{cap, "--follow"}, 0, cap + "\r\n<p>one</p>\r\n</>\r\n" + cap + "\r\n<p>variant</p>\r\n</>\r\n", ""},
      {{"loop1", "--follow"}, 1, "", "the redirects run in a loop: loop1 -> loop2 -> loop1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"show", mdx};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.code, c.Code) << c.Args[0] << ": " << r.err;
    EXPECT_EQ(r.out, c.Out) << c.Args[0];
    EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
  }
  WriteFile(dir / "list.txt", cap + "\n" + "loop1\n" + var + "\n");
  // The loop in loop1 makes the exit code 1, yet the entries for cap and var before and after it
  // are still printed.
  const CliResult r = RunCli(dir, {"show", mdx, "--follow", "--words-from", (dir / "list.txt").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, cap + "\r\n<p>one</p>\r\n</>\r\n" + cap + "\r\n<p>variant</p>\r\n</>\r\n" + var +
                       "\r\n<p>variant</p>\r\n</>\r\n" + var + "\r\n<p>one</p>\r\n</>\r\n");
  EXPECT_NE(r.err.find("loop1 -> loop2 -> loop1"), std::string::npos) << r.err;
}

// --words-from on an 8-bit dictionary writes one encoding: the dictionary's (headword lines were
// written as typed, in UTF-8, beside GBK bodies), or UTF-8 throughout with --utf8.
TEST(CliLookupVariants, WordsFromWriteOneEncoding) {
  TempDir dir;
  const std::string text = (dir / "gbk.txt").string();
  WriteFile(text, "\xD6\xD0\r\n<p>\xD6\xD0</p>\r\n</>\r\n");  // 中 in GBK
  const std::string mdx = (dir / "gbk.mdx").string();
  // ASSERT stops the test if the GBK dictionary cannot be made, since every later lookup needs it.
  ASSERT_EQ(RunCli(dir, {"pack", text, "-o", mdx, "--encoding", "GBK"}).code, 0);
  WriteFile(dir / "list.txt", "\xE4\xB8\xAD\n");  // 中 typed in UTF-8
  // The UTF-8 word finds the GBK headword. Without --utf8, the headword line and the body come out
  // in the dictionary's own GBK bytes.
  CliResult r = RunCli(dir, {"show", mdx, "--words-from", (dir / "list.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "\xD6\xD0\r\n<p>\xD6\xD0</p>\r\n</>\r\n");
  r = RunCli(dir, {"show", mdx, "--words-from", (dir / "list.txt").string(), "--utf8"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "\xE4\xB8\xAD\r\n<p>\xE4\xB8\xAD</p>\r\n</>\r\n");
  // A single word given on the command line is converted by --utf8 the same way as a word list.
  r = RunCli(dir, {"show", mdx, "\xE4\xB8\xAD", "--utf8"});
  EXPECT_EQ(r.out, "\xE4\xB8\xAD\r\n<p>\xE4\xB8\xAD</p>\r\n</>\r\n");
}

// Resource paths: a stored name that holds "%20" itself is found by that name too; "./" and "//"
// are read as a page's path would be.
TEST(CliLookupVariants, ResourcePathsWithLiteralEscapesAndDotSegments) {
  TempDir dir;
  // One stored name holds a literal "%20" and the other a real space, so the cases can tell
  // decoded names from literal ones.
  test::MakeResources(dir / "r.mdd", {{"img/a%20b.png", "LITERAL"}, {"img/c d.png", "SPACE"}});
  const std::string mdd = (dir / "r.mdd").string();
  // "%2520" decodes to "%20" and finds the literal name. "%20" in "c%20d" decodes to a space.
  // "./", "//" and doubled backslashes collapse as in a page's path.
  const std::pair<const char*, const char*> cases[] = {
      {"img/a%20b.png", "LITERAL"}, {"/img/a%2520b.png", "LITERAL"}, {"./img/a%20b.png", "LITERAL"},
      {"img/c%20d.png", "SPACE"},   {"img//c d.png", "SPACE"},        {"./img/./c d.png", "SPACE"},
      {"\\img\\\\c d.png", "SPACE"},
  };
  for (const auto& [path, expected] : cases) {
    const CliResult r = RunCli(dir, {"show", mdd, path});
    EXPECT_EQ(r.code, 0) << path << ": " << r.err;
    EXPECT_EQ(r.out, expected) << path;
  }
}

}  // namespace
}  // namespace lexiscribe
