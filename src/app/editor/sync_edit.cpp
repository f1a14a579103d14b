/*
 * Links the occurrences of one word inside marked ranges, so that typing edits them all at once
 * through Scintilla's multiple selections. Ranges live in the view as the sync-range indicator,
 * each filled with its own value from m_nextId. update finds the word at the caret and marks its
 * case-sensitive whole-word occurrences in the caret's range with the sync-word indicator. It then
 * places one selection in each occurrence. m_ownCarets records that the extra selections were
 * placed here, so that dropCarets collapses only those. m_updating keeps update from running while
 * selections are being changed here.
 */
#include "editor/sync_edit.h"

#include "editor/gutter.h"
#include "editor/view_text.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QObject>
#include <QTimer>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

// While a mouse button is down the component is still placing the selection: when the button comes
// up it stretches the main selection to the last one (a Ctrl+drag adds selections that way), so
// carets added meanwhile would join two words into one selection and typing would replace all
// between them. The carets follow once the button is released.
class TSyncEdit::MouseWatch : public QObject {
public:
  explicit MouseWatch(TSyncEdit &sync) : m_sync(sync) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      m_sync.m_mouseDown = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      m_sync.m_mouseDown = false;
      // After the component has handled the release.
      QTimer::singleShot(0, this, [this] { m_sync.update(); });
    }
    // The event is passed on and never consumed.
    return QObject::eventFilter(watched, event);
  }

private:
  TSyncEdit &m_sync;
};

// Switches on multiple selections, typing into every selection and pasting into each one. The
// filter on the viewport sees the mouse presses and releases.
TSyncEdit::TSyncEdit(QsciScintilla *view) : m_view(view), m_mouse(std::make_unique<MouseWatch>(*this)) {
  m_view->SendScintilla(Sci::SCI_SETMULTIPLESELECTION, 1L);
  m_view->SendScintilla(Sci::SCI_SETADDITIONALSELECTIONTYPING, 1L);
  m_view->SendScintilla(Sci::SCI_SETMULTIPASTE, static_cast<long>(Sci::SC_MULTIPASTE_EACH));
  m_view->viewport()->installEventFilter(m_mouse.get());
}

TSyncEdit::~TSyncEdit() {
  if (m_view)
    m_view->viewport()->removeEventFilter(m_mouse.get());
}

// Walks the sync-range indicator run by run from the start of the text; runs with value 0 are
// gaps. Each range has its own value, so two adjacent ranges come out as separate pairs.
QList<QPair<long, long>> TSyncEdit::ranges() const {
  QList<QPair<long, long>> out;
  const long len = m_view->SendScintilla(Sci::SCI_GETLENGTH);
  long pos = 0;
  while (pos < len) {
    const long end = m_view->SendScintilla(Sci::SCI_INDICATOREND, gutter::kSyncRangeIndicator, pos);
    if (m_view->SendScintilla(Sci::SCI_INDICATORVALUEAT, gutter::kSyncRangeIndicator, pos) != 0)
      out.append({pos, end});
    // Stops if the indicator end does not move forward.
    if (end <= pos)
      break;
    pos = end;
  }
  return out;
}

bool TSyncEdit::rangeAt(long position, long *start, long *end) const {
  for (const auto &[s, e] : ranges()) {
    // Both ends are inclusive, so a caret just after a range's last character still counts as
    // inside it.
    if (position >= s && position <= e) {
      if (start)
        *start = s;
      if (end)
        *end = e;
      return true;
    }
  }
  return false;
}

// Gives the index in ranges() of the first range whose end position lies on line, or -1.
int TSyncEdit::rangeEndingOn(int line) const {
  const auto list = ranges();
  for (int i = 0; i < list.size(); ++i)
    if (m_view->SendScintilla(Sci::SCI_LINEFROMPOSITION, list[i].second) == line)
      return i;
  return -1;
}

// Every range overlapping [s, e) is cleared in full first, so the new range replaces those ranges
// rather than merging with them.
bool TSyncEdit::addRange(long s, long e) {
  if (e <= s)
    return false;
  for (const auto &[rs, re] : ranges())
    if (rs < e && s < re) {
      m_view->SendScintilla(Sci::SCI_SETINDICATORCURRENT, gutter::kSyncRangeIndicator);
      m_view->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, rs, re - rs);
    }
  m_view->SendScintilla(Sci::SCI_SETINDICATORCURRENT, gutter::kSyncRangeIndicator);
  // The fresh value keeps this range apart from any range next to it.
  m_view->SendScintilla(Sci::SCI_SETINDICATORVALUE, m_nextId++);
  m_view->SendScintilla(Sci::SCI_INDICATORFILLRANGE, s, e - s);
  update();
  return true;
}

bool TSyncEdit::removeAt(long position) {
  long s = 0, e = 0;
  if (!rangeAt(position, &s, &e))
    return false;
  dropCarets();
  // Clearing both indicators over the range also removes the word marks inside it.
  for (int ind : {gutter::kSyncRangeIndicator, gutter::kSyncWordIndicator}) {
    m_view->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
    m_view->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, s, e - s);
  }
  return true;
}

