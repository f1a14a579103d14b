#pragma once

#include <Qsci/qsciprinter.h>

#include <QString>

namespace lexiscribe::app {

// The printer of the editor: every page carries the document's title on the left of a header line
// and its page number on the right.
class TEditorPrinter : public QsciPrinter {
public:
  TEditorPrinter();
  void setTitle(const QString &title);
  QString title() const { return m_title; }
  void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override;

private:
  QString m_title;
};

}  // namespace lexiscribe::app
