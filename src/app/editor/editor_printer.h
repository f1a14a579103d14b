#pragma once

#include <Qsci/qsciprinter.h>

#include <QString>

#include <functional>

namespace lexiscribe::app {

// The printer of the editor: every page carries the document's title on the left of a header line
// and its page number on the right.
class TEditorPrinter : public QsciPrinter {
public:
  TEditorPrinter();
  void setTitle(const QString &title);
  QString title() const { return m_title; }
  void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override;

  // Prints lines [from, to] (-1: the first, the last) onto an open painter in steps of a few thousand
  // lines, calling `step` with the share done (0-100) after each; it returns false to stop. Pages are
  // numbered on across the steps.
  void printInSteps(QsciScintillaBase *view, QPainter &painter, long from, long to, const std::function<bool(int)> &step);

  // Lines a page holds, about: to tell a text of very many pages before laying it out.
  static constexpr long kLinesPerPage = 60;

private:
  QString m_title;
  int m_firstPageNumber = 1;  // the number of the first page of the current step
  int m_lastPage = 0;         // pages drawn in the current step
};

}  // namespace lexiscribe::app
