#pragma once

#include <QString>

class QsciScintilla;

namespace lexiscribe::app {

class TSpellDictionary;

// Marks misspelt words (red wavy line) and links (blue, underlined) in the lines a view shows.
// Only visible lines are looked at, so a text of any size costs the same; marks belong to the
// shared text, so both views show them.
class TTextMarks {
public:
  // dictionary: nullptr switches spelling off; links: whether links are marked.
  static void markVisibleLines(QsciScintilla *view, TSpellDictionary *dictionary, bool links);
  // Removes every link mark (highlighting switched off).
  static void clearLinks(QsciScintilla *view);
  // The misspelt word covering position, or "" when position is on no marked word.
  static QString misspeltWordAt(QsciScintilla *view, long position);
  // The link (what opening it opens) covering position, or "".
  static QString linkAt(QsciScintilla *view, long position);
};

}  // namespace lexiscribe::app
