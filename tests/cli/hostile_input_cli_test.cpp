// lexiscribe-cli on unusual and hostile input: what each command must refuse, report or read.

#include <sys/stat.h>

#include <string>
#include <vector>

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

// Runs the command with a time limit, so that a fault that reads forever fails instead of hanging.
CliResult RunLimited(const TempDir& dir, const std::vector<std::string>& args) {
  return RunCliAfter(dir, "exec timeout 120 \"$0\" \"$@\"", args);
}

// Only regular files are read as dictionaries; a line longer than the format allows is an error at that line. (Once
// "headwords /dev/zero" grew by 0.5 GB/s until killed, and pack of a file of zero bytes held it all.)
TEST(HostileInput, DevicesFifosAndEndlessLinesAreRefused) {
  TempDir dir;
  const std::string text = (dir / "d.txt").string();
  WriteFile(text, "apple\r\na\r\n</>\r\n");
  const std::string fifo = (dir / "fifo.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  WriteFile(dir / "zeros.txt", std::string(4 << 20, '\0'));
  const std::string out = (dir / "out.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;  // what follows "lexiscribe-cli: "
  };
  const std::string notRegular = ": cannot read: not a regular file (a device, FIFO or socket)";
  const std::string notAList = ": cannot read a list: not a file, pipe or terminal (a device may never end)";
  const std::vector<Case> cases = {
      {{"headwords", "/dev/zero"}, "/dev/zero" + notRegular},
      {{"headwords", fifo}, fifo + notRegular},
      {{"show", "/dev/zero", "apple"}, "/dev/zero" + notRegular},
      {{"export", "/dev/zero", "-o", out}, "/dev/zero" + notRegular},
      {{"pack", "/dev/zero", "-o", (dir / "z.mdx").string()}, "/dev/zero" + notRegular},
      // Lists are read as they arrive (a pipe or FIFO works), but never from a device that may not end.
      {{"export", text, "-o", out, "--ref", "/dev/zero"}, "/dev/zero" + notAList},
      {{"show", text, "--words-from", "/dev/zero"}, "/dev/zero" + notAList},
      {{"pack", (dir / "zeros.txt").string(), "-o", (dir / "z.mdx").string()},
       (dir / "zeros.txt").string() + ": line 1: the headword is longer than 65535 bytes, the most a headword can have"},
      {{"headwords", (dir / "zeros.txt").string()},
       (dir / "zeros.txt").string() + ": line 1: the headword is longer than 65535 bytes, the most a headword can have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
    const CliResult r = RunLimited(dir, c.args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("lexiscribe-cli: " + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Standard input that never ends is refused at its first over-long line.
  const CliResult r = RunCli(dir, {"show", text, "--words-from", "-"}, "/dev/zero");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("standard input: line 1: longer than 65535 bytes"), std::string::npos) << r.err;
}

// A source text opened as a dictionary is refused where pack refuses it, with the same words.
// (headwords and show once dropped an entry without its end line that export kept, and took "</>"
// or an empty line as a headword.)
TEST(HostileInput, SourceTextsAreReadByPacksRules) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nx\r\n</>\r\nb\r\ny\r\n", "line 4: the entry \"b\" has no end line \"</>\""},
      {"a\r\n</>\r\n</>\r\nb\r\n</>\r\n", "line 3: an end line \"</>\" stands where a headword is expected"},
      {"a\r\n</>\r\n\r\nx\r\n</>\r\n", "line 3: the headword is empty"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    WriteFile(dir / "d.txt", bytes);
    const std::string text = (dir / "d.txt").string();
    const std::vector<std::vector<std::string>> commands = {{"pack", text, "-o", (dir / "d.mdx").string()},
                                                            {"headwords", text},
                                                            {"show", text, "a"},
                                                            {"export", text, "-o", (dir / "o.txt").string()}};
    for (const std::vector<std::string>& args : commands) {
      const CliResult r = RunCli(dir, args);
      EXPECT_EQ(r.code, 1) << args[0] << ": " << r.err;
      EXPECT_NE(r.err.find("lexiscribe-cli: " + text + ": " + message), std::string::npos) << args[0] << ": " << r.err;
      EXPECT_EQ(r.out, "") << args[0];
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "o.txt"));
  }
}

// Word lists and reference lists are read whole; a zero byte inside a word is an error naming the
// line; a UTF-16 list with its byte-order mark is read as text. (Once a list was read up to its
// first zero byte only, and --not-found came out empty with exit 0.)
TEST(HostileInput, ListsWithZeroBytesOrInUtf16) {
  TempDir dir;
  WriteFile(dir / "d.txt", "apple\r\na\r\n</>\r\npear\r\np\r\n</>\r\n");
  const std::string text = (dir / "d.mdx").string();
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "d.txt").string(), "-o", text}).code, 0);
  const std::string list = (dir / "list.txt").string();
  const std::string out = (dir / "out.txt").string();
  const std::string missing = (dir / "missing.txt").string();

  WriteFile(list, std::string("apple\r\nplum\0\r\npear\r\n", 20));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", text, "--words-from", list},
        std::vector<std::string>{"export", text, "-o", out, "--ref", list, "--not-found", missing}}) {
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_NE(r.err.find("lexiscribe-cli: " + list + ": line 2: a zero byte inside a word"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(missing));

  // pear and plum in UTF-16LE, with the mark.
  WriteFile(list, std::string("\xFF\xFEp\0e\0a\0r\0\r\0\n\0p\0l\0u\0m\0\r\0\n\0", 26));
  CliResult r = RunCli(dir, {"show", text, "--words-from", list});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "pear\r\np\r\n</>\r\n");
  EXPECT_NE(r.err.find("\"plum\" is not a headword"), std::string::npos) << r.err;
  r = RunCli(dir, {"export", text, "-o", out, "--ref", list, "--not-found", missing});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(out), "\xEF\xBB\xBFpear\r\np\r\n</>\r\n");
  EXPECT_EQ(ReadFile(missing), "plum\r\n");
}