bool TSyncEdit::removeEndingOn(int line) {
  const int i = rangeEndingOn(line);
  if (i < 0)
    return false;
  const auto r = ranges().at(i);
  return removeAt(r.first);
}

// The selections are left as they are. Only the flag is reset, so a later dropCarets does not
// collapse them.
void TSyncEdit::clear() {
  m_ownCarets = false;
  const long len = m_view->SendScintilla(Sci::SCI_GETLENGTH);
  for (int ind : {gutter::kSyncRangeIndicator, gutter::kSyncWordIndicator}) {
    m_view->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
    m_view->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, len);
  }
}

// Keeps the main selection as the only one by setting it again with its own caret and anchor.
void TSyncEdit::dropCarets() {
  if (!m_ownCarets)
    return;
  m_ownCarets = false;
  m_updating = true;
  const long caret = m_view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long anchor = m_view->SendScintilla(Sci::SCI_GETANCHOR);
  if (m_view->SendScintilla(Sci::SCI_GETSELECTIONS) > 1)
    m_view->SendScintilla(Sci::SCI_SETSELECTION, caret, anchor);
  m_updating = false;
}

void TSyncEdit::update() {
  if (m_updating || m_mouseDown)
    return;
  // The word marks are cleared first, so every early return below leaves none.
  const long len = m_view->SendScintilla(Sci::SCI_GETLENGTH);
  m_view->SendScintilla(Sci::SCI_SETINDICATORCURRENT, gutter::kSyncWordIndicator);
  m_view->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, len);

  const long caret = m_view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long anchor = m_view->SendScintilla(Sci::SCI_GETANCHOR);
  long rs = 0, re = 0;
  if (!rangeAt(caret, &rs, &re)) {
    dropCarets();
    return;
  }
  // The 1 restricts both ends to word characters.
  const long ws = m_view->SendScintilla(Sci::SCI_WORDSTARTPOSITION, caret, 1L);
  const long we = m_view->SendScintilla(Sci::SCI_WORDENDPOSITION, caret, 1L);
  // No word at the caret, or a selection reaching out of the word: plain editing.
  if (we <= ws || anchor < ws || anchor > we) {
    dropCarets();
    return;
  }
  const QByteArray word = textBytes(m_view, ws, we);

  QList<long> starts;
  // Changes the view's search flags. Each search starts after the previous match, so overlapping
  // matches are not found.
  m_view->SendScintilla(Sci::SCI_SETSEARCHFLAGS, static_cast<long>(Sci::SCFIND_MATCHCASE | Sci::SCFIND_WHOLEWORD));
  long from = rs;
  while (from < re) {
    m_view->SendScintilla(Sci::SCI_SETTARGETSTART, from);
    m_view->SendScintilla(Sci::SCI_SETTARGETEND, re);
    const long at = m_view->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(word.size()), word.constData());
    if (at < 0)
      break;
    starts.append(at);
    from = at + word.size();
  }
  // At least two occurrences are needed, and the word under the caret must itself be one of the
  // matches.
  if (starts.size() < 2 || !starts.contains(ws)) {
    dropCarets();
    return;
  }
  m_view->SendScintilla(Sci::SCI_SETINDICATORCURRENT, gutter::kSyncWordIndicator);
  for (long s : starts)
    m_view->SendScintilla(Sci::SCI_INDICATORFILLRANGE, s, static_cast<long>(word.size()));

  // The carets wanted: the main one where it is, the others at the same place in each occurrence.
  const long caretOffset = caret - ws;
  const long anchorOffset = anchor - ws;
  const long count = m_view->SendScintilla(Sci::SCI_GETSELECTIONS);
  // When the selections already sit at these offsets in every occurrence, nothing is reset, so the
  // selection order and the main selection stay as they are. Example: with the caret 2 bytes into
  // a word at 100 and another occurrence at 140, the other caret belongs at 142.
  bool same = count == starts.size();
  for (long i = 0; same && i < count; ++i) {
    const long c = m_view->SendScintilla(Sci::SCI_GETSELECTIONNCARET, i);
    const long a = m_view->SendScintilla(Sci::SCI_GETSELECTIONNANCHOR, i);
    bool found = false;
    for (long s : starts)
      found = found || (c == s + caretOffset && a == s + anchorOffset);
    same = found;
  }
  if (same)
    return;
  m_updating = true;
  m_view->SendScintilla(Sci::SCI_SETSELECTION, caret, anchor);
  for (long s : starts)
    if (s != ws)
      m_view->SendScintilla(Sci::SCI_ADDSELECTION, s + caretOffset, s + anchorOffset);
  // Selection 0, set above at the caret, stays the main one.
  m_view->SendScintilla(Sci::SCI_SETMAINSELECTION, 0L);
  m_ownCarets = true;
  m_updating = false;
}

}  // namespace lexiscribe::app
