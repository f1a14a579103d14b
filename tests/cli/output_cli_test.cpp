#include <sys/stat.h>

#include <future>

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

const std::string kText = "apple\r\n<b>a</b>\r\n</>\r\nbanana\r\nb\r\n</>\r\n";

// A source text of N entries, enough to outgrow a small file-size limit.
std::string ManyEntries(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += fmt::format("word{:05}\r\nbody {}\r\n</>\r\n", i, i);
  return text;
}

// No command writes over one of its own inputs; each refusal exits non-zero, names the file, and
// leaves every input as it was.
TEST(CliOutputs, InputsAreNeverOverwritten) {
  TempDir dir;
  const std::string a = (dir / "a.txt").string();
  const std::string b = (dir / "b.txt").string();
  const std::string list = (dir / "list.txt").string();
  const std::string settings = (dir / "settings.ini").string();
  WriteFile(a, kText);
  WriteFile(b, "cherry\r\nc\r\n</>\r\n");
  WriteFile(list, "apple\r\nzebra\r\n");
  WriteFile(settings, "BigHeadword=true\r\n");
  std::filesystem::create_symlink("a.txt", dir / "link.txt");
  const std::string link = (dir / "link.txt").string();
  ASSERT_EQ(RunCli(dir, {"pack", a, "-o", (dir / "a.mdx").string()}).code, 0);
  const std::string mdx = (dir / "a.mdx").string();
  const std::string mdxBytes = ReadFile(mdx);

  const std::vector<std::vector<std::string>> commands = {
      {"headwords", a, "-o", a},
      {"headwords", mdx, "-o", mdx},
      {"headwords", a, "-o", link},
      {"export", a, "-o", a},
      {"export", mdx, "-o", mdx},
      {"export", mdx, "--ref", list, "--not-found", mdx},
      {"export", mdx, "--ref", list, "--not-found", list},
      {"export", mdx, "-o", b, "--ref", list, "--not-found", b},
      {"export", mdx, "-o", list, "--ref", list},
      {"combine", "-o", mdx, mdx},
      {"combine", "-o", a, a},
      {"combine", "-o", link, a, b},
      {"combine", "-o", list, a, b, "--ref", list},
      {"combine", "-o", settings, a, b, "--settings", settings},
      {"pack", a, "-o", (dir / "x.mdx").string(), "--stylesheet", (dir / "x.mdx").string()},
  };
  WriteFile(dir / "x.mdx", "style");
  for (const auto& args : commands) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(args, " ")));
    const CliResult r = RunCli(dir, args);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("lexiscribe-cli: "), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(a), kText);
    EXPECT_EQ(ReadFile(b), "cherry\r\nc\r\n</>\r\n");
    EXPECT_EQ(ReadFile(list), "apple\r\nzebra\r\n");
    EXPECT_EQ(ReadFile(settings), "BigHeadword=true\r\n");
    EXPECT_EQ(ReadFile(mdx), mdxBytes);
    EXPECT_EQ(ReadFile(dir / "x.mdx"), "style");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// A failed write is an error, on standard output and in files alike: a disk that is full after
// 512 bytes (a file-size limit) must not leave a cut list behind an exit status of 0.
TEST(CliOutputs, WriteErrorsAreErrors) {
  TempDir dir;
  const std::string text = (dir / "many.txt").string();
  WriteFile(text, ManyEntries(500));
  const std::string full = "trap '' XFSZ; ulimit -f 1";
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the output the message names
  };
  const std::vector<Case> cases = {
      {{"headwords", text}, "standard output"},
      {{"headwords", text, "-o", "-"}, "standard output"},
      {{"headwords", text, "-o", (dir / "list.txt").string()}, (dir / "list.txt").string()},
      {{"export", text, "-o", (dir / "out.txt").string()}, (dir / "out.txt").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
    const CliResult r = RunCliAfter(dir, full, c.args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("lexiscribe-cli: " + c.named + ": cannot write"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "list.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

// Special targets named on the command line: "-" is standard output, a FIFO is written into, a
// link keeps pointing at the file that is replaced, a folder is refused.
TEST(CliOutputs, SpecialTargets) {
  TempDir dir;
  const std::string text = (dir / "d.txt").string();
  WriteFile(text, kText);

  CliResult r = RunCli(dir, {"headwords", text, "-o", "-"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "apple\r\nbanana\r\n");
  r = RunCli(dir, {"export", text, "-o", "-"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, kText);

  const std::filesystem::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
  r = RunCli(dir, {"headwords", text, "-o", fifo.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(reader.get(), "apple\r\nbanana\r\n");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  WriteFile(dir / "target.txt", "old");
  std::filesystem::create_symlink("target.txt", dir / "link.txt");
  r = RunCli(dir, {"headwords", text, "-o", (dir / "link.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(ReadFile(dir / "target.txt"), "apple\r\nbanana\r\n");

  std::filesystem::create_directory(dir / "folder");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"headwords", text, "-o", (dir / "folder").string()},
        std::vector<std::string>{"combine", "-o", (dir / "folder").string(), text},
        std::vector<std::string>{"combine", "-o", (dir / "missing" / "out.txt").string(), text}}) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(args, " ")));
    r = RunCli(dir, args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("lexiscribe-cli: " + args[args[0] == "combine" ? 2 : 3] + ": cannot write"),
              std::string::npos)
        << r.err;
    // Refused before any work: the combine's progress lines never start.
    EXPECT_EQ(r.err.find("Beginning"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace lexiscribe
