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
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_title, Qt::ElideMiddle, area.width() * 3 / 4));
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, QString::number(pageNumber));
    painter.drawLine(area.left(), area.top() + h + h / 4, area.right(), area.top() + h + h / 4);
    painter.restore();
  }
  area.setTop(area.top() + h * 2);
}

}  // namespace lexiscribe::app
