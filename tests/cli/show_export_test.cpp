/*
 * Exercises the tool's show and export commands. Show looks entries up by word, zero-based index
 * or word list, and builds a page as the window would. Export covers dictionaries, resource files
 * and source texts, filtering by a reference list, and cancelling with SIGINT. Tests that need the
 * real samples skip without them, and the others build their input in a temporary folder. The last
 * test spawns the tool itself so it can interrupt a running export.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// A two-entry source text with a byte order mark, shared by the show and export tests.
const std::string kText = "\xEF\xBB\xBF" "apple\r\n<b>a</b>\r\n</>\r\nbanana\r\nb\r\n</>\r\n";

// Copies a sample into the temporary folder, so that export's default output names land there and
// not beside the shared data.
std::filesystem::path CopySample(const TempDir& dir, const std::string& name) {
  std::filesystem::copy_file(test::RealDataDir() / name, dir / name);
  return dir / name;
}

TEST(CliShow, EntriesResourcesAndErrors) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const std::string mdx = (test::RealDataDir() / "wm_v2.0_utf8.mdx").string();
  // A word's entries in source-text form; a row's entry text as it is.
  CliResult r = RunCli(dir, {"show", mdx, "alpha"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "alpha\r\n<i>alpha</i>\r\n</>\r\n");
  // --index is zero-based and prints the entry text alone, with no headword or end line, so 1
  // gives the second entry.
  r = RunCli(dir, {"show", mdx, "--index", "1"});
  EXPECT_EQ(r.out, "Letter <b>beta</b>");

  // The header says KeyCaseSensitive="No": letter case is ignored, as MDict readers do.
  r = RunCli(dir, {"show", mdx, "Alpha"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "alpha\r\n<i>alpha</i>\r\n</>\r\n");
  r = RunCli(dir, {"show", mdx, "Alphas"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("\"Alphas\" is not a headword"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(mdx), std::string::npos) << r.err;
  // Index 3 finds no entry and exits 1. A call with neither a word nor an index, or with both, is
  // a usage error and exits 2.
  EXPECT_EQ(RunCli(dir, {"show", mdx, "--index", "3"}).code, 1);
  EXPECT_EQ(RunCli(dir, {"show", mdx}).code, 2);
  EXPECT_EQ(RunCli(dir, {"show", mdx, "alpha", "--index", "0"}).code, 2);

  // Resource bytes, whole, by the stored key or a path typed with "/".
  const std::string mdd = (test::RealDataDir() / "mb_utf8_v2.0.mdd").string();
  // The hash pins the exact resource bytes, and the .mdd export below must give the same hash.
  r = RunCli(dir, {"show", mdd, "/Dot.PNG"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(test::Sha256Hex(r.out), "ea46d16e1fc5cfd79caed6cf62de70e91cf375ccbd6153a8fed444745770a9e0");

  // A source text's entry text holds no end line: "</>" came out twice, and no valid source text.
  WriteFile(dir / "d.txt", kText);
  r = RunCli(dir, {"show", (dir / "d.txt").string(), "banana"});
  EXPECT_EQ(r.out, "banana\r\nb\r\n</>\r\n");
  r = RunCli(dir, {"show", (dir / "d.txt").string(), "--index", "1"});
  EXPECT_EQ(r.out, "b\r\n");
  WriteFile(dir / "list.txt", "banana\napple\n");
  // --words-from prints entries in the list's order, each one framed as source text.
  r = RunCli(dir, {"show", (dir / "d.txt").string(), "--words-from", (dir / "list.txt").string()});
  EXPECT_EQ(r.out, "banana\r\nb\r\n</>\r\napple\r\n<b>a</b>\r\n</>\r\n");
}

// --page prints the page the window shows: redirects followed, the header's styles applied, the
// page's bytes in the dictionary's encoding.
TEST(CliShow, PageAsTheWindowBuildsIt) {
  TempDir dir;
  // "pear" has two entries and "peach" redirects to it through @@@LINK, so both lookups must yield
  // one page. "`1`" picks style 1 of the style sheet, which wraps "fruit" in <b> and </b>.
  WriteFile(dir / "p.txt", "pear\r\n`1`fruit\r\n</>\r\npear\r\nsecond\r\n</>\r\npeach\r\n@@@LINK=pear\r\n</>\r\n");
  WriteFile(dir / "style.txt", "1\n<b>\n</b>\n");
  const std::string mdx = (dir / "p.mdx").string();
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "p.txt").string(), "-o", mdx, "--stylesheet", (dir / "style.txt").string()}).code,
            0);
  // The expected page holds a byte order mark, then both pear entries inside html and body,
  // separated by a rule.
  const std::string page =
      "\xEF\xBB\xBF<html><body><b>fruit</b>\r\n\r\n<hr class=\"lexiscribe-entry-rule\">\r\nsecond\r\n</body></html>\r\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"show", mdx, "pear", "--page"},
                                               std::vector<std::string>{"show", mdx, "peach", "--page"}}) {
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, page) << args[2];
  }
  // Combining --page with --utf8 is a usage error.
  EXPECT_EQ(RunCli(dir, {"show", mdx, "pear", "--page", "--utf8"}).code, 2);
}

TEST(CliExport, DefaultNamesStyleSheetAndSourceTexts) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const auto mdx = CopySample(dir, "mb_utf8_v2.0.mdx");
  // Without -o, export names its outputs after the input: NAME.txt for the text and NAME_style.txt
  // for the style sheet.
  CliResult r = RunCli(dir, {"export", mdx.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = ReadFile(dir / "mb_utf8_v2.0.txt");
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
  EXPECT_TRUE(text.ends_with("</>\r\n"));
  EXPECT_TRUE(std::filesystem::exists(dir / "mb_utf8_v2.0_style.txt"));

  // A source text needs -o; with it, the export is the text itself.
  const auto source = dir / "mb_utf8_v2.0.txt";
  r = RunCli(dir, {"export", source.string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("-o"), std::string::npos) << r.err;
  r = RunCli(dir, {"export", source.string(), "-o", (dir / "copy.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "copy.txt"), text);

  const auto mdd = CopySample(dir, "mb_utf8_v2.0.mdd");
  // An .mdd exports its resources into a data folder beside it.
  r = RunCli(dir, {"export", mdd.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(test::Sha256Hex(ReadFile(dir / "data" / "Dot.PNG")),
            "ea46d16e1fc5cfd79caed6cf62de70e91cf375ccbd6153a8fed444745770a9e0");
}

TEST(CliExport, ReferenceListIncludeExcludeAndNotFound) {
  TempDir dir;
  WriteFile(dir / "d.txt", kText);
  // Reference words match regardless of letter case, so APPLE selects apple while zebra is not
  // found.
  WriteFile(dir / "list.txt", "APPLE\nzebra\n");
  const std::string d = (dir / "d.txt").string();
  CliResult r = RunCli(dir, {"export", d, "-o", (dir / "inc.txt").string(), "--ref", (dir / "list.txt").string(),
                          "--not-found", (dir / "nf.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "inc.txt"), "\xEF\xBB\xBF" "apple\r\n<b>a</b>\r\n</>\r\n");
  // Reference words missing from the dictionary are written one per line, each ending in CR LF.
  EXPECT_EQ(ReadFile(dir / "nf.txt"), "zebra\r\n");

  // --exclude keeps only the entries not on the list, and standard error reports the one word that
  // was not found.
  r = RunCli(dir, {"export", d, "-o", (dir / "exc.txt").string(), "--ref", (dir / "list.txt").string(), "--exclude"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "exc.txt"), "\xEF\xBB\xBF" "banana\r\nb\r\n</>\r\n");
  EXPECT_NE(r.err.find("1 reference words not found"), std::string::npos) << r.err;

  // --exclude without --ref is a usage error.
  EXPECT_EQ(RunCli(dir, {"export", d, "-o", (dir / "x.txt").string(), "--exclude"}).code, 2);
  // An unreadable list stops the command before anything is written.
  r = RunCli(dir, {"export", d, "-o", (dir / "y.txt").string(), "--ref", (dir / "missing.txt").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "y.txt"));
}

TEST(CliExport, InterruptKeepsThePreviousOutput) {
  TempDir dir;
  std::string text;
  // 200 entries of about 90 bytes each, so the export reaches a progress report.
  for (int i = 0; i < 200; ++i) text += "word" + std::to_string(i) + "\r\n<p>" + std::string(60, 'x') + "</p>\r\n</>\r\n";
  WriteFile(dir / "big.txt", text);
  WriteFile(dir / "out.txt", "previous");
  // LEXISCRIBE_CLI is both argv[0] and the path handed to posix_spawn.
  std::vector<std::string> argv{LEXISCRIBE_CLI, "export", (dir / "big.txt").string(), "-o", (dir / "out.txt").string()};
  std::vector<char*> pointers;
  // posix_spawn takes null-terminated char* arrays. The pointers point into argv and env, which
  // are not changed afterwards.
  for (auto& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  // The export waits at its first progress report, by then writing its temporary output, until the
  // signal comes.
  std::vector<std::string> env = test::EnvironmentWith({test::kHoldAtFirstReport});
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard error goes to a file outside the test folder, so it does not count in the folder
  // listings below.
  const std::filesystem::path err = dir.Path().parent_path() / (dir.Path().filename().string() + ".err");
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const test::DefaultStopSignals attributes;
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, LEXISCRIBE_CLI, &actions, attributes.Get(), pointers.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  const bool held = test::WaitUntilHeld(pid, err);
  // While the export is held, exactly one temporary ".out.txt." file beside the target shows that
  // it had started writing.
  std::size_t temporary = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    temporary += entry.path().filename().string().starts_with(".out.txt.");
  // The signal and the wait come before the ASSERT, so the child is reaped even when waiting for
  // the hold failed.
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(held) << ReadFile(err);
  EXPECT_EQ(temporary, 1u) << "the export was not writing yet";

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);  // 128 + SIGINT
  // An interrupted export must leave the existing target as it was.
  EXPECT_EQ(ReadFile(dir / "out.txt"), "previous");
  // The message names the file that was being written.
  EXPECT_NE(ReadFile(err).find((dir / "out.txt").string() + ": cancelled"), std::string::npos) << ReadFile(err);
  // The error file lies outside the test folder, so it is removed here.
  std::filesystem::remove(err);
  // No temporary file is left beside the output.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
  // Only big.txt and out.txt remain.
  EXPECT_EQ(files, 2u);
}

}  // namespace
}  // namespace lexiscribe
