/*
 * Keeps ten bookmarks for each view as marker handles in the document the views share, so a
 * bookmark's line follows edits with no bookkeeping here. `toggle` sets, moves or removes a
 * bookmark at the caret. `go` puts the caret back at the saved column. `line` turns a handle into
 * the marker's current line.
 */
#include "editor/bookmarks.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "editor/gutter.h"

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

int TBookmarks::line(QsciScintilla *view, int n) const {
  if (n < 0 || n > 9)
    return -1;
  const Bookmark &b = of(view)[n];
  if (b.handle < 0)
    return -1;
  // Markers belong to the document the two views share.
  return static_cast<int>(m_lower->SendScintilla(Sci::SCI_MARKERLINEFROMHANDLE, b.handle));
}

void TBookmarks::toggle(QsciScintilla *view, int n) {
  if (n < 0 || n > 9)
    return;
  Bookmark &b = of(view)[n];
  const long pos = view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const int caretLine = static_cast<int>(view->SendScintilla(Sci::SCI_LINEFROMPOSITION, pos));
  // The old marker is deleted before the line comparison. A toggle on the bookmark's own line
  // therefore only removes it, and a toggle anywhere else moves it to the caret.
  const int current = line(view, n);
  if (current >= 0)
    view->markerDeleteHandle(b.handle);
  b.handle = -1;
  if (current == caretLine)
    return;
  // The lower view uses n itself as the marker number, so bookmark 3 gets marker 3's image. The
  // upper view always uses one shared marker.
  b.handle = view->markerAdd(caretLine, view == m_upper ? gutter::kUpperBookmark : n);
  // The column is a byte distance from the line start: a caret at position 105 on a line starting
  // at 100 stores 5.
  b.column = static_cast<int>(pos - view->SendScintilla(Sci::SCI_POSITIONFROMLINE, caretLine));
}

void TBookmarks::go(QsciScintilla *view, int n) {
  const int target = line(view, n);
  if (target < 0)
    return;
  const Bookmark &b = of(view)[n];
  const long start = view->SendScintilla(Sci::SCI_POSITIONFROMLINE, target);
  const long end = view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, target);
  view->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, target);
  // The column is clamped to the line end: column 5 on a line now 3 bytes long lands at the line's
  // end.
  view->SendScintilla(Sci::SCI_GOTOPOS, std::min(start + b.column, end));
  view->setFocus();
}

void TBookmarks::clear() {
  m_lowerMarks = {};
  m_upperMarks = {};
}

}  // namespace lexiscribe::app
