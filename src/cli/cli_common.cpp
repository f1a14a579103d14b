#include "cli_common.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "common/error.h"

namespace lexiscribe::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;  // the signal that asked to stop; set by the handler only
volatile std::sig_atomic_t g_released = 0;     // SIGUSR1 let the test hold point go on

extern "C" void OnRelease(int) { g_released = 1; }

// LEXISCRIBE_TEST_HOLD_AT as a report number, or 0 when it is unset or not a whole number from 1.
long HoldAtFromEnvironment() {
  const char* value = std::getenv("LEXISCRIBE_TEST_HOLD_AT");
  if (!value) return 0;
  const std::string_view text(value);
  const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (text.empty() || text.size() > 9 || !digits) return 0;
  return std::strtol(value, nullptr, 10);
}

// The progress report the test hold point waits at (0: none), read once.
long HoldAt() {
  static const long value = HoldAtFromEnvironment();
  return value;
}

// The test hold point: waits at report Number until a stop is asked, SIGUSR1 came or the process
// that started the program has ended (a test that failed leaves no program waiting for ever).
void HoldIfAsked(long Number) {
  if (HoldAt() == 0 || Number != HoldAt()) return;
  const pid_t parent = ::getppid();
  fmt::print(stderr, "lexiscribe-cli: held at progress report {}\n", Number);
  std::fflush(stderr);
  while (g_interrupted == 0 && g_released == 0 && ::getppid() == parent)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

extern "C" void OnInterrupt(int signal) {
  if (g_interrupted != 0) {
    // Asked twice: the program did not stop in time, so it ends now, as without the handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  g_interrupted = signal;
}

}  // namespace

void AddRegistrationOptions(CLI::App& Command, TRegistration& Registration) {
  Command.add_option("--user", Registration.UserId,
                     "for a dictionary locked to its owner: the owner's e-mail address or device id (as the\n"
                     "header's RegisterBy says)");
  Command.add_option("--regcode", Registration.Code,
                     "the owner's registration code (32 hexadecimal digits); without it the code is read from\n"
                     "--key-file, else from NAME.key beside the dictionary, else from its RegCode attribute\n"
                     "(other users can see a command line in the process list: --key-file keeps it private)");
  Command.add_option("--key-file", Registration.KeyFile, "a file holding the owner's registration code");
}

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write blocked on a full pipe returns, so the stop is not held up by it.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the caller ignores stays ignored (nohup, a background job of a script).
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  if (HoldAt() != 0) {
    struct sigaction release {};
    release.sa_handler = OnRelease;
    sigemptyset(&release.sa_mask);
    sigaction(SIGUSR1, &release, nullptr);
  }
}

bool InterruptRequested() { return g_interrupted != 0; }

int InterruptExitStatus() { return 128 + (g_interrupted != 0 ? static_cast<int>(g_interrupted) : SIGINT); }

ProgressBar::ProgressBar(std::string label) : m_label(std::move(label)), m_tty(::isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() { Finish(); }

TProgressProc ProgressBar::Proc() {
  return [this](void*, int percent, bool& abort) {
    HoldIfAsked(++m_reports);
    if (InterruptRequested()) abort = true;
    Draw(percent);
  };
}

void ProgressBar::Draw(int percent) {
  if (!m_tty || percent == m_last) return;
  m_last = percent;
  constexpr int kWidth = 40;
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  fmt::print(stderr, "\r{} [{}{}] {:3}%", m_label, std::string(filled, '#'), std::string(kWidth - filled, ' '),
             percent);
  std::fflush(stderr);
}

void ProgressBar::Finish() {
  if (m_tty && m_last >= 0) {
    fmt::print(stderr, "\r\033[K");
    std::fflush(stderr);
  }
  m_last = -1;
}

void WriteStdout(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ThrowIoError("cannot write", "standard output");
}

bool StandardOutputBroken() {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
  // The writing end of a pipe without readers polls as an error.
  struct pollfd out {STDOUT_FILENO, POLLOUT, 0};
  return ::poll(&out, 1, 0) > 0 && (out.revents & POLLERR) != 0;
}

void FlushStdout() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) ThrowIoError("cannot write", "standard output");
}

}  // namespace lexiscribe::cli
