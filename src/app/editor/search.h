#pragma once

#include <QString>

#include <functional>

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
// progress, when given, is called about every 50 ms with the share of the scope done (0-100);
// returning false cancels: the replacements made so far are undone and the result is -1.
int replaceAllInView(QsciScintilla *view, const QString &text, const QString &replacement,
                     const TSearchOptions &options, const std::function<bool(int)> &progress = {});

// The word at the caret (or the selection when one is made).
QString currentWord(QsciScintilla *view);

}  // namespace lexiscribe::app
