#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace lexiscribe::test {

struct CliResult {
  int code = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs a program (argv[0], a path) with the arguments; standard output and error are caught in
// files of Dir and removed again. Input, when given, is the file read as standard input.
inline CliResult RunProgram(const TempDir& dir, std::vector<std::string> argv, const std::filesystem::path& input = {}) {
  std::vector<char*> pointers;
  for (auto& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const auto out = dir / ".cli-stdout";
  const auto err = dir / ".cli-stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  CliResult result;
  pid_t pid = -1;
  if (posix_spawn(&pid, argv.front().c_str(), &actions, nullptr, pointers.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

// Runs lexiscribe-cli with the arguments (and Input, when given, as standard input).
inline CliResult RunCli(const TempDir& dir, const std::vector<std::string>& args,
                        const std::filesystem::path& input = {}) {
  std::vector<std::string> argv{LEXISCRIBE_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(dir, std::move(argv), input);
}

// Runs lexiscribe-cli through a shell that first runs Prelude (for example "ulimit -f 1" for a
// disk that is full after 512 bytes, or "cd DIR").
inline CliResult RunCliAfter(const TempDir& dir, const std::string& prelude, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/bin/sh", "-c", prelude + "; exec \"$0\" \"$@\"", LEXISCRIBE_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(dir, std::move(argv));
}

// This process's environment with the given NAME=VALUE settings put in place of their names' values.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> env = settings;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const std::string& setting : settings)
      replaced = replaced || entry.starts_with(setting.substr(0, setting.find('=') + 1));
    if (!replaced) env.emplace_back(entry);
  }
  return env;
}

// Spawn attributes that give a child the default actions of SIGINT, SIGTERM and SIGHUP, so that a
// test signalling it works also when the test itself was started with them ignored (a background job
// of a script).
class DefaultStopSignals {
 public:
  DefaultStopSignals() {
    posix_spawnattr_init(&m_attributes);
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&m_attributes, &signals);
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF);
  }
  ~DefaultStopSignals() { posix_spawnattr_destroy(&m_attributes); }
  DefaultStopSignals(const DefaultStopSignals&) = delete;
  DefaultStopSignals& operator=(const DefaultStopSignals&) = delete;
  const posix_spawnattr_t* Get() const { return &m_attributes; }

 private:
  posix_spawnattr_t m_attributes;
};

// The setting that makes lexiscribe-cli wait at its first progress report (see its test hold point)
// until a signal stops it or SIGUSR1 lets it go on, and what it says on standard error once it waits.
inline const std::string kHoldAtFirstReport = "LEXISCRIBE_TEST_HOLD_AT=1";
inline constexpr std::string_view kHeldText = "lexiscribe-cli: held at progress report";

// Waits until the file Err, standard error of the process Pid, says that the process is held. False
// when the process ends first (it is left for waitpid) or nothing comes within two minutes: only a
// fault ends the wait there, so the bound can be generous.
inline bool WaitUntilHeld(pid_t pid, const std::filesystem::path& err) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < until) {
    if (ReadFile(err).find(kHeldText) != std::string::npos) return true;
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace lexiscribe::test
