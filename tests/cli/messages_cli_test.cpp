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
using test::RunCliAfter;
using test::TempDir;
using test::WriteFile;

// Every error is one line "lexiscribe-cli: FILE: what is wrong", naming the file the user can act on.
TEST(CliMessages, ErrorsNameTheFile) {
  TempDir dir;
  const std::string text = (dir / "d.txt").string();
  WriteFile(text, "apple\r\na\r\n</>\r\npear\r\np\r\n</>\r\n");
  const std::string patterns = (dir / "pat.txt").string();
  WriteFile(patterns, "//:: a comment\r\n(ok)\r\n(broken\r\n");
  std::filesystem::create_directories(dir / "res");
  WriteFile(dir / "res" / "a.css", "x");
  const std::string mdd = (dir / "res.mdd").string();
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "res").string(), "-o", mdd}).code, 0);

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;  // what follows "lexiscribe-cli: "
  };
  const std::vector<Case> cases = {
      {{"show", text, "--index", "2"}, 1, text + ": list index out of bounds"},
      {{"show", text, "--index", "-1"}, 1, text + ": list index out of bounds"},
      {{"show", text, "plum"}, 1, text + ": \"plum\" is not a headword"},
      {{"combine", "-o", (dir / "o.txt").string(), text, "--delete-old-headword", "--delete-patterns", patterns},
       1, patterns + ": line 3: There might be errors"},
      {{"pack", (dir / "res").string(), "-o", (dir / "x.mdd").string(), "--encoding", "GBK"}, 2,
       (dir / "res").string() + ": --encoding applies to a source text only"},
      {{"pack", text, "-o", (dir / "x.mdx").string(), "--block-size", "0"}, 2,
       "--block-size: Value 0 not in range 1 to 1073741824"},
      // Options that the input would ignore are errors, not silence.
      {{"combine", "-o", (dir / "o.txt").string(), text, "--exclude"}, 2, "--exclude drops the headwords"},
      {{"show", mdd, "a.css", "--follow"}, 2, mdd + ": --follow follows entries' redirects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
    const CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find("lexiscribe-cli: " + c.message), std::string::npos) << r.err;
  }
  CliResult r;
  r = RunCli(dir, {"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.starts_with("lexiscribe-cli ")) << r.out;
}

// combine's help shows each flag once with its default, and its reference list has one meaning
// under both names.
TEST(CliMessages, CombineHelpAndTheReferenceListAlias) {
  TempDir dir;
  CliResult r = RunCli(dir, {"combine", "--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.find("{false}"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--big-headword,--no-big-headword"), std::string::npos) << r.out;

  const std::string text = (dir / "d.txt").string();
  WriteFile(text, "apple\r\na\r\n</>\r\npear\r\np\r\n</>\r\n");
  WriteFile(dir / "list.txt", "pear\r\n");
  for (const char* option : {"--ref", "--reference-list-file"}) {
    SCOPED_TRACE(option);
    const std::string out = (dir / "out.txt").string();
    r = RunCli(dir, {"combine", "-o", out, text, option, (dir / "list.txt").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(out).find("apple"), std::string::npos) << ReadFile(out);
    EXPECT_NE(ReadFile(out).find("pear"), std::string::npos) << ReadFile(out);
  }
}

// info keeps each attribute on one line and says how the text is stored and read.
TEST(CliMessages, InfoEscapesAndNamesTheEncoding) {
  TempDir dir;
  const std::string text = (dir / "d.txt").string();
  WriteFile(text, "apple\r\na\r\n</>\r\n");
  const std::string mdx = (dir / "d.mdx").string();
  ASSERT_EQ(RunCli(dir, {"pack", text, "-o", mdx, "--encoding", "UTF-16", "--description", "two\r\nlines \\ here"})
                .code,
            0);
  const CliResult r = RunCli(dir, {"info", mdx});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\nDescription=two\\nlines \\\\ here\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nencoding: UTF-16 (read as UTF-8)\n"), std::string::npos) << r.out;
}

// Lookups follow the dictionary: a word typed in UTF-8 finds a GBK headword, letter case is
// ignored where the header says KeyCaseSensitive="No", and --utf8 converts the list for a terminal.
TEST(CliMessages, LookupsFollowTheDictionary) {
  TempDir dir;
  const std::string text = (dir / "gbk.txt").string();
  WriteFile(text, "\xD6\xD0\r\nzhong\r\n</>\r\nApple\r\na\r\n</>\r\n");  // 中 in GBK
  const std::string mdx = (dir / "gbk.mdx").string();
  ASSERT_EQ(RunCli(dir, {"pack", text, "-o", mdx, "--encoding", "GBK"}).code, 0);
  struct Case {
    std::string word;
    std::string entry;  // empty: not found
  };
  // Entries come in source-text form under the stored headword, in the dictionary's encoding.
  const std::vector<Case> cases = {
      {"\xE4\xB8\xAD", "\xD6\xD0\r\nzhong\r\n</>\r\n"},  // typed in UTF-8
      {"\xD6\xD0", "\xD6\xD0\r\nzhong\r\n</>\r\n"},      // typed in the dictionary's own bytes
      {"apple", "Apple\r\na\r\n</>\r\n"},
      {"APPLE", "Apple\r\na\r\n</>\r\n"},
      {"Apple", "Apple\r\na\r\n</>\r\n"},
      {"\xE5\x9B\xBD", ""},  // another character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const CliResult r = RunCli(dir, {"show", mdx, c.word});
    EXPECT_EQ(r.code, c.entry.empty() ? 1 : 0) << r.err;
    EXPECT_EQ(r.out, c.entry);
  }
  // The source text says nothing about letter case: exact lookups only.
  EXPECT_EQ(RunCli(dir, {"show", text, "APPLE"}).code, 1);

  CliResult r = RunCli(dir, {"headwords", mdx});
  EXPECT_NE(r.out.find("\xD6\xD0\r\n"), std::string::npos);
  r = RunCli(dir, {"headwords", mdx, "--utf8"});
  EXPECT_NE(r.out.find("\xE4\xB8\xAD\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("Apple\r\n"), std::string::npos);
}

// Without a usable cache folder every command still reads, with one warning.
TEST(CliMessages, NoCacheFolderIsAWarningOnly) {
  TempDir dir;
  const std::string text = (dir / "d.txt").string();
  WriteFile(text, "apple\r\na\r\n</>\r\n");
  WriteFile(dir / "file", "x");
  const std::string prelude = "export LEXISCRIBE_CACHE_DIR=" + (dir / "file" / "cache").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"headwords", text}, std::vector<std::string>{"show", text, "apple"}}) {
    const CliResult r = RunCliAfter(dir, prelude, args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("a"), std::string::npos);
    const std::string warning = "lexiscribe-cli: warning: " + (dir / "file" / "cache").string();
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(warning), r.err.rfind(warning)) << r.err;  // once
  }
}

}  // namespace
}  // namespace lexiscribe
