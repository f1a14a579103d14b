#pragma once

#include <QString>

class QsciScintilla;

namespace lexiscribe::app {

struct TSearchOptions {
  bool caseSensitive = false;
  bool wholeWords = false;
  bool regularExpression = false;
  bool backward = false;
  bool entireScope = false;    // start at the start (or end) of the text instead of the caret
  bool selectedOnly = false;   // search and replace inside the selection only
  bool promptOnReplace = false;
  bool wrap = true;            // go on from the other edge of the text when nothing is found
};

// Finds text in a view from its caret (or from the edge of the text with entireScope), in the
// chosen direction, wrapping around once; selects and shows the match. False when there is none.
bool findInView(QsciScintilla *view, const QString &text, const TSearchOptions &options);

// Replaces the selection when it is a match of text, then finds the next match.
// Returns whether a replacement was made.
bool replaceSelectedMatch(QsciScintilla *view, const QString &text, const QString &replacement,
                          const TSearchOptions &options);

// Replaces every match (inside the selection with selectedOnly) as one undo step.
// With a regular expression, \1 to \9 in replacement stand for the groups. Returns the count.
int replaceAllInView(QsciScintilla *view, const QString &text, const QString &replacement,
                     const TSearchOptions &options);

// The word at the caret (or the selection when one is made).
QString currentWord(QsciScintilla *view);

}  // namespace lexiscribe::app
