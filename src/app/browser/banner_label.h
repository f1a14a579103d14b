#pragma once

#include <QLabel>
#include <QString>

namespace lexiscribe::app {

// A one-paragraph notice above a page (a missing resource, a refused link): the text wraps at the
// label's width and is cut with "…" after a few lines; the whole text is in the tooltip. It never
// asks for more width than it is given, so a long list of file names cannot widen its window.
class TBannerLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TBannerLabel(QWidget *parent = nullptr);

  // The text in full (what the tooltip shows); text() is what fits.
  void setFullText(const QString &text);
  QString fullText() const { return m_full; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void fit();

  QString m_full;
  int m_fittedWidth = -1;
};

}  // namespace lexiscribe::app
