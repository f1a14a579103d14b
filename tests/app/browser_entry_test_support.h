#pragma once

// Helpers for the entry page tests: a main that prepares the web engine, and ways to read the page
// and click in it as a person would.

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>
#include <unistd.h>

#include "browser/resource_scheme.h"

namespace entry_test {

// Runs script in the page and returns its result, once the page has answered (an invalid QVariant
// when it does not answer within 30 seconds; a loaded machine can take seconds to answer).
inline QVariant runScript(QWebEngineView *view, const QString &script) {
  auto result = std::make_shared<QVariant>();
  auto done = std::make_shared<bool>(false);
  view->page()->runJavaScript(script, [result, done](const QVariant &value) {
    *result = value;
    *done = true;
  });
  if (!QTest::qWaitFor([done] { return *done; }, 30000)) return QVariant();
  return *result;
}

inline QString bodyText(QWebEngineView *view) {
  return runScript(view, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

// Waits until the page holds this text; false when it does not within 30 seconds.
inline bool waitForText(QWebEngineView *view, const QString &text) {
  return QTest::qWaitFor([&] { return bodyText(view).contains(text); }, 30000);
}

// Waits until the page has loaded and every picture and font it asked for has come (or failed):
// every resource request of the page has been answered by then.
inline bool waitUntilSettled(QWebEngineView *view) {
  const QString script = QStringLiteral(
      "document.readyState === 'complete' && Array.prototype.every.call(document.images, function (i) {"
      " return i.complete; }) && (!document.fonts || document.fonts.status === 'loaded')");
  return QTest::qWaitFor([&] { return runScript(view, script).toBool(); }, 30000);
}

// Waits until the page has drawn two frames since the call (a picture taken then shows it).
inline bool waitForFrames(QWebEngineView *view) {
  runScript(view, QStringLiteral("window.__framesDrawn = false; requestAnimationFrame(function () {"
                                 " requestAnimationFrame(function () { window.__framesDrawn = true; }); });"));
  return QTest::qWaitFor([&] { return runScript(view, QStringLiteral("window.__framesDrawn === true")).toBool(); }, 30000);
}

// Clicks the middle of the element with this id with the left mouse button, after scrolling it into
// view. False when the page has no such element.
inline bool clickElement(QWebEngineView *view, const QString &id) {
  const QVariantList box =
      runScript(view, QStringLiteral("(function(){var e=document.getElementById('%1'); if(!e) return [];"
                                     "e.scrollIntoView({block:'center'}); var r=e.getBoundingClientRect();"
                                     "return [r.left + r.width/2, r.top + r.height/2];})()")
                          .arg(id))
          .toList();
  if (box.size() != 2) return false;
  QWidget *target = view->focusProxy() ? view->focusProxy() : view;
  const QPoint point(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
  QTest::mouseMove(target, point);
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
  return true;
}

}  // namespace entry_test

// QTEST_MAIN with what the web engine needs first: its URL schemes, shared GL contexts, and no
// sandbox when running as root.
#define ENTRY_TEST_MAIN(TestObject)                                  \
  int main(int argc, char **argv) {                                  \
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); \
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);      \
    lexiscribe::app::registerEntrySchemes();                         \
    QApplication app(argc, argv);                                    \
    TestObject test;                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                       \
    return QTest::qExec(&test, argc, argv);                          \
  }
