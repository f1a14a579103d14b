#include "cli_common.h"

namespace lexiscribe::cli {

// Not written yet: the command is listed so --help shows the whole tool.
void AddHeadwordsCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("headwords", "(not available yet)");
  cmd->callback([&run] { run = [] { return kExitUsage; }; });
}

}  // namespace lexiscribe::cli
