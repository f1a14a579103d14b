// lexiscribe-cli: the headless front end of the core library.
#include <cstdio>
#include <iostream>

#include <fmt/format.h>

#include "cli_common.h"
#include "common/error.h"

int main(int argc, char** argv) {
  using namespace lexiscribe;
  using namespace lexiscribe::cli;

  CLI::App app{"Lexiscribe: browse, export and combine MDict dictionaries", "lexiscribe-cli"};
  app.require_subcommand(1);
  CommandRunner run;
  AddInfoCommand(app, run);
  AddHeadwordsCommand(app, run);
  AddPackCommand(app, run);
  AddShowCommand(app, run);
  AddExportCommand(app, run);
  AddCombineCommand(app, run);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kExitUsage;
  }

  InstallInterruptHandler();
  try {
    const int status = run ? run() : kExitUsage;
    std::fflush(stdout);
    return status;
  } catch (const Error& e) {
    std::fflush(stdout);
    fmt::print(stderr, "lexiscribe-cli: {}\n", e.what());
    return e.Kind() == ErrorKind::Usage ? kExitUsage : kExitError;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    fmt::print(stderr, "lexiscribe-cli: {}\n", e.what());
    return kExitError;
  }
}
