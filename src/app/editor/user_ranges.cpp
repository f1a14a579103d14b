/*
 * Keeps user-made line ranges and draws their attributes as gutter markers. Each range's ends are
 * two anchor markers read through the first view, so they move with edits. Lines come from the
 * markers' handles; a lost marker gives -1, and dropLost then removes that range. Each change made
 * here to a range or its flags ends in refresh(), which deletes every drawn marker and adds them
 * again from the current ranges. Collapsing hides the lines after a range's start line in every
 * view.
 */
#include "editor/user_ranges.h"

#include "base/message_texts.h"
#include "editor/gutter.h"

#include <Qsci/qsciscintilla.h>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

TUserRanges::TUserRanges(QList<QsciScintilla *> views) : m_views(std::move(views)) {}

int TUserRanges::startLine(const Range &r) const {
  // SCI_MARKERLINEFROMHANDLE gives -1 for a handle whose marker no longer exists.
  return static_cast<int>(m_views.front()->SendScintilla(Sci::SCI_MARKERLINEFROMHANDLE, r.startHandle));
}

int TUserRanges::endLine(const Range &r) const {
  return static_cast<int>(m_views.front()->SendScintilla(Sci::SCI_MARKERLINEFROMHANDLE, r.endHandle));
}

// The innermost range is the one holding line with the fewest lines; on a tie the earlier one
// wins.
int TUserRanges::innermostAt(int line) const {
  int best = -1;
  int bestSize = 0;
  for (int i = 0; i < m_ranges.size(); ++i) {
    const int s = startLine(m_ranges[i]);
    const int e = endLine(m_ranges[i]);
    if (s < 0 || e < 0 || line < s || line > e)
      continue;
    if (best < 0 || e - s < bestSize) {
      best = i;
      bestSize = e - s;
    }
  }
  return best;
}

bool TUserRanges::applyAttribute(QsciScintilla *view, Attribute a) {
  int index = -1;
  // With a selection, the flag is set on the range spanning exactly the selected lines, and that
  // range is created if needed. Without a selection, the flag of the innermost range at the caret
  // is toggled.
  if (view->hasSelectedText()) {
    int l1, i1, l2, i2;
    view->getSelection(&l1, &i1, &l2, &i2);
    // A selection that ends at the start of a line does not take that line in.
    if (l2 > l1 && i2 == 0)
      --l2;
    for (int i = 0; i < m_ranges.size() && index < 0; ++i)
      if (startLine(m_ranges[i]) == l1 && endLine(m_ranges[i]) == l2)
        index = i;
    if (index < 0) {
      if (a == Attribute::Collapsible && l2 == l1)
        return false;  // one line has nothing to hide
      Range r;
      r.startHandle = static_cast<int>(view->markerAdd(l1, gutter::kRangeAnchor));
      r.endHandle = static_cast<int>(view->markerAdd(l2, gutter::kRangeAnchor));
      m_ranges.append(r);
      index = m_ranges.size() - 1;
    }
    Range &r = m_ranges[index];
    switch (a) {
    case Attribute::Collapsible: r.collapsible = true; break;
    case Attribute::TopLine: r.topLine = true; break;
    case Attribute::BottomLine: r.bottomLine = true; break;
    case Attribute::Highlight: r.highlight = true; break;
    }
  } else {
    int line, col;
    view->getCursorPosition(&line, &col);
    index = innermostAt(line);
    if (index < 0)
      return false;
    Range &r = m_ranges[index];
    switch (a) {
    case Attribute::Collapsible:
      // A range that stops being collapsible is expanded first, so that no lines stay hidden
      // without a marker to show them again.
      if (r.collapsible)
        setCollapsed(r, false);
      r.collapsible = !r.collapsible;
      break;
    case Attribute::TopLine: r.topLine = !r.topLine; break;
    case Attribute::BottomLine: r.bottomLine = !r.bottomLine; break;
    case Attribute::Highlight: r.highlight = !r.highlight; break;
    }
  }
  refresh();
  return true;
}

bool TUserRanges::removeAt(QsciScintilla *view) {
  int line, col;
  view->getCursorPosition(&line, &col);
  const int index = innermostAt(line);
  if (index < 0)
    return false;
  // The range is expanded before its markers go, while its lines can still be read from them.
  Range r = m_ranges.takeAt(index);
  setCollapsed(r, false);
  view->markerDeleteHandle(r.startHandle);
  view->markerDeleteHandle(r.endHandle);
  refresh();
  return true;
}

