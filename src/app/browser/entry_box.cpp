#include "browser/entry_box.h"

#include <QFocusEvent>
#include <QPalette>

namespace lexiscribe::app {

TEntryBox::TEntryBox(QWidget *parent) : QLineEdit(parent) {
  // Some styles paint the selection of an unfocused box in colours close to the background: the
  // selection keeps the colours it has with the focus.
  QPalette shown = palette();
  shown.setColor(QPalette::Inactive, QPalette::Highlight, shown.color(QPalette::Active, QPalette::Highlight));
  shown.setColor(QPalette::Inactive, QPalette::HighlightedText, shown.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(shown);
}

void TEntryBox::focusOutEvent(QFocusEvent *event) {
  const int start = selectionStart();
  const int length = selectionLength();
  const bool cursorAtStart = start >= 0 && cursorPosition() == start;
  QLineEdit::focusOutEvent(event);
  if (start < 0 || hasSelectedText()) return;
  // Selected again as it was, the cursor at the same end.
  if (cursorAtStart)
    setSelection(start + length, -length);
  else
    setSelection(start, length);
}

}  // namespace lexiscribe::app