// A pack of a folder refuses, naming each file, names that would not survive: two files of one key,
// names an export refuses, names with line breaks or not in UTF-8; exit 1, nothing written.
TEST(HostileInput, PackFolderNamesEveryBadName) {
  TempDir dir;
  const auto res = dir / "res";
  std::filesystem::create_directories(res / "back");
  WriteFile(res / "ok.css", "b{}");
  WriteFile(res / "back" / "slash.css", "1");
  WriteFile(res / "back\\slash.css", "2");
  WriteFile(res / "..\\..\\x", "up");
  WriteFile(res / "line\nbreak.css", "nl");
  WriteFile(res / "\xFFname.css", "bytes");
  const std::string mdd = (dir / "out.mdd").string();
  // "..\..\x" starts with a dot: hidden, it is left out unless hidden files are asked for.
  const CliResult r = RunCli(dir, {"pack", res.string(), "-o", mdd, "--include-hidden"});
  EXPECT_EQ(r.code, 1);
  for (const std::string& name : {std::string("..\\..\\x"), std::string("line\nbreak.css"), std::string("\xFFname.css")})
    EXPECT_NE(r.err.find("lexiscribe-cli: " + (res / name).string() + ": the name "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("is also the key of"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("lexiscribe-cli: " + res.string() + ": 4 files cannot be packed under their names; nothing "
                       "was written"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(mdd));
}

// On an 8-bit dictionary a pattern and a list mean what they mean on a UTF-8 one: --regex matches
// characters (not the second byte of a GBK character), and a UTF-8 list is converted as `show WORD`
// converts a typed word. (Once "x" matched 誼, D5 78, and UTF-8 patterns and lists found nothing.)
TEST(HostileInput, EightBitDictionariesMatchCharacters) {
  TempDir dir;
  // 茶 (B2 E8), 誼 (D5 78) and box, in GBK.
  WriteFile(dir / "gbk.txt", "\xB2\xE8\r\ntea\r\n</>\r\n\xD5\x78\r\nfriendship\r\n</>\r\nbox\r\nbox\r\n</>\r\n");
  const std::string mdx = (dir / "gbk.mdx").string();
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "gbk.txt").string(), "-o", mdx, "--encoding", "GBK"}).code, 0);

  const std::pair<std::string, std::string> patterns[] = {
      {"x", "box\r\n"}, {"\xE8\x8C\xB6", "\xB2\xE8\r\n"}, {"^\xE8\xAA\xBC$", "\xD5\x78\r\n"}};
  for (const auto& [pattern, listed] : patterns) {
    const CliResult r = RunCli(dir, {"headwords", mdx, "--regex", pattern});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, listed) << pattern;
  }

  const std::string list = (dir / "list.txt").string();
  WriteFile(list, "\xE8\x8C\xB6\r\n\xE7\x81\xAB\r\n");  // 茶 and 火 (not in the dictionary), UTF-8
  const std::string out = (dir / "out.txt").string();
  const std::string missing = (dir / "missing.txt").string();
  CliResult r = RunCli(dir, {"export", mdx, "-o", out, "--ref", list, "--not-found", missing});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(out), "\xB2\xE8\r\ntea\r\n</>\r\n");
  EXPECT_EQ(ReadFile(missing), "\xE7\x81\xAB\r\n");
  r = RunCli(dir, {"combine", "-o", out, "--ref", list, mdx});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(ReadFile(out).find("tea"), std::string::npos) << ReadFile(out);
  EXPECT_EQ(ReadFile(out).find("friendship"), std::string::npos) << ReadFile(out);
}

// Small things: help and version to a full disk fail; a pattern past the match limit says so; errors
// quote at most 200 bytes of a pattern or word, control bytes escaped.
TEST(HostileInput, FullDisksMatchLimitsAndLongWordsInMessages) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"},
        std::vector<std::string>{"headwords", "--help"}}) {
    const CliResult r = RunCliAfter(dir, "exec >/dev/full", args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_NE(r.err.find("lexiscribe-cli: standard output: cannot write"), std::string::npos) << r.err;
  }

  const std::string text = (dir / "d.txt").string();
  WriteFile(text, std::string(40, 'a') + "b\r\nx\r\n</>\r\n");
  CliResult r = RunCli(dir, {"headwords", text, "--regex", "(a+)+$"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("\"(a+)+$\" hit the match limit"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("There might be errors"), std::string::npos) << r.err;

  const std::string word = "\x1B[2J\n" + std::string(300, 'w');
  r = RunCli(dir, {"show", text, word});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "lexiscribe-cli: " + text + ": \"\\x1B[2J\\n" + std::string(195, 'w') + "\"... is not a headword\n");
  r = RunCli(dir, {"headwords", text, "--regex", "(" + word});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Pattern \"(\\x1B[2J\\n" + std::string(194, 'w') + "\"...: missing "),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace lexiscribe
