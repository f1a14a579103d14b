#include "editor/editor_view.h"

#include "editor/editor_accessible.h"
#include "editor/view_text.h"

#include <QAccessible>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

TEditorView::TEditorView(QWidget *parent) : QsciScintilla(parent) {
  EditorAccessible::install();
  SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(changeEventMask()));
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char *text, int length, int, int, int, int, int, int) {
            reportChange(position, type, text, length);
          });
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    if (updated & Sci::SC_UPDATE_SELECTION)
      reportCaret();
  });
  QAccessible::installActivationObserver(this);
}

TEditorView::~TEditorView() { QAccessible::removeActivationObserver(this); }

int TEditorView::changeEventMask() {
  // A change is reported when any bit of its kind is in the mask, and a done change carries the
  // bits saying how it was made (by the user, undo, redo, ...) besides its own: those go too.
  const int done = Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER | Sci::SC_PERFORMED_UNDO |
                   Sci::SC_PERFORMED_REDO | Sci::SC_MULTISTEPUNDOREDO | Sci::SC_LASTSTEPINUNDOREDO |
                   Sci::SC_MULTILINEUNDOREDO | Sci::SC_STARTACTION;
  return Sci::SC_MODEVENTMASKALL & ~done;
}

void TEditorView::reportChange(int position, int type, const char *, int length) {
  if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
    return;
  flushInsertion();
  if (type & Sci::SC_MOD_BEFOREINSERT) {
    // The report before an insertion carries no text: the client hears of it once it is made.
    if (m_clientListening) {
      m_pendingInsertion = PendingInsertion{position, length, m_offsets.offsetOf(position)};
      QMetaObject::invokeMethod(this, &TEditorView::flushInsertion, Qt::QueuedConnection);
    }
    m_offsets.beforeInsert(position, length);
  } else {
    if (m_clientListening) {
      QAccessibleTextRemoveEvent event(this, static_cast<int>(m_offsets.offsetOf(position)),
                                       QString::fromUtf8(textBytes(this, position, position + length)));
      QAccessible::updateAccessibility(&event);
    }
    m_offsets.beforeDelete(position, length);
  }
  m_reportedCaret = -1;
}

void TEditorView::flushInsertion() {
  if (!m_pendingInsertion)
    return;
  const PendingInsertion insertion = *m_pendingInsertion;
  m_pendingInsertion.reset();
  QAccessibleTextInsertEvent event(
      this, static_cast<int>(insertion.offset),
      QString::fromUtf8(textBytes(this, insertion.position, insertion.position + insertion.length)));
  QAccessible::updateAccessibility(&event);
}

void TEditorView::reportCaret() {
  if (!m_clientListening)
    return;
  flushInsertion();
  const long offset = m_offsets.offsetOf(SendScintilla(Sci::SCI_GETCURRENTPOS));
  if (offset == m_reportedCaret)
    return;
  m_reportedCaret = offset;
  QAccessibleTextCursorEvent event(this, static_cast<int>(offset));
  QAccessible::updateAccessibility(&event);
}

QVariant TEditorView::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query != Qt::ImSurroundingText && query != Qt::ImCursorPosition && query != Qt::ImAnchorPosition)
    return QsciScintilla::inputMethodQuery(query);
  auto *self = const_cast<TEditorView *>(this);
  const long pos = SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long line = SendScintilla(Sci::SCI_LINEFROMPOSITION, pos);
  long start = SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
  long end = SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
  // A very long line is cut to whole characters around the caret (a character has at most 4 bytes,
  // so a cut point that far away is still inside the line).
  if (pos - start > kSurroundingBytes)
    start = SendScintilla(Sci::SCI_POSITIONRELATIVE, pos, -(kSurroundingBytes / 4));
  if (end - pos > kSurroundingBytes)
    end = SendScintilla(Sci::SCI_POSITIONRELATIVE, pos, kSurroundingBytes / 4);
  // Positions are counted in characters of the surrounding text.
  auto offset = [&](long p) {
    return static_cast<int>(QString::fromUtf8(textBytes(self, start, std::clamp(p, start, end))).size());
  };
  switch (query) {
  case Qt::ImSurroundingText:
    return QString::fromUtf8(textBytes(self, start, end));
  case Qt::ImCursorPosition:
    return offset(pos);
  default: {
    const long anchor = SendScintilla(Sci::SCI_GETANCHOR);
    return offset(anchor < start || anchor > end ? pos : anchor);
  }
  }
}

}  // namespace lexiscribe::app
