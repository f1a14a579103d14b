#pragma once

#include <QString>

class QsciScintilla;

namespace lexiscribe::app {

// The hint of the token under the mouse: its text, the lexer's rule, its place and its index among
// the text's tokens. Counting the tokens from the text's start is paid once per change: the count
// up to the last token asked about is kept while the text before it stays as it is.
class TTokenHints {
public:
  // The hint for the token at a text position of view; "" when the view has no lexer.
  QString hint(QsciScintilla *view, long position);
  // Whether a count is kept (only then does a change need to say where it starts).
  bool holdsCount() const { return m_valid; }
  // The text is about to change from lineStart (the start of the changed line) on.
  void textChanging(long lineStart) {
    if (lineStart <= m_pos) m_valid = false;
  }
  void clear() { m_valid = false; }

private:
  bool m_valid = false;
  long m_pos = 0;    // the kept count is of the tokens that begin before this position
  long m_count = 0;
  int m_style = -1;  // the style of the last cell before m_pos
};

}  // namespace lexiscribe::app
