#include "browser/banner_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace lexiscribe::app {

namespace {

// Lines shown before the text is cut.
constexpr int kMaxLines = 3;

}  // namespace

TBannerLabel::TBannerLabel(QWidget *parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The width comes from the layout, never from the text.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TBannerLabel::setFullText(const QString &text) {
  m_full = text;
  setToolTip(text);
  m_fittedWidth = -1;
  fit();
}

QSize TBannerLabel::sizeHint() const { return QSize(0, QLabel::sizeHint().height()); }

QSize TBannerLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void TBannerLabel::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  if (event->size().width() != m_fittedWidth) fit();
}

void TBannerLabel::fit() {
  const int width = std::max(contentsRect().width() - 2 * margin(), 20);
  m_fittedWidth = size().width();
  if (m_full.isEmpty()) {
    setText(QString());
    return;
  }
  // The lines as the text wraps at the label's width; the last line shown takes the rest, cut.
  QTextLayout layout(m_full, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() == kMaxLines - 1) {
      const QString rest = m_full.mid(line.textStart()).simplified();
      lines.append(QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width));
      break;
    }
    lines.append(m_full.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  const QString shown = lines.join(QLatin1Char('\n'));
  if (shown != text()) setText(shown);
}

}  // namespace lexiscribe::app
