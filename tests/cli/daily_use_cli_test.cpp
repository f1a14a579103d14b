// What daily use of the command line needs: round trips that keep the header, the header's reading
// attributes, output for line tools, lists from pipes, signals and broken pipes ending a run as
// they end other tools, and resources named as pages name them.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "common/text.h"
#include "common/utf8_check.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::CliResult;
using test::FixturesDir;
using test::ReadFile;
using test::RealDataDir;
using test::RunCli;
using test::RunCliAfter;
using test::RunProgram;
using test::TempDir;
using test::WriteFile;

const std::string kText = "apple\r\n<b>a</b>\r\nline two\r\n</>\r\nbanana\r\nb\r\n</>\r\n";

// The header attributes "info" prints, by name.
std::map<std::string, std::string> InfoAttributes(const TempDir& dir, const std::filesystem::path& file) {
  const CliResult r = RunCli(dir, {"info", file.string()});
  EXPECT_EQ(r.code, 0) << file << ": " << r.err;
  std::map<std::string, std::string> attributes;
  std::string_view out = r.out;
  while (!out.empty() && out.front() != '\n') {
    const std::size_t end = out.find('\n');
    const std::string_view line = out.substr(0, end);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) attributes[std::string(line.substr(0, equals))] = line.substr(equals + 1);
    out.remove_prefix(end == std::string_view::npos ? out.size() : end + 1);
  }
  return attributes;
}

// A value as a reader takes it: line breaks as LF (the writer stores them so), no break at the end.
std::string Normalised(std::string value) {
  for (std::size_t at; (at = value.find("\\r")) != std::string::npos;) value.erase(at, 2);
  while (value.ends_with("\\n")) value.resize(value.size() - 2);
  return value;
}

// Export, edit nothing, pack: the same header attributes that matter and the same style sheet, on
// every real entry file. (Export kept only the style sheet: title, description, encoding and the
// key attributes were lost, so the packed dictionary was another.)
TEST(CliDailyUse, ExportThenPackKeepsTheHeader) {
  if (!std::filesystem::is_directory(RealDataDir())) GTEST_SKIP() << "no real test data in " << RealDataDir();
  TempDir dir;
  int tried = 0;
  for (const auto& item : std::filesystem::directory_iterator(RealDataDir())) {
    if (item.path().extension() != ".mdx") continue;
    SCOPED_TRACE(item.path().filename().string());
    // A dictionary locked to its owner opens only with the owner's code: not one to export here.
    if (RunCli(dir, {"info", item.path().string()}).out.find("\nlocked:") != std::string::npos) continue;
    const std::filesystem::path text = dir / (item.path().stem().string() + ".txt");
    const std::filesystem::path packed = dir / (item.path().stem().string() + ".mdx");
    const CliResult exported = RunCli(dir, {"export", item.path().string(), "-o", text.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_TRUE(std::filesystem::exists(dir / (item.path().stem().string() + "_header.ini")));
    const CliResult pack = RunCli(dir, {"pack", text.string(), "-o", packed.string()});
    ASSERT_EQ(pack.code, 0) << pack.err;
    EXPECT_NE(pack.err.find("_header.ini"), std::string::npos) << pack.err;
    std::map<std::string, std::string> before = InfoAttributes(dir, item.path());
    std::map<std::string, std::string> after = InfoAttributes(dir, packed);
    for (const char* name : {"Title", "Description", "KeyCaseSensitive", "StripKey", "Left2Right", "StyleSheet"}) {
      if (!before.contains(name)) continue;
      SCOPED_TRACE(name);
      EXPECT_TRUE(EqualsIgnoreAsciiCase(Normalised(before[name]), Normalised(after[name])))
          << before[name] << " / " << after[name];
    }
    const auto encodingOf = [&](const std::filesystem::path& file) {
      const CliResult r = RunCli(dir, {"info", file.string()});
      const std::size_t at = r.out.find("\nencoding: ");
      return at == std::string::npos ? std::string() : r.out.substr(at + 11, r.out.find('\n', at + 1) - at - 11);
    };
    EXPECT_TRUE(EqualsIgnoreAsciiCase(encodingOf(packed), encodingOf(item.path())))  // "BIG5" is written "Big5"
        << encodingOf(packed) << " / " << encodingOf(item.path());
    EXPECT_EQ(RunCli(dir, {"headwords", packed.string()}).out.size(),
              RunCli(dir, {"headwords", item.path().string()}).out.size());
    ++tried;
  }
  EXPECT_GT(tried, 5);

  // Options given to pack win over the header file.
  WriteFile(dir / "t.txt", kText);
  WriteFile(dir / "t_header.ini", "Title=From the file\r\nDescription=two\\nlines\r\nKeyCaseSensitive=Yes\r\n");
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "t.txt").string(), "-o", (dir / "t.mdx").string(), "--title", "Given"}).code,
            0);
  std::map<std::string, std::string> attributes = InfoAttributes(dir, dir / "t.mdx");
  EXPECT_EQ(attributes["Title"], "Given");
  EXPECT_EQ(attributes["Description"], "two\\nlines");
  EXPECT_EQ(attributes["KeyCaseSensitive"], "Yes");
}

