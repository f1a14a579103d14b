#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include "base/ini_file.h"

class QsciLexer;

namespace lexiscribe::app {

// The lexer library ("LexLib.LXL"): for every lexer of the catalog the file extensions it claims and
// the styles changed through "&Lexer Properties" (colours, paper, font). The file format is
// described in docs/lexer-library.md. Lines of the file this version does not know are kept and
// written back, so a library from a newer version loses nothing when it is saved.
class TLexerLibrary {
public:
  struct StyleLook {
    QColor color, paper;
    QFont font;
    bool eolFill = false;
  };

  // The catalog's lexers with their built-in extensions and no changed styles.
  TLexerLibrary();

  // Reads a library file over the built-in values. Throws lexiscribe::Error naming the file when it
  // cannot be read or is no lexer library; entries that cannot be read (unknown lexers, values of the
  // wrong form) are skipped.
  void load(const QString &path);
  // Writes the library atomically. Throws lexiscribe::Error naming the file when that fails.
  void save(const QString &path) const;
  QByteArray toText() const;

  // The lexer for a file: the first (in catalog order) whose extensions hold the file's extension,
  // letter case ignored; "" when none does or the name has no extension.
  QString lexerForFile(const QString &path) const;
  QStringList extensions(const QString &lexer) const { return m_extensions.value(lexer); }
  // Filter for file dialogs: one choice per lexer ("Name (*.a *.b)"), then "All files (*)".
  QString fileFilter() const;

  // Puts the changed styles of that lexer into lexer.
  void applyStyles(const QString &name, QsciLexer *lexer) const;
  // Takes every style of lexer as the library's styles of that lexer and marks the library modified.
  void storeStyles(const QString &name, const QsciLexer *lexer);

  bool isModified() const { return m_modified; }
  void setModified(bool modified) { m_modified = modified; }

private:
  TIniFile m_file;
  QHash<QString, QStringList> m_extensions;
  QHash<QString, QHash<int, StyleLook>> m_styles;
  bool m_modified = false;
};

}  // namespace lexiscribe::app
