/*
 * Draws the 14-pixel images of the symbol margin and sets up a view's margins, markers and
 * indicators in one call. Every image starts from a transparent square and is painted antialiased.
 * setUpMargins defines those images as pixmap markers and builds the symbol margin's mask from the
 * markers it defines for that view, so a marker on the shared text shows only in the view it
 * belongs to. lineNumberString supplies text for the lower view's line-number margin, which
 * setUpMargins only makes a right-justified text margin of a fixed width.
 */
#include "editor/gutter.h"

#include <Qsci/qsciscintilla.h>

#include <QPainter>
#include <QPainterPath>

namespace lexiscribe::app::gutter {
namespace {
// Side of every margin image in pixels; the symbol margin is kImageSize + 4 = 18 pixels wide,
// leaving a little room around each image.
constexpr int kImageSize = 14;

// Transparent, so the margin's background shows around the drawn shape.
QPixmap blank() {
  QPixmap pm(kImageSize, kImageSize);
  pm.fill(Qt::transparent);
  return pm;
}
}  // namespace

// A negative n draws "*" in place of a digit; setUpMargins uses bookmarkPixmap(-1) for the upper
// view's single bookmark marker.
QPixmap bookmarkPixmap(int n) {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0x20, 0x40, 0x90));
  p.setBrush(QColor(0x4a, 0x7c, 0xe0));
  // The 0.5 offset and the kImageSize - 1 side put the one-pixel outline on pixel centres, so it
  // stays sharp and lies wholly inside the image.
  p.drawRoundedRect(QRectF(0.5, 0.5, kImageSize - 1, kImageSize - 1), 3, 3);
  QFont f;
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, kImageSize, kImageSize), Qt::AlignCenter, n < 0 ? QStringLiteral("*") : QString::number(n));
  return pm;
}

// A plus centred on pixel 7 of the square, 8 pixels across.
QPixmap createSyncRangePixmap() {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x10, 0x80, 0x30), 2));
  p.drawLine(3, 7, 11, 7);
  p.drawLine(7, 3, 7, 11);
  return pm;
}

// A cross over the same 8-pixel span as the plus.
QPixmap removeSyncRangePixmap() {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xc0, 0x30, 0x20), 2));
  p.drawLine(3, 3, 11, 11);
  p.drawLine(11, 3, 3, 11);
  return pm;
}