// pack sets what readers need: the key attributes, any further attribute; it warns when
// --keep-order gets text out of order, and leaves hidden files out of a folder unless asked.
TEST(CliDailyUse, PackSetsWhatReadersNeed) {
  TempDir dir;
  WriteFile(dir / "t.txt", kText);
  const std::string text = (dir / "t.txt").string();
  const std::string mdx = (dir / "t.mdx").string();
  const CliResult r = RunCli(dir, {"pack", text, "-o", mdx, "--key-case-sensitive", "yes", "--strip-key", "No",
                                   "--left2right", "No", "--attr", "Format=Text", "--attr", "Author=Me = you"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::map<std::string, std::string> attributes = InfoAttributes(dir, mdx);
  EXPECT_EQ(attributes["KeyCaseSensitive"], "Yes");
  EXPECT_EQ(attributes["StripKey"], "No");
  EXPECT_EQ(attributes["Left2Right"], "No");
  EXPECT_EQ(attributes["Format"], "Text");
  EXPECT_EQ(attributes["Author"], "Me = you");
  for (const char* attribute : {"Encoding=GBK", "title=x", "no-equals", "1x=y"}) {
    SCOPED_TRACE(attribute);
    const CliResult refused = RunCli(dir, {"pack", text, "-o", mdx, "--attr", attribute});
    EXPECT_EQ(refused.code, 2) << refused.err;
  }

  WriteFile(dir / "unsorted.txt", "pear\r\np\r\n</>\r\napple\r\na\r\n</>\r\n");
  const CliResult kept = RunCli(dir, {"pack", (dir / "unsorted.txt").string(), "-o", mdx, "--keep-order"});
  EXPECT_EQ(kept.code, 0);
  EXPECT_NE(kept.err.find("warning: " + (dir / "unsorted.txt").string() + ": line 4: the headword \"apple\" comes "
                          "after \"pear\""),
            std::string::npos)
      << kept.err;
  EXPECT_EQ(RunCli(dir, {"pack", text, "-o", mdx, "--keep-order"}).err.find("warning"), std::string::npos);

  const std::filesystem::path folder = dir / "res";
  std::filesystem::create_directories(folder / ".git" / "objects");
  WriteFile(folder / ".git" / "objects" / "x", "git");
  WriteFile(folder / ".DS_Store", "ds");
  WriteFile(folder / "Thumbs.db", "thumbs");
  WriteFile(folder / "a.css", "css");
  const std::string mdd = (dir / "res.mdd").string();
  const CliResult hidden = RunCli(dir, {"pack", folder.string(), "-o", mdd});
  EXPECT_EQ(hidden.code, 0) << hidden.err;
  EXPECT_EQ(RunCli(dir, {"headwords", mdd}).out, "a.css\r\n");
  EXPECT_NE(hidden.err.find("--include-hidden"), std::string::npos) << hidden.err;
  EXPECT_EQ(RunCli(dir, {"pack", folder.string(), "-o", mdd, "--include-hidden"}).code, 0);
  EXPECT_EQ(RunCli(dir, {"headwords", mdd}).out, ".DS_Store\r\n.git\\objects\\x\r\na.css\r\nThumbs.db\r\n");
}

// Output for line tools, lists from pipes, and the small things of the third trial.
TEST(CliDailyUse, LineToolsPipesAndNames) {
  TempDir dir;
  WriteFile(dir / "t.txt", kText + "c21\r\n<p>c</p>\r\n</>\r\nlink\r\n@@@LINK=C21\r\n</>\r\n");
  const std::string mdx = (dir / "t.mdx").string();
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "t.txt").string(), "-o", mdx}).code, 0);

  // --lf: LF alone, entry texts included.
  EXPECT_EQ(RunCli(dir, {"headwords", mdx, "--lf"}).out, "apple\nbanana\nc21\nlink\n");
  EXPECT_EQ(RunCli(dir, {"show", mdx, "apple", "--lf"}).out, "apple\n<b>a</b>\nline two\n</>\n");
  // A redirect's target is found as a typed word is (KeyCaseSensitive="No").
  EXPECT_EQ(RunCli(dir, {"show", mdx, "link", "--follow"}).out, "link\r\n<p>c</p>\r\n</>\r\n");

  // A list made by a command: <(...) is a pipe; a FIFO is read as a stream too.
  const CliResult piped = RunProgram(
      dir, {"/bin/bash", "-c", "exec \"$0\" show \"$1\" --words-from <(printf 'banana\\nC21\\n')", LEXISCRIBE_CLI, mdx});
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out, "banana\r\nb\r\n</>\r\nc21\r\n<p>c</p>\r\n</>\r\n");
  const CliResult device = RunCli(dir, {"show", mdx, "--words-from", "/dev/zero"});
  EXPECT_EQ(device.code, 1);
  EXPECT_NE(device.err.find("/dev/zero: cannot read a list"), std::string::npos) << device.err;

  // An entry file without its extension is known by its header.
  std::filesystem::copy_file(mdx, dir / "dictionary");
  EXPECT_EQ(RunCli(dir, {"headwords", (dir / "dictionary").string()}).out, "apple\r\nbanana\r\nc21\r\nlink\r\n");
  EXPECT_EQ(RunCli(dir, {"info", (dir / "dictionary").string()}).code, 0);

  // Two outputs on one stream.
  WriteFile(dir / "list.txt", "apple\r\n");
  const CliResult twice =
      RunCli(dir, {"export", mdx, "-o", "-", "--ref", (dir / "list.txt").string(), "--not-found", "-"});
  EXPECT_EQ(twice.code, 2) << twice.err;
  EXPECT_EQ(twice.out, "");

  // A full standard output is said once.
  for (const char* command : {"headwords", "info"}) {
    const CliResult full = RunCliAfter(dir, "exec >/dev/full", {command, mdx});
    EXPECT_EQ(full.code, 1) << command;
    const std::size_t first = full.err.find("standard output: cannot write");
    EXPECT_NE(first, std::string::npos) << full.err;
    EXPECT_EQ(full.err.find("standard output: cannot write", first + 1), std::string::npos) << full.err;
  }

  // Resources named as a page names them (once only the form "img\logo.png" was found).
  const std::string mdd = (dir / "res.mdd").string();
  ASSERT_EQ(RunCli(dir, {"pack", (FixturesDir() / "sample-res").string(), "-o", mdd}).code, 0);
  WriteFile(dir / "res-list.txt", "/img/logo.png\r\nimg%2Flogo.png\r\n\\sample.css\r\nnone.png\r\n");
  const CliResult resources = RunCli(dir, {"export", mdd, "-o", (dir / "out").string(), "--ref",
                                           (dir / "res-list.txt").string(), "--not-found",
                                           (dir / "missing.txt").string()});
  EXPECT_EQ(resources.code, 0) << resources.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "img" / "logo.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "sample.css"));
  EXPECT_EQ(ReadFile(dir / "missing.txt"), "none.png\r\n");
}

