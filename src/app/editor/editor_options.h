#pragma once

#include <QColor>
#include <QFont>

class QsciScintilla;

namespace lexiscribe::app {

// The options every editor view takes from the window's template editor (TTemplateEditor). An invalid
// colour or font, or a negative width, means "as the view draws it by default".
struct TEditorOptions {
  QFont font;                // the text's font (Courier New, 13 pixels, when nothing is set)
  QColor textColor;          // colour of plain text
  QColor paper;              // background
  bool overwrite = false;    // typing replaces the character under the caret (set once, not with the lexer)
  bool useTabs = true;       // Tab inserts a tab character (false: spaces)
  int tabWidth = 4;          // the first tab stop
  int indentWidth = 0;       // block indent; 0: the tab width
  bool showEdge = false;     // the right margin line
  int edgeColumn = 80;
  QColor edgeColor;
  bool autoIndent = true;
  bool backUnindent = true;  // Backspace in leading blanks unindents
  bool caretLine = false;    // the caret's line is marked
  bool gutterVisible = true;
  int gutterWidth = -1;      // width of the line-number band in pixels
  QColor gutterColor;
  bool lineNumbersVisible = true;
  QFont lineNumbersFont;     // invalid: the text's font
  QColor lineNumbersColor;

  // Built-in values: Courier New 13 pixels for the text, 9 pixels for the line numbers.
  static TEditorOptions defaults();
};

// Applies the options that belong to the view itself (not the text font, which goes with the lexer).
// Expects the margins as gutter::setUpMargins left them.
void applyViewOptions(QsciScintilla *view, const TEditorOptions &options);

// A font given in pixels turned into points at 96 dpi (Scintilla sizes fonts in points only).
QFont fontInPoints(QFont font);

}  // namespace lexiscribe::app
