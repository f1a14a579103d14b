#pragma once
// Helpers shared by the editor's Qt tests.

#include "editor/editor_frame.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace lexiscribe::app::test {

using Sci = QsciScintillaBase;

// A frame in a window of its own, shown and laid out, so that views have lines on screen.
inline std::unique_ptr<QWidget> shownFrame(TEditorFrame **frame, const QByteArray &text = {},
                                           const QString &path = {}) {
  auto window = std::make_unique<QWidget>();
  window->resize(700, 500);
  *frame = new TEditorFrame(window.get());
  (*frame)->resize(700, 500);
  if (!path.isEmpty())
    (*frame)->setFilePath(path);
  (*frame)->setText(text);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get()))
    qWarning("window not exposed");
  (*frame)->lowerView()->setFocus();
  QApplication::processEvents();
  return window;
}

inline long posOf(QsciScintilla *v, int line, int column) {
  return v->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) + column;
}

inline void select(QsciScintilla *v, long anchor, long caret) {
  v->SendScintilla(Sci::SCI_SETSEL, anchor, caret);
  QApplication::processEvents();
}

inline void caretTo(QsciScintilla *v, int line, int column) {
  v->SendScintilla(Sci::SCI_GOTOPOS, posOf(v, line, column));
  QApplication::processEvents();
}

inline bool hasMarker(QsciScintilla *v, int line, int marker) {
  return (v->markersAtLine(line) & (1u << marker)) != 0;
}

inline QString marginText(QsciScintilla *v, int line) {
  QByteArray buf(64, '\0');
  const long n = v->SendScintilla(Sci::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), buf.data());
  return QString::fromLatin1(buf.constData(), static_cast<int>(std::max(0L, n)));
}

inline bool indicatorAt(QsciScintilla *v, int indicator, long pos) {
  return v->SendScintilla(Sci::SCI_INDICATORVALUEAT, static_cast<unsigned long>(indicator), pos) != 0;
}

// Hovers over a view's viewport at a text position (x: the position's own, or a margin's middle
// when margin >= 0) and returns the tooltip that shows.
inline QString hoverText(QsciScintilla *v, long pos, int margin = -1) {
  int x = static_cast<int>(v->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2;
  if (margin >= 0) {
    x = v->marginWidth(margin) / 2;
    for (int m = 0; m < margin; ++m)
      x += v->marginWidth(m);
  }
  const QPoint at(x, static_cast<int>(v->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos)) + 4);
  QHelpEvent help(QEvent::ToolTip, at, v->viewport()->mapToGlobal(at));
  QApplication::sendEvent(v->viewport(), &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Runs answer on the next modal dialog (or active popup) once it shows, then lets the caller's
// blocking call go on.
inline void whenModal(std::function<void(QWidget *)> answer) {
  auto *timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    if (QWidget *w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      answer(w);
    }
  });
  timer->start();
}

}  // namespace lexiscribe::app::test
