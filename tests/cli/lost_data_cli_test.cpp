// Faults of the command line that lost or mislabelled a maker's data while reporting success.

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "readers/mdict_writer.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::CliResult;
using test::FixturesDir;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

const std::string kText = "apple\r\n<b>a</b>\r\n</>\r\nbanana\r\nb\r\n</>\r\n";

// An .mdx written by another tool from Entries (headword, record), which need not be source text.
void WriteMdx(const std::filesystem::path& name, const std::vector<std::pair<std::string, std::string>>& entries,
              const std::string& encoding = "UTF-8") {
  MDictWriterOptions options;
  options.Encoding = encoding;
  MemoryRecords records;
  MDictWriter writer(options);
  for (const auto& [key, record] : entries) writer.Add(key, records.Add(record));
  writer.Write(name, records.Reader());
}

// Without -o, export wrote over DICT.txt (in the usual layout the maker's own source text), its
// "_style.txt" and the folder of an .mdd; -o '' (an unset variable) did the same. Exit 0 each time.
TEST(CliLostData, ExportWithoutOutputNeverReplacesAFile) {
  TempDir dir;
  WriteFile(dir / "dict.txt.src", kText);
  WriteFile(dir / "style.css", "b { color: red }");
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "dict.txt.src").string(), "-o", (dir / "dict.mdx").string(), "--stylesheet",
                         (dir / "style.css").string()})
                .code,
            0);
  ASSERT_EQ(RunCli(dir, {"pack", (FixturesDir() / "sample-res").string(), "-o", (dir / "res.mdd").string()}).code, 0);
  const std::string mdx = (dir / "dict.mdx").string();
  const std::string mdd = (dir / "res.mdd").string();
  const std::string mine = "my own edits\r\n";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::filesystem::path existing;  // made before the run, unchanged after it
    std::string message;
  };
  const Case cases[] = {
      {"the text", {"export", mdx}, dir / "dict.txt", "dict.txt: exists already"},
      {"the style sheet", {"export", mdx}, dir / "dict_style.txt", "dict_style.txt: exists already"},
      {"an empty -o", {"export", mdx, "-o", ""}, dir / "dict.txt", "-o names no file"},
      {"the folder of resources", {"export", mdd}, dir / "data" / "mine.txt", "data: exists already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "data");
    std::filesystem::remove(dir / "dict.txt");
    std::filesystem::remove(dir / "dict_style.txt");
    std::filesystem::create_directories(c.existing.parent_path());
    WriteFile(c.existing, mine);
    const CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(ReadFile(c.existing), mine);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }

  // --force replaces the default files; -o replaces the file it names, as before.
  WriteFile(dir / "dict.txt", mine);
  const CliResult forced = RunCli(dir, {"export", mdx, "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(ReadFile(dir / "dict.txt"), "\xEF\xBB\xBF" + kText);
  EXPECT_EQ(ReadFile(dir / "dict_style.txt"), "b { color: red }\r\n");
  WriteFile(dir / "named.txt", mine);
  EXPECT_EQ(RunCli(dir, {"export", mdx, "-o", (dir / "named.txt").string()}).code, 0);
  EXPECT_EQ(ReadFile(dir / "named.txt"), "\xEF\xBB\xBF" + kText);
  // Nothing there yet: written without a word.
  std::filesystem::remove_all(dir / "data");
  EXPECT_EQ(RunCli(dir, {"export", mdd}).code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "sample.css"));
}

// pack --encoding UTF-8 (the default) took GBK text and wrote a header saying UTF-8 over GBK bytes,
// exit 0; UTF-16 refused it without saying where. Combine mixed a GBK text into a UTF-8 dictionary.
TEST(CliLostData, TextThatIsNotUtf8IsRefusedWhereUtf8IsDeclared) {
  TempDir dir;
  const std::string gbk = "apple\r\nok\r\n</>\r\n\xC6\xBB\xB9\xFB\r\n\xBA\xEC\r\n</>\r\n";  // "苹果", "红"
  WriteFile(dir / "gbk.txt", gbk);
  for (const char* encoding : {"UTF-8", "UTF-16"}) {
    SCOPED_TRACE(encoding);
    const CliResult r = RunCli(dir, {"pack", (dir / "gbk.txt").string(), "-o", (dir / "o.mdx").string(), "--encoding",
                                     encoding});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("gbk.txt: line 4: the text is not UTF-8"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.mdx"));
  }
  EXPECT_EQ(RunCli(dir, {"pack", (dir / "gbk.txt").string(), "-o", (dir / "o.mdx").string(), "--encoding", "GBK"}).code,
            0);

  // Combine: each input's encoding is named, whichever comes first.
  WriteFile(dir / "utf8.txt", "\xE8\x8B\xB9\xE6\x9E\x9C\r\nx\r\n</>\r\n");
  WriteMdx(dir / "u.mdx", {{"pear", "p"}});
  WriteFile(dir / "ascii.txt", "zebra\r\nz\r\n</>\r\n");
  const std::vector<std::vector<std::string>> mixed = {
      {(dir / "u.mdx").string(), (dir / "gbk.txt").string()},
      {(dir / "gbk.txt").string(), (dir / "u.mdx").string()},
      {(dir / "utf8.txt").string(), (dir / "gbk.txt").string()},
      {(dir / "o.mdx").string(), (dir / "utf8.txt").string()},
  };
  for (const auto& inputs : mixed) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(inputs, " ")));
    std::vector<std::string> args{"combine", "-o", (dir / "c.txt").string()};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("combine dictionaries of one encoding"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(inputs[0]), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(inputs[1]), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "c.txt"));
  }
  // Text of ASCII only goes with anything; a GBK text with a GBK dictionary.
  EXPECT_EQ(RunCli(dir, {"combine", "-o", (dir / "c.txt").string(), (dir / "u.mdx").string(),
                         (dir / "ascii.txt").string()})
                .code,
            0);
  EXPECT_EQ(RunCli(dir, {"combine", "-o", (dir / "c.txt").string(), (dir / "o.mdx").string(),
                         (dir / "gbk.txt").string()})
                .code,
            0);
}