// A broken pipe ends the run quietly with 141, as it ends other tools.
TEST(CliDailyUse, ABrokenPipeEndsQuietly) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 60000; ++i) text += fmt::format("word{:06}\r\nx\r\n</>\r\n", i);
  WriteFile(dir / "big.txt", text);
  const std::string mdx = (dir / "big.mdx").string();
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "big.txt").string(), "-o", mdx}).code, 0);
  for (const char* command : {"headwords", "export"}) {
    SCOPED_TRACE(command);
    const std::string args = std::string(command) == "export" ? "-o -" : "";
    const CliResult r = RunProgram(dir, {"/bin/bash", "-c",
                                         fmt::format("\"$0\" {} \"$1\" {} | head -c 10 >/dev/null; "
                                                     "echo \"status ${{PIPESTATUS[0]}}\" >&2",
                                                     command, args),
                                         LEXISCRIBE_CLI, mdx});
    EXPECT_NE(r.err.find("status 141"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("lexiscribe-cli:"), std::string::npos) << r.err;
  }
}

// show --words-from stops at SIGTERM (it once finished every lookup and exited 0) and reads an
// endless list a batch at a time (it once held the whole list and died of bad_alloc).
TEST(CliDailyUse, WordsFromAnEndlessPipeStopsAtASignal) {
  TempDir dir;
  WriteFile(dir / "t.txt", kText);
  const std::string mdx = (dir / "t.mdx").string();
  ASSERT_EQ(RunCli(dir, {"pack", (dir / "t.txt").string(), "-o", mdx}).code, 0);
  const std::string fifo = (dir / "words").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  const auto spawn = [](std::vector<std::string> argv, const std::filesystem::path& out) {
    std::vector<char*> pointers;
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    posix_spawn(&pid, argv.front().c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  };
  const pid_t writer = spawn({"/bin/sh", "-c", "exec yes apple > \"$0\"", fifo}, dir / "writer.out");
  const pid_t reader = spawn({LEXISCRIBE_CLI, "show", mdx, "--words-from", fifo}, dir / "entries.out");
  ASSERT_GT(writer, 0);
  ASSERT_GT(reader, 0);
  // Entries come out while the list is still being written.
  for (int i = 0; i < 600 && std::filesystem::file_size(dir / "entries.out") < (1 << 20); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GE(std::filesystem::file_size(dir / "entries.out"), std::uintmax_t{1} << 20);
  ::kill(reader, SIGTERM);
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
  ::kill(writer, SIGTERM);
  ::waitpid(writer, &status, 0);
}

// export --utf8 converts an 8-bit dictionary's text, so that it combines with UTF-8 dictionaries.
TEST(CliDailyUse, ExportUtf8ConvertsEightBitText) {
  const std::filesystem::path gbk = RealDataDir() / "mb_gbk_v2.0.mdx";
  if (!std::filesystem::exists(gbk)) GTEST_SKIP() << "no " << gbk;
  TempDir dir;
  const std::string out = (dir / "gbk.txt").string();
  const CliResult r = RunCli(dir, {"export", gbk.string(), "-o", out, "--utf8"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = ReadFile(out);
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
  EXPECT_TRUE(IsUtf8(text));
  EXPECT_NE(ReadFile(dir / "gbk_header.ini").find("Encoding=UTF-8\r\n"), std::string::npos);
  EXPECT_EQ(RunCli(dir, {"headwords", out}).out.size(), RunCli(dir, {"headwords", gbk.string(), "--utf8"}).out.size());

  // The refusal to combine the two names the converter.
  WriteFile(dir / "u.txt", "\xEF\xBB\xBF" "apple\r\na\r\n</>\r\n");
  const CliResult mixed = RunCli(dir, {"combine", "-o", (dir / "c.txt").string(), (dir / "u.txt").string(), gbk.string()});
  EXPECT_EQ(mixed.code, 1);
  EXPECT_NE(mixed.err.find("export --utf8"), std::string::npos) << mixed.err;
  EXPECT_EQ(RunCli(dir, {"combine", "-o", (dir / "c.txt").string(), (dir / "u.txt").string(), out}).code, 0);
}

}  // namespace
}  // namespace lexiscribe