// Only severity 1 draws the triangle and only 0 the red disc; any other value, not just 2, gets
// the blue note disc.
QPixmap problemPixmap(int severity) {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(1, 1, kImageSize - 2, kImageSize - 2);
  QFont f;
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  if (severity == 1) {
    // A warning: an amber triangle with "!".
    QPainterPath triangle;
    triangle.moveTo(box.center().x(), box.top());
    triangle.lineTo(box.right(), box.bottom());
    triangle.lineTo(box.left(), box.bottom());
    triangle.closeSubpath();
    p.setPen(QColor(0x9a, 0x6a, 0x00));
    p.setBrush(QColor(0xf5, 0xc2, 0x11));
    p.drawPath(triangle);
    p.setPen(Qt::black);
    // Moving the box's top down 2 pixels lowers the centred "!" by 1 pixel, into the triangle's
    // wider lower part.
    p.drawText(box.adjusted(0, 2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
    return pm;
  }
  // An error: a red disc with "x"; a note: a blue disc with "i".
  const bool error = severity == 0;
  p.setPen(error ? QColor(0x90, 0x10, 0x10) : QColor(0x20, 0x40, 0x90));
  p.setBrush(error ? QColor(0xe0, 0x1b, 0x24) : QColor(0x35, 0x84, 0xe4));
  p.drawEllipse(box);
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, error ? QStringLiteral("x") : QStringLiteral("i"));
  return pm;
}

QString lineNumberString(int line, bool caretLine, bool foldedHeader) {
  const int number = line + 1;
  if (number % 10 == 0 || foldedHeader || caretLine)
    return QString::number(number);
  if (number % 5 == 0)
    return QStringLiteral("-");
  return QStringLiteral(".");
}

void setUpMargins(QsciScintilla *v, bool lower) {
  using Sci = QsciScintillaBase;
  v->setMarginsBackgroundColor(QColor(0xf0, 0xf0, 0xf0));
  v->setMarginsForegroundColor(QColor(0x70, 0x70, 0x70));
  // Both kinds of number margin are five digits wide; only the lower view takes its text from
  // lineNumberString.
  if (lower) {
    v->setMarginType(kNumberMargin, QsciScintilla::TextMarginRightJustified);
    v->setMarginWidth(kNumberMargin, QStringLiteral("00000"));
  } else {
    v->setMarginType(kNumberMargin, QsciScintilla::NumberMargin);
    v->setMarginWidth(kNumberMargin, QStringLiteral("00000"));
  }
  // Mask 0 keeps every marker out of the number margin.
  v->setMarginMarkerMask(kNumberMargin, 0);
  v->setMarginType(kSymbolMargin, QsciScintilla::SymbolMargin);
  v->setMarginWidth(kSymbolMargin, kImageSize + 4);
  v->setMarginSensitivity(kSymbolMargin, true);
  // Both views show the range fold buttons. The bookmark and sync-range bits are added for each
  // view below, so a marker the other view puts on a shared line is not drawn here.
  int mask = (1 << kRangeExpanded) | (1 << kRangeCollapsed);
  if (lower) {
    // Bookmark n is marker n and mask bit n, so bookmark 3 sets bit 8.
    for (int n = 0; n < 10; ++n) {
      v->markerDefine(bookmarkPixmap(n), n);
      mask |= 1 << n;
    }
    v->markerDefine(createSyncRangePixmap(), kCreateSyncRange);
    v->markerDefine(removeSyncRangePixmap(), kRemoveSyncRange);
    mask |= (1 << kCreateSyncRange) | (1 << kRemoveSyncRange);
  } else {
    v->markerDefine(bookmarkPixmap(-1), kUpperBookmark);
    mask |= 1 << kUpperBookmark;
  }
  // problemMarker maps severity 0, 1, 2 to markers 20, 19, 18, so the error image is drawn over
  // the others on its line.
  for (int severity = 0; severity < 3; ++severity) {
    v->markerDefine(problemPixmap(severity), problemMarker(severity));
    mask |= 1 << problemMarker(severity);
  }
  v->setMarginMarkerMask(kSymbolMargin, mask);
  v->markerDefine(QsciScintilla::Invisible, kRangeAnchor);
  v->markerDefine(QsciScintilla::BoxedMinus, kRangeExpanded);
  v->markerDefine(QsciScintilla::BoxedPlus, kRangeCollapsed);
  v->setMarkerForegroundColor(Qt::white, kRangeExpanded);
  v->setMarkerBackgroundColor(QColor(0x60, 0x60, 0x60), kRangeExpanded);
  v->setMarkerForegroundColor(Qt::white, kRangeCollapsed);
  v->setMarkerBackgroundColor(QColor(0x60, 0x60, 0x60), kRangeCollapsed);
  v->markerDefine(QsciScintilla::Background, kRangeHighlight);
  v->setMarkerBackgroundColor(QColor(0xff, 0xf4, 0xc0), kRangeHighlight);
  v->markerDefine(QsciScintilla::Underline, kRangeLine);
  v->setMarkerBackgroundColor(QColor(0x40, 0x60, 0xc0), kRangeLine);

  v->setFolding(QsciScintilla::BoxedTreeFoldStyle, kFoldMargin);

  // Indicator styles are set for each view, so the upper view keeps the sync indicators' values in
  // the shared text but draws them hidden.
  v->SendScintilla(Sci::SCI_INDICSETSTYLE, kSpellIndicator, static_cast<long>(Sci::INDIC_SQUIGGLE));
  v->SendScintilla(Sci::SCI_INDICSETFORE, kSpellIndicator, QColor(Qt::red));
  v->SendScintilla(Sci::SCI_INDICSETSTYLE, kLinkIndicator, static_cast<long>(Sci::INDIC_PLAIN));
  v->SendScintilla(Sci::SCI_INDICSETFORE, kLinkIndicator, QColor(Qt::blue));
  v->SendScintilla(Sci::SCI_INDICSETSTYLE, kLinkTextIndicator, static_cast<long>(Sci::INDIC_TEXTFORE));
  v->SendScintilla(Sci::SCI_INDICSETFORE, kLinkTextIndicator, QColor(Qt::blue));
  v->SendScintilla(Sci::SCI_INDICSETSTYLE, kSyncRangeIndicator,
                   static_cast<long>(lower ? Sci::INDIC_STRAIGHTBOX : Sci::INDIC_HIDDEN));
  v->SendScintilla(Sci::SCI_INDICSETFORE, kSyncRangeIndicator, QColor(0x30, 0xa0, 0x50));
  // Alpha 30 of 255: a faint fill inside the box.
  v->SendScintilla(Sci::SCI_INDICSETALPHA, kSyncRangeIndicator, 30L);
  v->SendScintilla(Sci::SCI_INDICSETSTYLE, kSyncWordIndicator,
                   static_cast<long>(lower ? Sci::INDIC_BOX : Sci::INDIC_HIDDEN));
  v->SendScintilla(Sci::SCI_INDICSETFORE, kSyncWordIndicator, QColor(0x30, 0x80, 0x40));
  v->SendScintilla(Sci::SCI_INDICSETSTYLE, kSkippedIndicator, static_cast<long>(Sci::INDIC_HIDDEN));
  // Indexed by severity; severity s uses indicator kProblemIndicator + s (14, 15, 16) and is drawn
  // under the text.
  const QColor problemColours[] = {QColor(0xe0, 0x1b, 0x24), QColor(0xc8, 0x8a, 0x00), QColor(0x35, 0x84, 0xe4)};
  for (int severity = 0; severity < 3; ++severity) {
    const int indicator = kProblemIndicator + severity;
    v->SendScintilla(Sci::SCI_INDICSETSTYLE, indicator, static_cast<long>(Sci::INDIC_SQUIGGLEPIXMAP));
    v->SendScintilla(Sci::SCI_INDICSETFORE, indicator, problemColours[severity]);
    v->SendScintilla(Sci::SCI_INDICSETUNDER, indicator, 1L);
  }
}

}  // namespace lexiscribe::app::gutter
