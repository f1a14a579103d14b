/*
 * Runs lexiscribe-cli's combine command as a child process through posix_spawn, so that exit
 * statuses, signals, shell pipes and open-file limits reach it as they would from a shell.
 * SpawnProgram builds the argument and environment arrays, points TMPDIR at the fixture's tmp
 * folder, discards standard output and sends standard error to a file. Spawn and SpawnInShell put
 * the program, or a /bin/sh -c wrapper, in front of the arguments, and Wait turns the wait status
 * into an exit code. Each CombineCli test gets its own TempDir with an empty tmp subfolder, and
 * ScratchEmpty and Leftovers check afterwards that a run left no scratch or temporary files.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "test_support.h"

extern char** environ;

namespace lexiscribe {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Exit code and captured standard error of one finished run; code is -1 when Wait saw no normal
// exit.
struct Result {
  int code = -1;
  std::string err;
};

// Starts the program Argv[0] with standard error going to Err; Tmp becomes its $TMPDIR. Held: it
// waits at its first progress report (see WaitUntilHeld).
pid_t SpawnProgram(std::vector<std::string> argv, const std::filesystem::path& err, const std::filesystem::path& tmp,
                   bool held = false) {
  // The pointers point into the strings of argv, which this function owns by value, so they stay
  // valid until posix_spawn returns; the trailing nullptr ends the array as posix_spawn requires.
  std::vector<char*> pointers;
  for (auto& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  // TMPDIR sends the run's scratch copies into the folder that ScratchEmpty later inspects.
  std::vector<std::string> settings{"TMPDIR=" + tmp.string()};
  if (held) settings.push_back(test::kHoldAtFirstReport);
  std::vector<std::string> env = test::EnvironmentWith(settings);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is discarded because these tests read results from the -o file and messages
  // from standard error.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Truncating the error file on every spawn means ReadFile sees only the latest run's messages.
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const test::DefaultStopSignals attributes;
  pid_t pid = -1;
  // The pid is forced to -1 on failure so that the callers' ASSERT_GT(pid, 0) catches a spawn that
  // did not start.
  if (posix_spawn(&pid, argv.front().c_str(), &actions, attributes.Get(), pointers.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Starts lexiscribe-cli with the arguments (see SpawnProgram).
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& err, const std::filesystem::path& tmp,
            bool held = false) {
  std::vector<std::string> argv{LEXISCRIBE_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return SpawnProgram(std::move(argv), err, tmp, held);
}

// Starts lexiscribe-cli with the arguments through a shell that runs Command, in which "$@" stands for
// the program and its arguments ("ulimit -n 50; exec \"$@\"").
pid_t SpawnInShell(const std::string& command, const std::vector<std::string>& args, const std::filesystem::path& err,
                   const std::filesystem::path& tmp, bool held = false) {
  // "sh" becomes the shell's $0 and LEXISCRIBE_CLI its $1, so "$@" in the command expands to the
  // program followed by the arguments.
  std::vector<std::string> argv{"/bin/sh", "-c", command, "sh", LEXISCRIBE_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return SpawnProgram(std::move(argv), err, tmp, held);
}

int Wait(pid_t pid) {
  int status = 0;
  // Blocks until the child ends; a child killed by a signal yields -1, so the expected codes 130,
  // 129 and 143 can only come from the program exiting with them itself.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CombineCli : public ::testing::Test {
 protected:
  // Each test gets a fresh tmp folder; it must exist because ScratchEmpty calls is_empty on it.
  void SetUp() override { std::filesystem::create_directory(m_dir / "tmp"); }
  Result Run(const std::vector<std::string>& args) {
    Result result;
    // Every Run writes to the same err.txt, overwriting the previous run's messages.
    result.code = Wait(Spawn(args, m_dir / "err.txt", m_dir / "tmp"));
    result.err = ReadFile(m_dir / "err.txt");
    return result;
  }
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  bool ScratchEmpty() const { return std::filesystem::is_empty(m_dir / "tmp"); }
  // The names in the test's folder besides tmp, err.txt and Expected: what a run left behind.
  std::vector<std::string> Leftovers(const std::vector<std::string>& expected) const {
    std::vector<std::string> names;
    // Only the top level is listed, which is where temporary outputs beside the target would
    // appear.
    for (const auto& item : std::filesystem::directory_iterator(m_dir.Path())) {
      const std::string name = item.path().filename().string();
      if (name != "tmp" && name != "err.txt" && std::find(expected.begin(), expected.end(), name) == expected.end())
        names.push_back(name);
    }
    return names;
  }
  TempDir m_dir;
};

// Builds one entry of the text form, for example Entry("go", "x") gives "go\r\nx\r\n</>\r\n".
std::string Entry(std::string_view headword, std::string_view body) {
  return std::string(headword) + "\r\n" + std::string(body) + "\r\n</>\r\n";
}

TEST_F(CombineCli, CombinesMdxFilesMadeByPackWithASourceText) {
  // The leading bytes are the UTF-8 byte order mark, which the expected outputs also begin with.
  WriteFile(m_dir / "a.txt", "\xEF\xBB\xBF" + Entry("go", "<i>a</i>") + Entry("zebra", "z"));
  WriteFile(m_dir / "b.txt", "\xEF\xBB\xBF" + Entry("Go", "<i>b</i>") + Entry("apple", "A"));
  WriteFile(m_dir / "c.txt", "\xEF\xBB\xBF" + Entry("go", "<i>c</i>"));
  ASSERT_EQ(Run({"pack", Path("a.txt"), "-o", Path("a.mdx")}).code, 0);
  ASSERT_EQ(Run({"pack", Path("b.txt"), "-o", Path("b.mdx")}).code, 0);

  // Without case sensitivity "go" and "Go" become one headword whose bodies follow the input
  // order, each ending in <br>; five input headwords become three, as the log lines below state.
  Result r = Run({"combine", "-o", Path("out.txt"), Path("a.mdx"), Path("b.mdx"), Path("c.txt"), "--no-case-sensitive"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(m_dir / "out.txt"),
            "\xEF\xBB\xBF" "apple\r\nA<br>\r\n</>\r\ngo\r\n<i>a</i><br>\r\n<i>b</i><br>\r\n<i>c</i><br>\r\n</>\r\n"
            "zebra\r\nz<br>\r\n</>\r\n");
  // Each message is matched as a substring, so its place in the log does not matter.
  for (const char* line : {"Beginning combining processes...\n", "Doing ", "Combine finshed.\n",
                           "Uniting identical head words ...\n", "Total input headwords: 5\n",
                           "Headwords after united: 3\n", "headwords reduced: 2\n", "United to file: "})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  EXPECT_TRUE(ScratchEmpty());

  // Host-supplement with the source text as host: the .mdx entries of "go" are dropped.
  r = Run({"combine", "-o", Path("out.txt"), Path("a.mdx"), Path("b.mdx"), "--host", Path("c.txt"),
           "--case-sensitive=false"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(m_dir / "out.txt"),
            "\xEF\xBB\xBF" "apple\r\nA<br>\r\n</>\r\ngo\r\n<i>c</i><br>\r\n</>\r\nzebra\r\nz<br>\r\n</>\r\n");

  // One .mdx through a reference list that leaves out "go".
  WriteFile(m_dir / "list.txt", "GO\r\n");
  // The list holds "GO" in capitals, yet "go" is left out, so list matching here ignores case.
  r = Run({"combine", "-o", Path("out.txt"), Path("a.mdx"), "--ref", Path("list.txt"), "--exclude"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(m_dir / "out.txt"), "\xEF\xBB\xBFzebra\r\nz<br>\r\n</>\r\n");
  EXPECT_TRUE(ScratchEmpty());
}

TEST_F(CombineCli, SettingsFileOptionsAndPatternFiles) {
  // Two entries share a headword, so the combined entry gets one part per body and the jumper
  // links between them.
  WriteFile(m_dir / "a.txt", Entry("go", "<h3>go</h3>verb: move") + Entry("go", "<h3>go</h3>noun: a turn"));
  // The settings file turns jumpers and colouring on, and the command-line options below add to
  // it.
  WriteFile(m_dir / "s.ini", "[Combine]\nJumpers=true\nJumperParts=true\nDeleteOldHeadword=true\nSpaceBetween=0\n"
                             "HeadColor=Teal\n");
  WriteFile(m_dir / "del.txt", "<h3>[^<]*</h3> //:: the old headword\n");
  WriteFile(m_dir / "parts.txt", "verb\nnoun\n");
  const Result r = Run({"combine", "-o", Path("out.txt"), Path("a.txt"), "--settings", Path("s.ini"),
                        "--delete-patterns", Path("del.txt"), "--part-patterns", Path("parts.txt"), "--no-add-line",
                        "--big-headword"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Each body matched by a part pattern gets a numbered link in the block and an anchor _hka1,
  // _hka2 before it; the h3 old headword is gone and the headword is set in Teal.
  EXPECT_EQ(ReadFile(m_dir / "out.txt"),
            "go\r\n<a name=\"_topa\"> </a>\r\n<font size=+2 color=Teal>go</font>\r\n"
            "<br><block>1.<a style=\"text-decoration:none\" href=\"entry://#_hka1\">verb</a> | "
            "2.<a style=\"text-decoration:none\" href=\"entry://#_hka2\">noun</a> | </block>\r\n"
            "<a name=\"_hka1\"> </a>\r\nverb: move\r\n<a name=\"_hka2\"> </a>\r\nnoun: a turn\r\n</>\r\n");
}

TEST_F(CombineCli, ErrorsLeaveThePreviousOutput) {
  WriteFile(m_dir / "a.txt", Entry("go", "x"));
  WriteFile(m_dir / "out.txt", "previous");
  // The second pattern "(unclosed" is nine characters long, so the reported offset 9 is its end,
  // where the closing parenthesis is missing.
  WriteFile(m_dir / "bad.txt", "fine\n(unclosed\n");
  Result r = Run({"combine", "-o", Path("out.txt"), Path("a.txt"), "--delete-patterns", Path("bad.txt"),
                  "--delete-old-headword"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("There might be errors in your regular expression. Pattern \"(unclosed\": missing closing "
                       "parenthesis at offset 9"),
            std::string::npos)
      << r.err;

  WriteFile(m_dir / "s.ini", "BigHeadword=true\nHeadSize=7\n");
  r = Run({"combine", "-o", Path("out.txt"), Path("a.txt"), "--settings", Path("s.ini")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(Path("s.ini") + ": line 2: HeadSize: \"7\" is not one of 0, 1, 2, 3, 4"), std::string::npos)
      << r.err;

  r = Run({"combine", "-o", Path("out.txt"), Path("a.txt"), "--within", "many"});
  // A malformed option value is a usage error and exits 2, while the bad files above exit 1.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--within: Within: \"many\" is not a whole number"), std::string::npos) << r.err;

  r = Run({"combine", "-o", Path("out.txt"), Path("a.txt"), Path("missing.mdx")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("missing.mdx"), std::string::npos) << r.err;

  // After all four failures, the output written before them is still intact.
  EXPECT_EQ(ReadFile(m_dir / "out.txt"), "previous");
  EXPECT_TRUE(ScratchEmpty());
}

// Two inputs of a few hundred entries; the run is held at its first progress report, once the
// merge has begun, until a test signals it.
void WriteTwoInputs(const TempDir& dir) {
  std::string text;
  // 7919 is prime and shares no factor with 300, so i * 7919 % 300 yields each of 0 to 299 once in
  // a scrambled order; i = 1 gives word119.
  for (int i = 0; i < 300; ++i) text += Entry("word" + std::to_string(i * 7919 % 300), "<p>some body text</p>");
  WriteFile(dir / "a.txt", text);
  // Both inputs are identical, so every headword has to be merged.
  WriteFile(dir / "b.txt", text);
}

TEST_F(CombineCli, CtrlCStopsTheRunAndKeepsThePreviousOutput) {
  WriteTwoInputs(m_dir);
  WriteFile(m_dir / "out.txt", "previous");
  const pid_t pid = Spawn({"combine", "-o", Path("out.txt"), Path("a.txt"), Path("b.txt")}, m_dir / "err.txt",
                          m_dir / "tmp", true);
  ASSERT_GT(pid, 0);
  // The signal is sent only after the run is held, so it arrives while the merge is under way.
  const bool held = test::WaitUntilHeld(pid, m_dir / "err.txt");
  kill(pid, SIGINT);
  const int code = Wait(pid);
  const std::string err = ReadFile(m_dir / "err.txt");
  // The assertion comes after Wait so that a failed hold still leaves no child running.
  ASSERT_TRUE(held) << err;
  EXPECT_NE(err.find("Doing "), std::string::npos) << "the merge had not begun\n" << err;
  EXPECT_EQ(code, 130);  // 128 + SIGINT, as a shell reports a program stopped by Ctrl+C
  EXPECT_NE(err.find(Path("out.txt") + ": combining cancelled; the output file was not changed"), std::string::npos)
      << err;
  EXPECT_EQ(ReadFile(m_dir / "out.txt"), "previous");
  EXPECT_TRUE(ScratchEmpty());
}

// SIGTERM and SIGHUP ended the run on the spot and left its scratch copies in $TMPDIR and its
// temporary output beside the target; they now stop it as Ctrl+C does.
TEST_F(CombineCli, TerminationSignalsRemoveEveryTemporaryFile) {
  WriteTwoInputs(m_dir);
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    // Restored on each pass so that every signal is checked against the same previous content.
    WriteFile(m_dir / "out.txt", "previous");
    const pid_t pid = Spawn({"combine", "-o", Path("out.txt"), Path("a.txt"), Path("b.txt")}, m_dir / "err.txt",
                            m_dir / "tmp", true);
    ASSERT_GT(pid, 0);
    const bool held = test::WaitUntilHeld(pid, m_dir / "err.txt");
    kill(pid, signal);
    const int code = Wait(pid);
    ASSERT_TRUE(held) << ReadFile(m_dir / "err.txt");
    // 128 plus the signal number gives 143 for SIGTERM and 129 for SIGHUP.
    EXPECT_EQ(code, 128 + signal) << ReadFile(m_dir / "err.txt");
    EXPECT_EQ(ReadFile(m_dir / "out.txt"), "previous");
    EXPECT_TRUE(ScratchEmpty());
    // Any extra name here would be a temporary output left beside out.txt.
    EXPECT_EQ(Leftovers({"a.txt", "b.txt", "out.txt"}), std::vector<std::string>{});
  }
}

// A hangup ignored by the caller (nohup) stays ignored: the run goes on to its end.
TEST_F(CombineCli, IgnoredHangupDoesNotStopTheRun) {
  WriteTwoInputs(m_dir);
  // trap '' sets SIGHUP to ignored, and exec keeps an ignored disposition in the program it
  // starts.
  const pid_t pid = SpawnInShell("trap '' HUP; exec \"$@\"",
                                 {"combine", "-o", Path("out.txt"), Path("a.txt"), Path("a.txt")}, m_dir / "err.txt",
                                 m_dir / "tmp", true);
  ASSERT_GT(pid, 0);
  const bool held = test::WaitUntilHeld(pid, m_dir / "err.txt");
  kill(pid, SIGHUP);
  kill(pid, SIGUSR1);  // lets the held run go on
  EXPECT_EQ(Wait(pid), 0) << ReadFile(m_dir / "err.txt");
  ASSERT_TRUE(held) << ReadFile(m_dir / "err.txt");
  // word0 appearing in the output shows the run got past the hangup and wrote its result.
  EXPECT_NE(ReadFile(m_dir / "out.txt").find("word0\r\n"), std::string::npos);
  EXPECT_TRUE(ScratchEmpty());
}

// "combine -o - ... | head -1" died of SIGPIPE and left a copy of each input in $TMPDIR.
TEST_F(CombineCli, BrokenPipeRemovesEveryTemporaryFile) {
  std::string text;
  // With 50000 entries the output is far more than head needs, so writes continue after head has
  // exited and the pipe breaks; 7919 and 50000 share no factor, so every headword appears once.
  for (int i = 0; i < 50000; ++i) text += Entry("word" + std::to_string(i * 7919LL % 50000), "<p>some body text</p>");
  WriteFile(m_dir / "a.txt", text);
  WriteFile(m_dir / "b.txt", text);
  const pid_t pid =
      SpawnInShell("\"$@\" | head -n 1 > /dev/null", {"combine", "-o", "-", Path("a.txt"), Path("b.txt")},
                   m_dir / "err.txt", m_dir / "tmp");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(Wait(pid), 0);  // the shell waits for every command of the pipeline
  EXPECT_TRUE(ScratchEmpty()) << ReadFile(m_dir / "err.txt");
  EXPECT_EQ(Leftovers({"a.txt", "b.txt"}), std::vector<std::string>{});
}

// With a file open per input the run failed at the 47th of 200 inputs under a limit of 50 open files,
// naming a temporary file.
TEST_F(CombineCli, ManyInputsUnderALowOpenFileLimit) {
  std::vector<std::string> args{"combine", "-o", Path("out.txt")};
  for (int i = 0; i < 200; ++i) {
    const std::string name = "in" + std::to_string(i) + ".txt";
    // Every input also holds "common", so 200 bodies must be merged into one entry.
    WriteFile(m_dir / name, Entry("word" + std::to_string(i), "w") + Entry("common", "c"));
    args.push_back(Path(name));
  }
  // The && keeps the program from starting if the shell cannot lower the limit.
  const pid_t pid = SpawnInShell("ulimit -n 50 && exec \"$@\"", args, m_dir / "err.txt", m_dir / "tmp");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Wait(pid), 0) << ReadFile(m_dir / "err.txt");
  const std::string out = ReadFile(m_dir / "out.txt");
  std::string common = "common\r\n";
  // "common" sorts before every "word" headword, so the output begins with it and its 200 bodies
  // in input order.
  for (int i = 0; i < 200; ++i) common += "c<br>\r\n";
  EXPECT_EQ(out.substr(0, common.size()), common);
  EXPECT_NE(out.find("word199\r\nw<br>\r\n</>\r\n"), std::string::npos);
  EXPECT_TRUE(ScratchEmpty());
}

TEST_F(CombineCli, CombiningOneFileTwiceWarns) {
  WriteFile(m_dir / "a.txt", Entry("go", "x"));
  // The link gives a second path to the same file, which the second run must recognise.
  std::filesystem::create_symlink(m_dir / "a.txt", m_dir / "link.txt");
  Result r = Run({"combine", "-o", Path("out.txt"), Path("a.txt"), Path("a.txt")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + Path("a.txt") + " is given twice"), std::string::npos) << r.err;
  r = Run({"combine", "-o", Path("out.txt"), Path("a.txt"), Path("link.txt")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + Path("a.txt") + " and " + Path("link.txt") + " are the same file"),
            std::string::npos)
      << r.err;
  r = Run({"combine", "-o", Path("out.txt"), Path("a.txt")});
  // One input named once must produce no warning at all.
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lexiscribe
