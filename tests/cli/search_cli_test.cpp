/*
 * Runs the search command on a three-entry source text and on real dictionaries, and checks three
 * things: the hit lines on standard output, the summary on standard error, and the exit status. A
 * hit prints as headword, tab, then a snippet with the match in brackets. Exit 0 means hits were
 * found, 1 means none were, and 2 means an error.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

void WriteDictionary(const TempDir& dir) {
  // Markup, an entity and quotes show plain search working on text with tags removed and &amp;
  // decoded, which --raw keeps as stored.
  WriteFile(dir / "d.txt",
            "\xEF\xBB\xBF"
            "alpha\r\n<p>The <b>Quick</b> brown fox</p>\r\n</>\r\n"
            "beta\r\n<p>A quick &amp; lazy dog</p>\r\n</>\r\n"
            "gamma\r\n<p>nothing \"here\"</p>\r\n</>\r\n");
}

TEST(CliSearch, LinesSummaryAndExitStatus) {
  TempDir dir;
  WriteDictionary(dir);
  const std::string file = (dir / "d.txt").string();
  struct Case {
    std::vector<std::string> Args;
    int Code;
    std::string Out;
    std::string Summary;
  };
  // By default letter case is ignored, and --case, --regex, --raw and --max change that. With
  // --max 1 the search stops after the first hit, so only one entry counts as searched. In the
  // JSON case "match" holds byte offsets into the snippet "nothing \"here\"": the 8 bytes "nothing
  // " come first, so the 6-byte quoted word spans 8 to 14.
  const Case cases[] = {
      {{"quick"}, 0, "alpha\tThe [Quick] brown fox\nbeta\tA [quick] & lazy dog\n", "2 hits in 3 entries searched"},
      {{"quick", "--case"}, 0, "beta\tA [quick] & lazy dog\n", "1 hit in 3 entries searched"},
      {{"quick", "--max", "1"}, 0, "alpha\tThe [Quick] brown fox\n", "1 hit in 1 entry searched"},
      {{"q.*k b", "--regex"}, 0, "alpha\tThe [Quick b]rown fox\n", "1 hit in 3 entries searched"},
      {{"&amp;", "--raw"}, 0, "beta\t<p>A quick [&amp;] lazy dog</p>\n", "1 hit in 3 entries searched"},
      {{"absent"}, 1, "", "0 hits in 3 entries searched"},
      {{"\"here\"", "--format", "json"}, 0,
       "{\"index\":2,\"headword\":\"gamma\",\"snippet\":\"nothing \\\"here\\\"\",\"match\":[8,14]}\n", "1 hit"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"search", file};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const CliResult r = RunCli(dir, args);
    // The query names the failing case.
    EXPECT_EQ(r.code, c.Code) << c.Args[0] << r.err;
    EXPECT_EQ(r.out, c.Out) << c.Args[0];
    EXPECT_NE(r.err.find(c.Summary), std::string::npos) << r.err;
  }
}

TEST(CliSearch, ErrorsExitWithTwo) {
  TempDir dir;
  WriteDictionary(dir);
  // Its content says it is never read, so junk is enough to show the .mdd being refused.
  WriteFile(dir / "r.mdd", "not read at all");
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  // Every case, a missing file included, exits 2 and prints nothing on standard output.
  const Case cases[] = {
      {{"search", (dir / "r.mdd").string(), "x"}, "resource file (.mdd)"},
      {{"search", (dir / "d.txt").string(), "(", "--regex"}, "There might be errors in your regular expression."},
      {{"search", (dir / "d.txt").string(), ""}, "the query is empty"},
      {{"search", (dir / "d.txt").string(), "x", "--format", "xml"}, "--format"},
      {{"search", (dir / "d.txt").string(), "x", "--max", "0"}, "--max"},
      {{"search", (dir / "missing.mdx").string(), "x"}, "missing.mdx"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(dir, c.Args);
    EXPECT_EQ(r.code, 2) << c.Args[1] << r.err;
    EXPECT_NE(r.err.find(c.Message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(CliSearch, EightBitAndLockedDictionaries) {
  // Skips the test unless the real sample dictionaries are present.
  REQUIRE_REAL_DATA();
  TempDir dir;
  // A GBK dictionary: a UTF-8 query finds its Chinese text; headwords and snippets come in GBK
  // unless --utf8 asks for UTF-8.
  const std::string gbk = RealFile("poison-plants_v2.0_gbk_enc2.mdx").string();
  const CliResult utf8 = RunCli(dir, {"search", gbk, "\xE4\xB8\xAD", "--utf8", "--max", "1"});  // 中
  // The same query without --utf8 leaves the snippets in the dictionary's own encoding.
  const CliResult stored = RunCli(dir, {"search", gbk, "\xE4\xB8\xAD", "--max", "1"});
  ASSERT_EQ(utf8.code, 0) << utf8.err;
  EXPECT_NE(utf8.out.find("[\xE4\xB8\xAD]"), std::string::npos) << utf8.out;
  EXPECT_NE(stored.out.find("[\xD6\xD0]"), std::string::npos) << stored.out;  // 中 in GBK

  // A dictionary locked to its owner: refused without the user, searched with it.
  const std::string locked = RealFile("wm_v2.0_enc1_keyfile.mdx").string();
  // Without --user the locked dictionary is refused, and the error names that option.
  CliResult r = RunCli(dir, {"search", locked, "a"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--user"), std::string::npos) << r.err;
  r = RunCli(dir, {"search", locked, "a", "--user", "example@example.com"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace lexiscribe::test
