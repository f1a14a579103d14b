#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <CLI/CLI.hpp>

#include "common/error.h"
#include "common/progress.h"
#include "readers/registration.h"

namespace lexiscribe::cli {

// Exit statuses: 0 success, 1 an error with a file or its data, 2 a usage error, 128 + the signal
// when stopped by one (130 for Ctrl+C, 143 for SIGTERM; see InterruptExitStatus).
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;
// Standard output was a pipe whose reader went away: 128 + SIGPIPE, as a tool killed by it ends.
inline constexpr int kExitBrokenPipe = 141;

// A progress bar on standard error, drawn only when standard error is a terminal. Its Proc() sets
// Abort once SIGINT arrived, so long operations stop cleanly on Ctrl+C. Proc() is also the test hold
// point (see InstallInterruptHandler).
class ProgressBar {
 public:
  explicit ProgressBar(std::string label);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  TProgressProc Proc();
  void Finish();

 private:
  void Draw(int percent);
  std::string m_label;
  bool m_tty;
  int m_last = -1;
  long m_reports = 0;  // progress reports so far, for the test hold point
};

// Runs Work, which writes Output; a cancel (Ctrl+C) that names no file is reported as the cancel of
// writing Output, which the output files' own handling has left as it was.
template <class Work>
void WritingTo(const std::filesystem::path& Output, Work&& work) {
  try {
    work();
  } catch (const Error& e) {
    if (e.Kind() != ErrorKind::Cancelled || !e.File().empty()) throw;
    throw Error(ErrorKind::Cancelled, "cancelled; the output was not changed", Output);
  }
}

// --user, --regcode and --key-file: what opens a dictionary locked to its owner.
void AddRegistrationOptions(CLI::App& Command, TRegistration& Registration);

// Installs the handler that ProgressBar and InterruptRequested() read. Ctrl+C (SIGINT), SIGTERM and
// SIGHUP all ask the running command to stop at its next progress point, so that it ends the way a
// cancel does: its temporary files removed, its output left as it was. A second such signal ends the
// program at once. A signal ignored when the program starts (nohup) stays ignored. SIGPIPE is ignored: writing to a closed pipe is then a write error, which ends the
// command the same clean way.
//
// Test hold point: with LEXISCRIBE_TEST_HOLD_AT=N (a whole number from 1) in the environment, a
// progress bar's Nth report says "lexiscribe-cli: held at progress report N" on standard error and
// waits there until one of those signals asks the command to stop, SIGUSR1 lets it go on, or the
// process that started it ends. Tests use it to signal a command at a known point of its work,
// whatever the speed of the machine. Without the variable nothing waits, and SIGUSR1 keeps its
// default action.
void InstallInterruptHandler();
bool InterruptRequested();
// The exit status for a run stopped by a signal: 128 + its number (130 for Ctrl+C), as shells report it.
int InterruptExitStatus();

// Writes bytes to standard output unchanged (binary safe); a failed write throws Error(Io).
void WriteStdout(std::string_view bytes);
// Flushes standard output; a failed write throws Error(Io), so a full disk is never a success.
void FlushStdout();
// Whether standard output is a pipe or FIFO that no one reads any more.
bool StandardOutputBroken();

// Each command adds its subcommand to the app; the callback runs the command and returns the exit
// status. Core errors are caught by main and printed as "lexiscribe-cli: FILE: what is wrong".
using CommandRunner = std::function<int()>;
void AddInfoCommand(CLI::App& app, CommandRunner& run);
void AddHeadwordsCommand(CLI::App& app, CommandRunner& run);
void AddPackCommand(CLI::App& app, CommandRunner& run);
void AddShowCommand(CLI::App& app, CommandRunner& run);
void AddExportCommand(CLI::App& app, CommandRunner& run);
void AddCombineCommand(CLI::App& app, CommandRunner& run);
void AddSearchCommand(CLI::App& app, CommandRunner& run);
void AddCheckCommand(CLI::App& app, CommandRunner& run);

}  // namespace lexiscribe::cli
