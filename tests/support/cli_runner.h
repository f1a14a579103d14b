#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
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

}  // namespace lexiscribe::test
