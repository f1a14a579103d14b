/*
 * Answers accessibility clients for an editor view. It turns their character offsets into the
 * component's byte positions through the view's `CharOffsets`, and back again, around the editor
 * messages for selection, caret, text, geometry and edits. A factory, installed once, makes the
 * accessible object of each `TEditorView` one of these. Text is read as bytes and decoded as UTF-8
 * or Latin-1 according to the view's code page. Boundary questions find a byte range with `piece`,
 * and `pieceText` turns that range into offsets and text.
 */
#include "editor/editor_accessible.h"

#include "editor/editor_view.h"
#include "editor/view_text.h"


namespace lexiscribe::app {

using Sci = QsciScintillaBase;

namespace {

QAccessibleInterface *editorAccessibleFactory(const QString &, QObject *object) {
  // Qt asks the factories for the most derived class first, so this answers for the view before the
  // component's own factory (which answers for its base class) is asked. Qt's accessibility cache
  // owns the object.
  if (auto *view = qobject_cast<TEditorView *>(object))
    return new EditorAccessible(view);
  return nullptr;
}

bool isUtf8(TEditorView *v) { return v->SendScintilla(Sci::SCI_GETCODEPAGE) == Sci::SC_CP_UTF8; }

// In a non-UTF-8 document, bytes are read as Latin-1, one character per byte, which matches the
// byte count that `CharOffsets` uses there.
QString asText(TEditorView *v, const QByteArray &bytes) {
  return isUtf8(v) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QByteArray asBytes(TEditorView *v, const QString &text) { return isUtf8(v) ? text.toUtf8() : text.toLatin1(); }

}  // namespace

EditorAccessible::EditorAccessible(TEditorView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

void EditorAccessible::install() {
  // A function-local static is initialized only once, so repeated calls install the factory a
  // single time.
  static const bool installed = [] {
    QAccessible::installFactory(editorAccessibleFactory);
    return true;
  }();
  (void)installed;
}

TEditorView *EditorAccessible::view() const { return static_cast<TEditorView *>(widget()); }

// This object serves as both the text and the editable-text interface; other interface types go to
// the widget base.
void *EditorAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface *>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface *>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditorAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.selectableText = true;
  state.multiLine = true;
  if (view()->isReadOnly())
    state.readOnly = true;
  else
    state.editable = true;
  return state;
}

void EditorAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
  *startOffset = *endOffset = 0;
  TEditorView *v = view();
  const long start = v->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = v->SendScintilla(Sci::SCI_GETSELECTIONEND);
  // Only one selection, index 0, is reported, and an empty one counts as none; the outputs were
  // set to zero above for these cases.
  if (selectionIndex != 0 || start == end)
    return;
  *startOffset = static_cast<int>(v->charOffsets().offsetOf(start));
  *endOffset = static_cast<int>(v->charOffsets().offsetOf(end));
}

int EditorAccessible::selectionCount() const { return view()->hasSelectedText() ? 1 : 0; }

void EditorAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void EditorAccessible::removeSelection(int selectionIndex) {
  // Removing the selection collapses it to the caret, so the caret does not move.
  if (selectionIndex == 0)
    view()->SendScintilla(Sci::SCI_SETEMPTYSELECTION, view()->SendScintilla(Sci::SCI_GETCURRENTPOS));
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0)
    return;
  TEditorView *v = view();
  // SCI_SETSEL takes the anchor first, so the start offset becomes the anchor and the end offset
  // the caret.
  v->SendScintilla(Sci::SCI_SETSEL, v->charOffsets().positionOf(startOffset), v->charOffsets().positionOf(endOffset));
}

int EditorAccessible::cursorPosition() const {
  TEditorView *v = view();
  return static_cast<int>(v->charOffsets().offsetOf(v->SendScintilla(Sci::SCI_GETCURRENTPOS)));
}

void EditorAccessible::setCursorPosition(int position) {
  view()->SendScintilla(Sci::SCI_GOTOPOS, view()->charOffsets().positionOf(position));
}

QString EditorAccessible::text(int startOffset, int endOffset) const {
  TEditorView *v = view();
  const long start = v->charOffsets().positionOf(startOffset);
  const long end = v->charOffsets().positionOf(endOffset);
  return asText(v, textBytes(v, start, end));
}

bool EditorAccessible::piece(long position, QAccessible::TextBoundaryType type, long *start, long *end) const {
  TEditorView *v = view();
  switch (type) {
  // At the text's end SCI_POSITIONAFTER returns the same position, and the resulting empty range
  // means there is no character.
  case QAccessible::CharBoundary:
    *start = position;
    *end = v->SendScintilla(Sci::SCI_POSITIONAFTER, position);
    return *end > *start;
  case QAccessible::WordBoundary:
    *start = v->SendScintilla(Sci::SCI_WORDSTARTPOSITION, position, 1);
    *end = v->SendScintilla(Sci::SCI_WORDENDPOSITION, position, 1);
    return *end > *start;
  case QAccessible::LineBoundary:
  case QAccessible::ParagraphBoundary:
  case QAccessible::SentenceBoundary: {
    // A line of the text stands for a sentence and a paragraph too: source text has no blank lines.
    const long line = v->SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    *start = v->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    *end = v->SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1);
    return *end > *start;
  }
  case QAccessible::NoBoundary:
    *start = 0;
    *end = v->SendScintilla(Sci::SCI_GETLENGTH);
    // The whole text is always one piece, even when the text is empty.
    return true;
  }
  return false;
}

