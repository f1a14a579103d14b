#pragma once

#include <array>

class QsciScintilla;

namespace lexiscribe::app {

// Bookmarks 0-9 of the two views of one document. Each view has its own set; the lower view shows
// each bookmark's own numbered image, the upper one a common image. A bookmark keeps the caret's
// column, and going to it puts the caret back there (or at the line's end when the line got shorter).
class TBookmarks {
public:
  TBookmarks(QsciScintilla *lower, QsciScintilla *upper) : m_lower(lower), m_upper(upper) {}

  // Toggling sets an unset bookmark at the caret, removes one on the caret's line and moves one from
  // elsewhere to the caret.
  void toggle(QsciScintilla *view, int n);
  void go(QsciScintilla *view, int n);
  // 0-based line of bookmark n in view, or -1 when unset.
  int line(QsciScintilla *view, int n) const;
  // Forgets every bookmark (the text was replaced, and its marks with it).
  void clear();

private:
  struct Bookmark {
    int handle = -1;
    int column = 0;
  };
  std::array<Bookmark, 10> &of(QsciScintilla *view) { return view == m_upper ? m_upperMarks : m_lowerMarks; }
  const std::array<Bookmark, 10> &of(QsciScintilla *view) const {
    return view == m_upper ? m_upperMarks : m_lowerMarks;
  }

  QsciScintilla *m_lower;
  QsciScintilla *m_upper;
  std::array<Bookmark, 10> m_lowerMarks;
  std::array<Bookmark, 10> m_upperMarks;
};

}  // namespace lexiscribe::app