// Without --ref the combine took blank lines between entries and a doubled "</>" (its output then
// held a headword "</>" that pack refuses); with --ref it refused them. Now every path refuses,
// naming the file and the line.
TEST(CliLostData, CombineReadsSourceTextByTheRuleOfEveryCommand) {
  TempDir dir;
  WriteFile(dir / "list.txt", "apple\r\n");
  WriteFile(dir / "good.txt", kText);
  const std::pair<std::string, std::string> texts[] = {
      {"apple\r\na\r\n</>\r\n\r\nbanana\r\nb\r\n</>\r\n", "line 4: the headword is empty"},
      {"apple\r\na\r\n</>\r\n</>\r\nbanana\r\nb\r\n</>\r\n", "line 4: an end line \"</>\" stands where"},
      {"apple\r\na\r\n</>\r\n  \r\nbanana\r\nb\r\n</>\r\n", "line 4: the headword is blanks only"},
  };
  for (const auto& [text, message] : texts) {
    WriteFile(dir / "bad.txt", text);
    for (const bool ref : {false, true}) {
      for (const bool alone : {false, true}) {
        SCOPED_TRACE(fmt::format("{} ref {} alone {}", message, ref, alone));
        std::vector<std::string> args{"combine", "-o", (dir / "c.txt").string(), (dir / "bad.txt").string()};
        if (!alone) args.push_back((dir / "good.txt").string());
        if (ref) args.insert(args.end(), {"--ref", (dir / "list.txt").string()});
        const CliResult r = RunCli(dir, args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("bad.txt: " + message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "c.txt"));
      }
    }
  }
}

// An .mdx made by another tool whose record holds a line "</>", or whose headword holds a line
// break, exported to a text that packed into a different dictionary (entries split or lost), exit 0.
TEST(CliLostData, ExportNamesTheEntriesSourceTextCannotHold) {
  TempDir dir;
  WriteMdx(dir / "other.mdx", {{"alpha", "one\r\n</>\r\ntwo"},
                               {"beta", "fine"},
                               {"gam\r\nma", "g"},
                               {"delta", "a </> inside a line is fine"},
                               {"eps", "last\n  </>  "}});
  const std::string out = (dir / "out.txt").string();
  const CliResult r = RunCli(dir, {"export", (dir / "other.mdx").string(), "-o", out});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("the entry \"alpha\" was left out: the entry holds a line \"</>\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the entry \"gam\\r\\nma\" was left out: the headword holds a line break"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the entry \"eps\" was left out"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("3 entries were left out"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(out), "\xEF\xBB\xBF" "beta\r\nfine\r\n</>\r\ndelta\r\na </> inside a line is fine\r\n</>\r\n");
  // What was written packs back into the entries it holds.
  EXPECT_EQ(RunCli(dir, {"pack", out, "-o", (dir / "back.mdx").string()}).code, 0);
  EXPECT_EQ(RunCli(dir, {"headwords", (dir / "back.mdx").string()}).out, "beta\r\ndelta\r\n");

  const CliResult asIs = RunCli(dir, {"export", (dir / "other.mdx").string(), "-o", out, "--as-is"});
  EXPECT_EQ(asIs.code, 0) << asIs.err;
  EXPECT_NE(ReadFile(out).find("gam\r\nma"), std::string::npos);
}

}  // namespace
}  // namespace lexiscribe