QString EditorAccessible::pieceText(long start, long end, int *startOffset, int *endOffset) const {
  TEditorView *v = view();
  *startOffset = static_cast<int>(v->charOffsets().offsetOf(start));
  *endOffset = static_cast<int>(v->charOffsets().offsetOf(end));
  return asText(v, textBytes(v, start, end));
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                           int *endOffset) const {
  *startOffset = *endOffset = -1;
  long start = 0;
  long end = 0;
  if (!piece(view()->charOffsets().positionOf(offset), boundaryType, &start, &end) || start == 0 ||
      !piece(view()->SendScintilla(Sci::SCI_POSITIONBEFORE, start), boundaryType, &start, &end))
    return {};
  return pieceText(start, end, startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                          int *endOffset) const {
  *startOffset = *endOffset = -1;
  long start = 0;
  long end = 0;
  // The next piece starts where the current one ends. No next piece exists when the current one
  // reaches the text's length.
  if (!piece(view()->charOffsets().positionOf(offset), boundaryType, &start, &end) ||
      end >= view()->SendScintilla(Sci::SCI_GETLENGTH) || !piece(end, boundaryType, &start, &end))
    return {};
  return pieceText(start, end, startOffset, endOffset);
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                       int *endOffset) const {
  *startOffset = *endOffset = -1;
  long start = 0;
  long end = 0;
  if (!piece(view()->charOffsets().positionOf(offset), boundaryType, &start, &end))
    return {};
  return pieceText(start, end, startOffset, endOffset);
}

int EditorAccessible::characterCount() const { return static_cast<int>(view()->charOffsets().characterCount()); }

QRect EditorAccessible::characterRect(int offset) const {
  TEditorView *v = view();
  const long position = v->charOffsets().positionOf(offset);
  const int x = static_cast<int>(v->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0, position));
  const int y = static_cast<int>(v->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0, position));
  const long next = v->SendScintilla(Sci::SCI_POSITIONAFTER, position);
  // The width is the distance to the next character's x. At the text's end there is no next
  // character, so the width is 0 and is then raised to 1 to keep the rectangle non-empty.
  const int width = next > position ? static_cast<int>(v->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0, next)) - x : 0;
  // SCI_TEXTHEIGHT takes a line number, so the position's line is looked up first.
  const int height = static_cast<int>(v->SendScintilla(Sci::SCI_TEXTHEIGHT, v->SendScintilla(Sci::SCI_LINEFROMPOSITION, position)));
  QRect rect(x, y, std::max(width, 1), height);
  // Editor coordinates are relative to the viewport, but clients expect screen coordinates.
  rect.moveTo(v->viewport()->mapToGlobal(rect.topLeft()));
  return rect;
}

int EditorAccessible::offsetAtPoint(const QPoint &point) const {
  TEditorView *v = view();
  const QPoint p = v->viewport()->mapFromGlobal(point);
  // SCI_POSITIONFROMPOINTCLOSE gives -1 for a point that is not close to any text, and that -1 is
  // passed on to the client.
  const long position = v->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, p.x(), p.y());
  return position < 0 ? -1 : static_cast<int>(v->charOffsets().offsetOf(position));
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
  TEditorView *v = view();
  // SCI_SCROLLRANGE takes the secondary position first and the primary second. The start is passed
  // second, so it is the end shown when both cannot fit.
  v->SendScintilla(Sci::SCI_SCROLLRANGE, v->charOffsets().positionOf(endIndex), v->charOffsets().positionOf(startIndex));
}

QString EditorAccessible::attributes(int offset, int *startOffset, int *endOffset) const {
  // No text attributes are reported: the character alone is the run.
  *startOffset = offset;
  *endOffset = offset + 1;
  return {};
}

// Deleting goes through `replaceText` with empty text, so the read-only check applies to it too.
void EditorAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void EditorAccessible::insertText(int offset, const QString &text) {
  TEditorView *v = view();
  // The temporary byte array lives until the end of this statement, so its data stays valid for
  // the call.
  v->SendScintilla(Sci::SCI_INSERTTEXT, v->charOffsets().positionOf(offset), asBytes(v, text).constData());
}

void EditorAccessible::replaceText(int startOffset, int endOffset, const QString &text) {
  TEditorView *v = view();
  if (v->isReadOnly())
    return;
  const long start = v->charOffsets().positionOf(startOffset);
  const long end = v->charOffsets().positionOf(endOffset);
  const QByteArray bytes = asBytes(v, text);
  v->SendScintilla(Sci::SCI_SETTARGETRANGE, start, end);
  // The replacement length is passed explicitly, so the text may contain NUL bytes.
  v->SendScintilla(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

}  // namespace lexiscribe::app
