#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QsciLexer;

namespace lexiscribe::app {

// One lexer the editor offers: its display name and the file extensions (without dots) it claims.
struct TLexerInfo {
  QString name;
  QStringList extensions;
};

// The lexers in the order they are asked: the first one claiming an extension wins.
const QList<TLexerInfo> &lexerCatalog();

// Name of the lexer for a file: the first whose extensions hold the file's extension (letter case
// ignored); empty when none claims it or the name has no extension.
QString lexerNameForFile(const QString &path);

// A new lexer of that name, or nullptr for an unknown name (plain text).
QsciLexer *createLexer(const QString &name, QObject *parent = nullptr);

// Filter for file dialogs: one choice per lexer ("Name (*.a *.b)"), then "All files (*)".
QString lexerFileFilter();

}  // namespace lexiscribe::app
