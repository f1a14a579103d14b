#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QsciScintilla;

namespace lexiscribe::app {

class TSpellDictionary;

// Marks misspelt words (red wavy line) and links (blue, underlined) in the lines a view shows.
// Only visible lines are looked at, so a text of any size costs the same; marks belong to the
// shared text, so both views show them.
class TTextMarks {
public:
  // The marks of lines already looked at, by the line's text and styles: typing changes one line,
  // and the other lines on screen keep their marks without being checked again. Empty it when the
  // dictionary or its word lists change.
  struct LineMarks {
    QList<QPair<long, long>> links;     // byte offset and length in the line
    QList<QPair<long, long>> misspelt;
  };
  using LineCache = QHash<QByteArray, LineMarks>;

  // dictionary: nullptr switches spelling off; links: whether links are marked.
  static void markVisibleLines(QsciScintilla *view, TSpellDictionary *dictionary, bool links, LineCache &cache);
  // Removes every link mark (highlighting switched off).
  static void clearLinks(QsciScintilla *view);
  // The misspelt word covering position, or "" when position is on no marked word.
  static QString misspeltWordAt(QsciScintilla *view, long position);
  // The link (what opening it opens) covering position, or "".
  static QString linkAt(QsciScintilla *view, long position);
};

}  // namespace lexiscribe::app