void TUserRanges::setCollapsed(Range &r, bool collapsed) {
  const int s = startLine(r);
  const int e = endLine(r);
  r.collapsed = collapsed;
  // Lines s+1 to e are hidden and the start line stays visible; for a one-line range or lost
  // markers only the flag changes.
  if (s < 0 || e <= s)
    return;
  for (QsciScintilla *v : m_views)
    v->SendScintilla(collapsed ? Sci::SCI_HIDELINES : Sci::SCI_SHOWLINES, s + 1, static_cast<long>(e));
}

bool TUserRanges::toggleCollapse(int line) {
  for (Range &r : m_ranges) {
    // Only the first collapsible range starting on line is toggled.
    if (r.collapsible && startLine(r) == line) {
      setCollapsed(r, !r.collapsed);
      refresh();
      return true;
    }
  }
  return false;
}

bool TUserRanges::isCollapsed(int line) const {
  for (const Range &r : m_ranges)
    if (r.collapsible && r.collapsed && startLine(r) == line)
      return true;
  return false;
}

QString TUserRanges::hint(int line, const TMessageTexts &texts) const {
  for (const Range &r : m_ranges)
    if (r.collapsible && startLine(r) == line)
      return r.collapsed ? texts.expandRange() : texts.collapseRange();
  return {};
}

QList<QPair<int, int>> TUserRanges::lineSpans() const {
  // Lost ranges appear here with -1 lines until the next refresh drops them.
  QList<QPair<int, int>> spans;
  for (const Range &r : m_ranges)
    spans.append({startLine(r), endLine(r)});
  return spans;
}

bool TUserRanges::hasAttribute(int line, Attribute a) const {
  const int index = innermostAt(line);
  if (index < 0)
    return false;
  const Range &r = m_ranges[index];
  switch (a) {
  case Attribute::Collapsible: return r.collapsible;
  case Attribute::TopLine: return r.topLine;
  case Attribute::BottomLine: return r.bottomLine;
  case Attribute::Highlight: return r.highlight;
  }
  return false;
}

void TUserRanges::dropLost() {
  QsciScintilla *v = m_views.front();
  // The list is walked backwards so that removing a range does not shift those not yet checked.
  for (int i = static_cast<int>(m_ranges.size()) - 1; i >= 0; --i) {
    const Range &r = m_ranges[i];
    const int s = startLine(r);
    const int e = endLine(r);
    // Both ends deleted, or the range squeezed to a collapsible single line: nothing left to show.
    if (s < 0 || e < 0 || e < s) {
      v->markerDeleteHandle(r.startHandle);
      v->markerDeleteHandle(r.endHandle);
      m_ranges.removeAt(i);
    }
  }
}

void TUserRanges::refresh() {
  QsciScintilla *v = m_views.front();
  // All drawn markers are removed and added again, so they follow the ranges' current lines and
  // flags.
  for (int h : std::as_const(m_visualHandles))
    v->markerDeleteHandle(h);
  m_visualHandles.clear();
  dropLost();
  for (const Range &r : std::as_const(m_ranges)) {
    const int s = startLine(r);
    const int e = endLine(r);
    if (r.collapsible && e > s)
      m_visualHandles.append(
          static_cast<int>(v->markerAdd(s, r.collapsed ? gutter::kRangeCollapsed : gutter::kRangeExpanded)));
    if (r.highlight)
      for (int line = s; line <= e; ++line)
        m_visualHandles.append(static_cast<int>(v->markerAdd(line, gutter::kRangeHighlight)));
    // The top line is drawn on the line above the range, so a range starting on the first line
    // gets none.
    if (r.topLine && s > 0)
      m_visualHandles.append(static_cast<int>(v->markerAdd(s - 1, gutter::kRangeLine)));
    if (r.bottomLine)
      m_visualHandles.append(static_cast<int>(v->markerAdd(e, gutter::kRangeLine)));
  }
}

void TUserRanges::clear() {
  // Only the lists are emptied here; markers in the views are not deleted.
  m_ranges.clear();
  m_visualHandles.clear();
}

}  // namespace lexiscribe::app
