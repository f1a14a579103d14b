// lexiscribe-cli: the headless front end of the core library.
#include <cstdio>
#include <iostream>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/error.h"
#include "readers/custom_mdict.h"
#include "readers/owner_lock.h"

namespace {

// What to give for a refused locked dictionary, by what its refusal says is missing.
std::string LockHint(const lexiscribe::Error& Refusal) {
  using namespace lexiscribe;
  const std::string codeOptions = "--regcode or --key-file (or as NAME.key beside the dictionary)";
  const auto* locked = dynamic_cast<const LockedError*>(&Refusal);
  if (!locked)
    return "give the owner's user id with --user and the registration code with " + codeOptions;
  const TOwnerLock& lock = locked->Lock();
  switch (lock.Problem) {
    case TLockProblem::NoCode:
      return fmt::format("the owner's {} is given with --user; give the registration code with {}", lock.UserWord(),
                         codeOptions);
    case TLockProblem::NoUserId:
      return fmt::format("the registration code was found in {}; give the owner's {} with --user",
                         lock.CodeSourceText(), lock.UserWord());
    case TLockProblem::NotACode:
      return fmt::format("give the registration code as 32 hexadecimal digits with {}, and the owner's {} with --user",
                         codeOptions, lock.UserWord());
    case TLockProblem::WrongRegistration:
      return fmt::format("check the owner's {} given with --user (as typed: letter case counts) and the code from {}",
                         lock.UserWord(), lock.CodeSourceText());
    case TLockProblem::NoRegistration:
    case TLockProblem::None:
      break;
  }
  return fmt::format("give the owner's {} with --user and the registration code with {}", lock.UserWord(),
                     codeOptions);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lexiscribe;
  using namespace lexiscribe::cli;

  CLI::App app{"Lexiscribe: browse, export and combine MDict dictionaries", "lexiscribe-cli"};
  app.set_version_flag("--version", std::string("lexiscribe-cli ") + LEXISCRIBE_VERSION);
  app.require_subcommand(1);
  // Usage errors read like every other error.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return fmt::format("lexiscribe-cli: {}\nRun with --help for more information.\n", e.what());
  });
  CommandRunner run;
  AddInfoCommand(app, run);
  AddHeadwordsCommand(app, run);
  AddPackCommand(app, run);
  AddShowCommand(app, run);
  AddExportCommand(app, run);
  AddCombineCommand(app, run);
  AddSearchCommand(app, run);
  AddCheckCommand(app, run);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    // --help and --version write to standard output: a write that failed (a full disk) is an error.
    std::cout.flush();
    try {
      if (!std::cout) ThrowIoError("cannot write", "standard output");
      FlushStdout();
    } catch (const Error& error) {
      fmt::print(stderr, "lexiscribe-cli: {}\n", error.what());
      return kExitError;
    }
    return status == 0 ? 0 : kExitUsage;
  }

  // Commands that open dictionaries say once when they must do without an index cache.
  for (const char* name : {"info", "headwords", "show", "export", "combine", "search", "check"}) {
    if (!app.got_subcommand(name)) continue;
    std::string problem;
    if (UsableIndexDir(&problem).empty())
      fmt::print(stderr, "lexiscribe-cli: warning: {}; dictionaries are read without an index cache\n", problem);
  }

  InstallInterruptHandler();
  // Whatever was written before an error still goes out; a failed flush is an error of its own,
  // said once (it is often the error that ended the command: standard output cannot be written).
  const auto flushed = [](std::string_view reported) {
    try {
      FlushStdout();
      return true;
    } catch (const Error& e) {
      if (e.what() != reported) fmt::print(stderr, "lexiscribe-cli: {}\n", e.what());
      return false;
    }
  };
  try {
    const int status = run ? run() : kExitUsage;
    FlushStdout();
    return status;
  } catch (const Error& e) {
    if (InterruptRequested()) {
      flushed(e.what());
      fmt::print(stderr, "lexiscribe-cli: {}\n", e.what());
      return InterruptExitStatus();
    }
    // A reader that went away (head, a pager closed early) ends the command quietly, as it ends
    // every tool that writes into a pipe.
    if (StandardOutputBroken()) return kExitBrokenPipe;
    const bool ok = flushed(e.what());
    fmt::print(stderr, "lexiscribe-cli: {}\n", e.what());
    if (e.Kind() == ErrorKind::Locked) fmt::print(stderr, "lexiscribe-cli: {}\n", LockHint(e));
    // search answers as grep does: 1 means "no hit", so every error is 2.
    if (app.got_subcommand("search")) return kExitUsage;
    if (!ok) return kExitError;
    return e.Kind() == ErrorKind::Usage ? kExitUsage : kExitError;
  } catch (const std::exception& e) {
    flushed(e.what());
    fmt::print(stderr, "lexiscribe-cli: {}\n", e.what());
    return app.got_subcommand("search") ? kExitUsage : kExitError;
  }
}
