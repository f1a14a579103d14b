/*
 * Builds the editor's default options and applies them to a QsciScintilla view. defaults() sets
 * the Courier New fonts from pixel sizes converted to points at 96 dpi. applyViewOptions copies
 * the flags and widths, applies only the colours that are valid and sizes the three gutter
 * margins.
 */
#include "editor/editor_options.h"

#include <Qsci/qsciscintilla.h>

#include "editor/gutter.h"

namespace lexiscribe::app {

namespace {

QFont courier(int pixels) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  // Pixels become points at 96 dpi: 13 px gives 13 * 72 / 96 = 9.75 pt, and 9 px gives 6.75 pt.
  font.setPointSizeF(pixels * 72.0 / 96.0);
  return font;
}

}  // namespace

TEditorOptions TEditorOptions::defaults() {
  TEditorOptions options;
  options.font = courier(13);
  options.lineNumbersFont = courier(9);
  return options;
}

QFont fontInPoints(QFont font) {
  // Only a font sized in pixels is converted; a font that already has a point size is returned
  // unchanged.
  if (font.pointSizeF() <= 0 && font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
  return font;
}

void applyViewOptions(QsciScintilla *view, const TEditorOptions &options) {
  view->setIndentationsUseTabs(options.useTabs);
  // A tab width of zero or less falls back to 4.
  view->setTabWidth(options.tabWidth > 0 ? options.tabWidth : 4);
  view->setIndentationWidth(options.indentWidth > 0 ? options.indentWidth : 0);
  view->setAutoIndent(options.autoIndent);
  view->setBackspaceUnindents(options.backUnindent);
  view->setCaretLineVisible(options.caretLine);
  view->setEdgeMode(options.showEdge ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
  view->setEdgeColumn(options.edgeColumn);
  if (options.edgeColor.isValid()) view->setEdgeColor(options.edgeColor);
  if (options.paper.isValid()) view->setPaper(options.paper);
  if (options.textColor.isValid()) view->setColor(options.textColor);

  // An empty family on the line-number font means the text font is used, unconverted.
  view->setMarginsFont(options.lineNumbersFont.family().isEmpty() ? options.font : fontInPoints(options.lineNumbersFont));
  if (options.gutterColor.isValid()) view->setMarginsBackgroundColor(options.gutterColor);
  if (options.lineNumbersColor.isValid()) view->setMarginsForegroundColor(options.lineNumbersColor);
  const bool numbers = options.gutterVisible && options.lineNumbersVisible;
  // The number margin is 0 when numbers are hidden, the given pixel width when it is 0 or more,
  // and otherwise wide enough for the text "00000", which fits five digits.
  if (!numbers)
    view->setMarginWidth(gutter::kNumberMargin, 0);
  else if (options.gutterWidth >= 0)
    view->setMarginWidth(gutter::kNumberMargin, options.gutterWidth);
  else
    view->setMarginWidth(gutter::kNumberMargin, QStringLiteral("00000"));
  // Only hiding the gutter touches the symbol and fold margins; while it is visible they keep the
  // widths gutter::setUpMargins gave them.
  if (!options.gutterVisible) {
    view->setMarginWidth(gutter::kSymbolMargin, 0);
    view->setMarginWidth(gutter::kFoldMargin, 0);
  }
}

}  // namespace lexiscribe::app
