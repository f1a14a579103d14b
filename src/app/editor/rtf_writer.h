#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>

#include <functional>

namespace lexiscribe::app {

// How one style of the editor looks, as far as RTF can say it.
struct TRtfStyle {
  QFont font;
  QColor fore;
  QColor back;
};

// RTF for styled text: text is UTF-8, styles holds one style number per byte of text (as the
// editor keeps them), styleOf tells how a style looks. Fonts and colours go into the tables once;
// characters beyond ASCII are written as \u escapes, so any reader shows them whatever its code
// page. A background equal to defaultBack is left out.
QByteArray rtfFromStyledText(const QByteArray &text, const QByteArray &styles,
                             const std::function<TRtfStyle(int style)> &styleOf,
                             const QColor &defaultBack = Qt::white);

}  // namespace lexiscribe::app
