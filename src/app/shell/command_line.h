#pragma once

#include <QString>
#include <QStringList>

namespace lexiscribe::app {

// What the command line asks of a start.
struct StartOptions {
  QString document;          // first argument: opened as a text document (an .mdx or .mdd goes to dictionaries)
  bool readOnly = false;     // second argument "r" in any letter case
  QStringList dictionaries;  // --dictionary FILE, repeatable
};

struct CommandLine {
  StartOptions options;
  bool exit = false;  // --help, --version or a usage error: print and end
  int exitCode = 0;
  QString output;     // for standard output (help, version)
  QString error;      // for standard error (usage errors)
};

// Parses the arguments (the program name first). Needs no application object.
CommandLine parseCommandLine(const QStringList &arguments);

}  // namespace lexiscribe::app
