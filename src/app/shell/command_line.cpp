/*
 * Turns the program's arguments into a CommandLine with one of three outcomes. A usage error gives
 * exit code 2 and text for standard error. Help or version gives text for standard output and ends
 * the program with code 0. Otherwise it fills StartOptions: an optional document, an optional "r"
 * that makes the editor read-only, and any number of --dictionary files. A first argument ending
 * in .mdx or .mdd is moved to the front of the dictionaries instead of being opened as text.
 */
#include "shell/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <utility>

namespace lexiscribe::app {

CommandLine parseCommandLine(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "lexiscribe: browse, export and combine MDict dictionaries and edit dictionary source text."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption dictionary(QStringLiteral("dictionary"),
                                      QStringLiteral("Open FILE (.mdx, .mdd or source text) in a dictionary tab; repeatable."),
                                      QStringLiteral("FILE"));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(dictionary);
  // The two syntax strings are joined by a space in the usage line and read as "[document [r]]".
  parser.addPositionalArgument(QStringLiteral("document"), QStringLiteral("A text file to open in the editor."),
                               QStringLiteral("[document"));
  parser.addPositionalArgument(QStringLiteral("r"), QStringLiteral("The letter r: open the editor read-only; Esc closes."),
                               QStringLiteral("[r]]"));

  CommandLine result;
  const QString program = QStringLiteral("lexiscribe");
  // parse() fails on an unknown option or on --dictionary without its FILE; the error names the
  // program and points to --help.
  if (!parser.parse(arguments)) {
    result.exit = true;
    result.exitCode = 2;
    result.error = program + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\nTry 'lexiscribe --help'.\n");
    return result;
  }
  // Help is checked before version, so "--help --version" prints only the help.
  if (parser.isSet(help)) {
    result.exit = true;
    QString text = parser.helpText();
    // The usage line names the program as it was started; name it as it is installed.
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    // end is the index of the first line break, so only the first (usage) line is replaced and the
    // option list below it stays.
    text.replace(0, end, QStringLiteral("Usage: lexiscribe [options] [document [r]]"));
    result.output = text;
    return result;
  }
  if (parser.isSet(version)) {
    result.exit = true;
    // LEXISCRIBE_VERSION must be a string literal supplied by the build, because QStringLiteral
    // accepts nothing else.
    result.output = program + QStringLiteral(" ") + QStringLiteral(LEXISCRIBE_VERSION) + QLatin1Char('\n');
    return result;
  }
  const QStringList positional = parser.positionalArguments();
  result.options.document = positional.value(0);
  // The second argument counts only as the exact letter, in either case. "lexiscribe notes.txt R"
  // is read-only, while "lexiscribe r" opens a file named r. Any third positional argument is
  // ignored.
  result.options.readOnly = positional.size() >= 2 && positional.at(1).compare(QStringLiteral("r"), Qt::CaseInsensitive) == 0;
  result.options.dictionaries = parser.values(dictionary);
  // "lexiscribe words.mdx" means the dictionary, not its bytes in the editor: an .mdx or .mdd first
  // argument opens on the MDict page, before any --dictionary.
  const QString suffix = QFileInfo(result.options.document).suffix();
  if (suffix.compare(QStringLiteral("mdx"), Qt::CaseInsensitive) == 0 ||
      suffix.compare(QStringLiteral("mdd"), Qt::CaseInsensitive) == 0) {
    // std::exchange moves the name and leaves document empty. For example, "lexiscribe words.mdx
    // --dictionary a.mdx" gives dictionaries [words.mdx, a.mdx] and no document.
    result.options.dictionaries.prepend(std::exchange(result.options.document, QString()));
  }
  return result;
}

}  // namespace lexiscribe::app
