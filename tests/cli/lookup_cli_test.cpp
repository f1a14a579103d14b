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
  void SetUp() override {
    test::MakeDictionary(m_dir / "d.mdx", {{"apple", "<b>apple</b>\r\n"},
                                           {"Apples", "@@@LINK=apple\r\n"},
                                           {"pome", "@@@LINK=Apples"},
                                           {"loop1", "@@@LINK=loop2\r\n"},
                                           {"loop2", "@@@LINK=loop1\r\n"},
                                           {"stray", "@@@LINK=nowhere\r\n"},
                                           {"pear", "<i>pear</i>"}});
    test::MakeResources(m_dir / "d.mdd", {{"img/Big Dot.png", "PNG1"}, {"style.css", "b{}"}});
  }
  std::string Mdx() const { return (m_dir / "d.mdx").string(); }
  TempDir m_dir;
};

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
  const Case cases[] = {
      {{"pome"}, 0, "@@@LINK=Apples", ""},
      {{"pome", "--follow"}, 0, "<b>apple</b>\r\n", ""},
      {{"pear", "--follow"}, 0, "<i>pear</i>", ""},
      {{"loop1", "--follow"}, 1, "", "loop1 -> loop2 -> loop1"},
      {{"stray", "--follow"}, 1, "", "\"nowhere\" is not a headword (redirected to by stray -> nowhere)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"show", Mdx()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const CliResult r = RunCli(m_dir, args);
    EXPECT_EQ(r.code, c.Code) << c.Args[0] << ": " << r.err;
    EXPECT_EQ(r.out, c.Out) << c.Args[0];
    EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
  }
}

TEST_F(CliLookup, ShowTakesAResourcePathInEveryForm) {
  const std::string mdd = (m_dir / "d.mdd").string();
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
  WriteFile(m_dir / "list.txt", "\xEF\xBB\xBF" "pear\r\nnone\r\n\r\npome\nApple\n");
  CliResult r = RunCli(m_dir, {"show", Mdx(), "--words-from", (m_dir / "list.txt").string(), "--follow"});
  EXPECT_EQ(r.code, 1);
  // "Apple" finds apple: the header says KeyCaseSensitive="No", and lookups follow it.
  EXPECT_EQ(r.out,
            "pear\r\n<i>pear</i>\r\n</>\r\npome\r\n<b>apple</b>\r\n</>\r\nApple\r\n<b>apple</b>\r\n</>\r\n");
  EXPECT_NE(r.err.find("\"none\" is not a headword"), std::string::npos) << r.err;

  WriteFile(m_dir / "found.txt", "apple\rpear");
  r = RunCli(m_dir, {"show", Mdx(), "--words-from", "-"}, m_dir / "found.txt");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "apple\r\n<b>apple</b>\r\n</>\r\npear\r\n<i>pear</i>\r\n</>\r\n");
  EXPECT_EQ(r.err, "");

  EXPECT_EQ(RunCli(m_dir, {"show", Mdx(), "pear", "--words-from", "-"}).code, 2);
  EXPECT_EQ(RunCli(m_dir, {"show", (m_dir / "d.mdd").string(), "--words-from", "-"}, m_dir / "found.txt").code, 2);
}

}  // namespace
}  // namespace lexiscribe
