// The main view's gutter: sparse line numbers, bookmarks and the sync-range images.
#include "editor/editor_frame.h"

#include "base/message_texts.h"
#include "editor/bookmarks.h"
#include "editor/gutter.h"
#include "editor/sync_edit.h"
#include "editor/user_ranges.h"

#include <Qsci/qsciscintilla.h>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

// The caret line is always taken from the lower view. A line counts as folded when it is a
// collapsed fold header or a collapsed user range.
QString TEditorFrame::lineNumberText(int line) const {
  const long caretLine = m_lower->SendScintilla(Sci::SCI_LINEFROMPOSITION, m_lower->SendScintilla(Sci::SCI_GETCURRENTPOS));
  const long level = m_lower->SendScintilla(Sci::SCI_GETFOLDLEVEL, line);
  const bool folded = (level & Sci::SC_FOLDLEVELHEADERFLAG) && !m_lower->SendScintilla(Sci::SCI_GETFOLDEXPANDED, line);
  return gutter::lineNumberString(line, line == caretLine, folded || m_ranges->isCollapsed(line));
}

void TEditorFrame::refreshLineNumbers() {
  const long lines = m_lower->SendScintilla(Sci::SCI_GETLINECOUNT);
  // The widest number is all nines, one digit longer than the line count: 1234 lines give "99999".
  // Its pixel width in the line-number style, plus 4, becomes the margin width.
  const QString widest = QString(QString::number(lines).size() + 1, u'9');
  int width = static_cast<int>(
      m_lower->SendScintilla(Sci::SCI_TEXTWIDTH, static_cast<unsigned long>(Sci::STYLE_LINENUMBER), widest.toLatin1().constData())) + 4;
  // A hidden band, or one of a width the options fix, does not follow the number of lines.
  if (!m_options.gutterVisible || !m_options.lineNumbersVisible)
    width = 0;
  else if (m_options.gutterWidth >= 0)
    width = m_options.gutterWidth;
  // The width is set only when it differs from the current one.
  if (width != m_lower->marginWidth(gutter::kNumberMargin))
    m_lower->setMarginWidth(gutter::kNumberMargin, width);
  const long firstVisible = m_lower->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
  // Adding one, and the inclusive loop bound, cover a partly shown line at the bottom.
  const long onScreen = m_lower->SendScintilla(Sci::SCI_LINESONSCREEN) + 1;
  QByteArray current(32, '\0');
  for (long v = firstVisible; v <= firstVisible + onScreen; ++v) {
    // Visible lines are mapped to document lines so that folded lines are skipped. The loop stops
    // past the last line.
    const long line = m_lower->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, v);
    if (line >= lines)
      break;
    const QByteArray text = lineNumberText(static_cast<int>(line)).toLatin1();
    // The stored margin text, whose length SCI_MARGINGETTEXT returns, is compared first so that
    // only lines whose number text changed are written again.
    const long n = m_lower->SendScintilla(Sci::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), current.data());
    if (QByteArrayView(current.constData(), std::max(0L, n)) == text)
      continue;
    m_lower->SendScintilla(Sci::SCI_MARGINSETTEXT, static_cast<unsigned long>(line), text.constData());
    m_lower->SendScintilla(Sci::SCI_MARGINSETSTYLE, static_cast<unsigned long>(line), static_cast<long>(Sci::STYLE_LINENUMBER));
  }
}

// ---- gutter images: bookmarks and sync ranges

int TEditorFrame::bookmarkLine(QsciScintilla *view, int n) const { return m_bookmarks->line(view, n); }

void TEditorFrame::toggleBookmark(QsciScintilla *view, int n) { m_bookmarks->toggle(view, n); }

void TEditorFrame::gotoBookmark(QsciScintilla *view, int n) { m_bookmarks->go(view, n); }

// Bookmarks 0 to 9 each add a hint. The create and remove hints exclude each other, since
// refreshSyncMarkers never puts the create line among the remove lines.
QString TEditorFrame::gutterHint(int line) const {
  QStringList hints;
  for (int n = 0; n < 10; ++n)
    if (bookmarkLine(m_lower, n) == line)
      hints.append(TMessageTexts::of(this).bookmark(QString::number(n)));
  if (m_createSyncLine == line)
    hints.append(TMessageTexts::of(this).createSyncRange());
  else if (m_removeSyncLines.contains(line))
    hints.append(TMessageTexts::of(this).removeSyncRange());
  const QString range = m_ranges->hint(line, TMessageTexts::of(this));
  if (!range.isEmpty())
    hints.append(range);
  return hints.join(u'\n');
}

void TEditorFrame::refreshSyncMarkers() {
  int createLine = -1;
  const long selStart = m_lower->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long selEnd = m_lower->SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (selEnd > selStart && m_lower->SendScintilla(Sci::SCI_GETSELECTIONS) == 1)
    createLine = static_cast<int>(m_lower->SendScintilla(Sci::SCI_LINEFROMPOSITION, selEnd));
  QList<int> removeLines;
  for (const auto &r : m_sync->ranges()) {
    const int line = static_cast<int>(m_lower->SendScintilla(Sci::SCI_LINEFROMPOSITION, r.second));
    if (line != createLine && !removeLines.contains(line))
      removeLines.append(line);
  }
  // When nothing has changed, the markers stay and no handles are touched.
  if (createLine == m_createSyncLine && removeLines == m_removeSyncLines)
    return;
  if (m_createSyncHandle >= 0)
    m_lower->markerDeleteHandle(m_createSyncHandle);
  for (int h : std::as_const(m_removeSyncHandles))
    m_lower->markerDeleteHandle(h);
  m_removeSyncHandles.clear();
  // A handle of -1 means there is no create marker.
  m_createSyncHandle = createLine >= 0 ? m_lower->markerAdd(createLine, gutter::kCreateSyncRange) : -1;
  for (int line : removeLines)
    m_removeSyncHandles.append(m_lower->markerAdd(line, gutter::kRemoveSyncRange));
  m_createSyncLine = createLine;
  m_removeSyncLines = removeLines;
}

// With a selection, a click adds it as a range; otherwise the range ending on the clicked line is
// removed.
void TEditorFrame::syncEditClick(int line) {
  const long s = m_lower->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long e = m_lower->SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (e > s)
    m_sync->addRange(s, e);
  else
    m_sync->removeEndingOn(line);
  refreshSyncMarkers();
}

// Only the symbol margin reacts. On the lower view the sync markers come first; any other click
// toggles the collapse of a user range on that line.
void TEditorFrame::onMarginClicked(QsciScintilla *view, int margin, int line) {
  if (margin != gutter::kSymbolMargin)
    return;
  if (view == m_lower && (line == m_createSyncLine || m_removeSyncLines.contains(line))) {
    syncEditClick(line);
    return;
  }
  m_ranges->toggleCollapse(line);
}

}  // namespace lexiscribe::app
