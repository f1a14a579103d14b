#pragma once

// Helpers for the entry page tests: a main that prepares the web engine, dictionaries made on the
// fly from source text, and waits on the page.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <unistd.h>

namespace entry_test {

// Runs script in the page and returns its result (an invalid QVariant when the page does not answer).
inline QVariant runScript(QWebEngineView *view, const QString &script) {
  QVariant result;
  bool done = false;
  view->page()->runJavaScript(script, [&](const QVariant &value) {
    result = value;
    done = true;
  });
  QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
  return result;
}

inline QString bodyText(QWebEngineView *view) {
  return runScript(view, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

}  // namespace entry_test

// QTEST_MAIN with what the web engine needs first: shared GL contexts, and no sandbox as root.
#define ENTRY_TEST_MAIN(TestObject)                                              \
  int main(int argc, char **argv) {                                              \
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");             \
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                  \
    QApplication app(argc, argv);                                                \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                     \
    TestObject test;                                                             \
    QTEST_SET_MAIN_SOURCE_PATH                                                   \
    return QTest::qExec(&test, argc, argv);                                      \
  }
