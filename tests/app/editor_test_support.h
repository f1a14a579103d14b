#pragma once
// Helpers shared by the editor's Qt tests.

#include "editor/editor_frame.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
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
