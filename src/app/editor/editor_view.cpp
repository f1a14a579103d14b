#include "editor/editor_view.h"

#include "editor/view_text.h"

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

TEditorView::TEditorView(QWidget *parent) : QsciScintilla(parent) {
  SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(changeEventMask(QAccessible::isActive())));
  QAccessible::installActivationObserver(this);
}

TEditorView::~TEditorView() { QAccessible::removeActivationObserver(this); }

int TEditorView::changeEventMask(bool accessibilityActive) {
  // A change is reported when any bit of its kind is in the mask, and a done change carries the
  // bits saying how it was made (by the user, undo, redo, ...) besides its own: those go too.
  const int done = Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER | Sci::SC_PERFORMED_UNDO |
                   Sci::SC_PERFORMED_REDO | Sci::SC_MULTISTEPUNDOREDO | Sci::SC_LASTSTEPINUNDOREDO |
                   Sci::SC_MULTILINEUNDOREDO | Sci::SC_STARTACTION;
  return accessibilityActive ? Sci::SC_MODEVENTMASKALL : Sci::SC_MODEVENTMASKALL & ~done;
}

void TEditorView::accessibilityActiveChanged(bool active) {
  SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(changeEventMask(active)));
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
