#pragma once

#include <Qsci/qsciscintilla.h>

namespace lexiscribe::app {

// One view of the editor. It answers an input method's questions about the text around the caret
// from the caret's line: the stock answer is the whole paragraph, and a dictionary source text has
// no blank lines, so every keystroke and caret move copied and converted the whole text.
class TEditorView : public QsciScintilla {
  Q_OBJECT
public:
  using QsciScintilla::QsciScintilla;

  // Longest stretch of a line, in bytes on each side of the caret, given as surrounding text.
  static constexpr long kSurroundingBytes = 4096;

protected:
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

}  // namespace lexiscribe::app
