/*
 * Prints editor text with a header band on each page holding the title, the page number and a
 * rule. QsciPrinter calls formatPage for each page of a printRange call. printInSteps splits a
 * long range into chunks of 3000 lines. m_firstPageNumber and m_lastPage carry the numbering
 * across those chunks.
 */
#include "editor/editor_printer.h"

#include <QPainter>

namespace lexiscribe::app {

TEditorPrinter::TEditorPrinter() : QsciPrinter(QPrinter::HighResolution) {
  setWrapMode(QsciScintilla::WrapWord);
}

void TEditorPrinter::setTitle(const QString &title) {
  m_title = title;
  setDocName(title);
}

void TEditorPrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) {
  QFont font = painter.font();
  font.setPointSize(9);
  const QFontMetrics fm(font, painter.device());
  const int h = fm.height();
  if (drawing) {
    painter.save();
    painter.setFont(font);
    const QRect header(area.left(), area.top(), area.width(), h);
    // The title is elided in the middle to three quarters of the width, so it stays clear of the
    // page number on the right.
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_title, Qt::ElideMiddle, area.width() * 3 / 4));
    // pageNumber restarts at 1 in every printRange call. If the first step printed 5 pages,
    // m_firstPageNumber is 6, and the second step's page 1 prints as 6.
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_firstPageNumber + pageNumber - 1));
    m_lastPage = std::max(m_lastPage, pageNumber);
    painter.drawLine(area.left(), area.top() + h + h / 4, area.right(), area.top() + h + h / 4);
    painter.restore();
  }
  // The text area loses two header heights even when not drawing, so the page layout matches the
  // drawn pages.
  area.setTop(area.top() + h * 2);
}

void TEditorPrinter::printInSteps(QsciScintillaBase *view, QPainter &painter, long from, long to,
                                  const std::function<bool(int)> &step) {
  constexpr long kLinesPerStep = 3000;
  const long lines = view->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  from = from < 0 ? 0 : from;
  // A negative end, or one past the last line, means the last line.
  to = to < 0 || to >= lines ? lines - 1 : to;
  m_firstPageNumber = 1;
  for (long first = from; first <= to; first += kLinesPerStep) {
    const long last = std::min(to, first + kLinesPerStep - 1);
    // Each step after the first starts on a new page; the first uses the page the painter is
    // already on.
    if (first > from)
      newPage();
    m_lastPage = 0;
    printRange(view, painter, static_cast<int>(first), static_cast<int>(last));
    m_firstPageNumber += m_lastPage;
    const int done = to > from ? static_cast<int>((last - from) * 100 / (to - from)) : 100;
    if (!step(done))
      break;
  }
  // The numbering is reset, so a later print starts at page 1.
  m_firstPageNumber = 1;
}

}  // namespace lexiscribe::app
