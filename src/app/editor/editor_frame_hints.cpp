// Hints of the views: token hints over the text, gutter and folded-block hints beside it.
#include "editor/editor_frame.h"

#include "base/message_texts.h"
#include "editor/gutter.h"
#include "editor/source_text_lexer.h"
#include "editor/token_hints.h"
#include "editor/view_text.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <exception>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

// Returns nothing unless the line is a collapsed fold header. Level -1 makes SCI_GETLASTCHILD use
// the header's own level; at most ten lines follow the header, with line ends stripped.
QString TEditorFrame::foldedBlockHint(QsciScintilla *view, int line) const {
  const long level = view->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line));
  if (!(level & Sci::SC_FOLDLEVELHEADERFLAG) || view->SendScintilla(Sci::SCI_GETFOLDEXPANDED, static_cast<unsigned long>(line)))
    return {};
  // The first ten lines of the folded block.
  const long last = view->SendScintilla(Sci::SCI_GETLASTCHILD, static_cast<unsigned long>(line), -1L);
  QStringList lines;
  for (long l = line + 1; l <= last && lines.size() < 10; ++l) {
    QString text = view->text(static_cast<int>(l));
    lines.append(text.remove(u'\r').remove(u'\n'));
  }
  return lines.join(u'\n');
}

bool TEditorFrame::showToolTip(QsciScintilla *view, QEvent *event) {
  auto *help = static_cast<QHelpEvent *>(event);
  // The first three margins make up the gutter; an x below their total width is over the gutter.
  int marginsWidth = 0;
  for (int m = 0; m < 3; ++m)
    marginsWidth += view->marginWidth(m);
  QString hint;
  if (help->pos().x() < marginsWidth) {
    // Asking for the point just right of the gutter, at the mouse's height, yields a position on
    // the line beside the mouse.
    const long pos = view->SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(marginsWidth + 1),
                                         static_cast<long>(help->pos().y()));
    const int line = static_cast<int>(view->SendScintilla(Sci::SCI_LINEFROMPOSITION, pos));
    // The fold band is taken to start after the number and symbol margins; hovering there gives
    // the folded block's lines.
    const int foldStart = view->marginWidth(gutter::kNumberMargin) + view->marginWidth(gutter::kSymbolMargin);
    if (help->pos().x() >= foldStart) {
      hint = foldedBlockHint(view, line);
    } else if (view == m_lower) {
      hint = gutterHint(line);
    } else {
      // The upper view shows only its bookmark hints in the gutter.
      QStringList hints;
      for (int n = 0; n < 10; ++n)
        if (bookmarkLine(m_upper, n) == line)
          hints.append(TMessageTexts::of(this).bookmark(QString::number(n)));
      hint = hints.join(u'\n');
    }
  } else if (view == m_lower) {
    // Token hints are shown only over the lower view's text; the CLOSE query gives -1 away from
    // any character, and then no hint is shown.
    const long pos = view->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(help->pos().x()),
                                         static_cast<long>(help->pos().y()));
    if (pos >= 0)
      hint = tokenHint(pos).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
  // An empty hint hides any tooltip and ignores the event; true is returned either way.
  if (hint.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), hint, view->viewport());
  }
  return true;
}

// ---- names of blocks: fold marks and the hint shown while scrolling

QString TEditorFrame::blockName(QsciScintilla *view, int line) const {
  // Entries of a dictionary source text are named by their headwords; other blocks have no name.
  if (!qobject_cast<TSourceTextLexer *>(view->lexer()))
    return {};
  // No headword line means no name; otherwise the name is the headword line, trimmed.
  const long first = TSourceTextLexer::headwordLineOf(view, line);
  if (first < 0)
    return {};
  return QString::fromUtf8(textBytes(view, view->SendScintilla(Sci::SCI_POSITIONFROMLINE, first),
                                     view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, first)))
      .trimmed();
}

bool TEditorFrame::foldWithName(QsciScintilla *view, QMouseEvent *event) {
  // A plain click on the fold button of an open block folds it showing the block's name in its
  // fold mark; everything else is the component's own fold handling.
  if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier)
    return false;
  const int foldStart = view->marginWidth(gutter::kNumberMargin) + view->marginWidth(gutter::kSymbolMargin);
  const int x = static_cast<int>(event->position().x());
  // Only a click inside the fold margin's horizontal band is taken over.
  if (x < foldStart || x >= foldStart + view->marginWidth(gutter::kFoldMargin))
    return false;
  const long pos = view->SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(foldStart + view->marginWidth(gutter::kFoldMargin) + 1),
                                       static_cast<long>(event->position().y()));
  const long line = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, pos);
  const long level = view->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line));
  // A collapsed header, or a line that is not a header, is left to the component, as is a block
  // without a name.
  if (!(level & Sci::SC_FOLDLEVELHEADERFLAG) || !view->SendScintilla(Sci::SCI_GETFOLDEXPANDED, static_cast<unsigned long>(line)))
    return false;
  const QString name = blockName(view, static_cast<int>(line));
  if (name.isEmpty())
    return false;
  // Folds the block and shows the name beside the header; returning true marks the click as
  // handled.
  view->SendScintilla(Sci::SCI_TOGGLEFOLDSHOWTEXT, static_cast<unsigned long>(line), name.toUtf8().constData());
  return true;
}

void TEditorFrame::showScrollHint(QsciScintilla *view) {
  QScrollBar *bar = view->verticalScrollBar();
  // The box's position, not the value: the bar reports the move before the view scrolls to it.
  const long top = view->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(std::max(0, bar->sliderPosition())));
  QString hint = TMessageTexts::of(this).lineHint(QString::number(top + 1));
  const QString name = blockName(view, static_cast<int>(top));
  if (!name.isEmpty())
    hint += QStringLiteral(": ") + name;
  // The option mirrors the bar's state so the style can report where the slider handle is drawn.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.pageStep = bar->pageStep();
  const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  // The tooltip sits at the bar's left edge, level with the middle of the handle.
  QToolTip::showText(bar->mapToGlobal(QPoint(0, handle.center().y())), hint, bar);
}

// ---- token hints

QString TEditorFrame::tokenHint(long position) const { return m_tokenHints->hint(m_lower, position); }

}  // namespace lexiscribe::app
