#pragma once

#include <QAccessibleWidget>

namespace lexiscribe::app {

class TEditorView;

// What accessibility clients (screen readers) see of an editor view: its text, caret and selection,
// and edits made through them. The component's own accessibility support counts the characters from
// the start of the text on every caret move once its accessible object exists (and Qt makes it when
// the view takes the focus, client or not): seconds a key near the end of a large text. This one counts
// from checkpoints (`CharOffsets`) and only when a client asks, and the view reports caret moves and
// edits to it only while a client is active.
class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
  explicit EditorAccessible(TEditorView *view);

  // Makes the accessible object of every editor view one of these. Call before the first view exists.
  static void install();

  void *interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                           int *endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                          int *endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                       int *endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint &point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int *startOffset, int *endOffset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString &text) override;
  void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
  TEditorView *view() const;
  // The byte range [*start, *end) of the piece of text of `type` around `position`; false if none.
  bool piece(long position, QAccessible::TextBoundaryType type, long *start, long *end) const;
  QString pieceText(long start, long end, int *startOffset, int *endOffset) const;
};

}  // namespace lexiscribe::app
