// The window's session, as a person sees it over two starts: the window's size, the headword list's
// width and the open dictionaries come back from the state file (not the settings file), and a
// dictionary that cannot be opened again is reported while the others open.

#include <QFile>
#include <QMessageBox>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "browser/dict.h"
#include "browser_dict_test_support.h"
#include "shell/main_window.h"
#include "base/session_state.h"
#include "shell_test_support.h"
#include "workspace/dictionary_workspace.h"

using lexiscribe::app::SessionState;
using lexiscribe::app::TDict;
using lexiscribe::app::TfrmMain;

namespace {

QSplitter *listSplitter(TDict *dict) { return dict->findChild<QSplitter *>(QStringLiteral("Splitter1")); }

// Drags the handle between the headword list and the page by Dx pixels, as a person would.
void dragListEdge(TDict *dict, int dx) {
  // Handle 1 is the one between the headword list and the page; a QSplitter never shows handle 0,
  // which sits before the first widget.
  QSplitterHandle *handle = listSplitter(dict)->handle(1);
  const QPoint start = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
  // The move is built by hand so that its buttons state holds the left button; a splitter handle
  // drags only while that button is held.
  QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)), handle->mapToGlobal(QPointF(start + QPoint(dx, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, start + QPoint(dx, 0));
}

}  // namespace

class ShellSessionTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // Each start reads a fresh SessionState over the same file, so the second window sees only what
  // the first one wrote.
  std::unique_ptr<TfrmMain> start(const QString &stateFile) {
    auto window = std::make_unique<TfrmMain>();
    window->setSessionState(std::make_shared<SessionState>(stateFile));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not shown");
    return window;
  }

private Q_SLOTS:
  void sessionComesBackAtTheNextStart() {
    const QString stateFile = m_dir.filePath(QStringLiteral("state/lexiscribe/session.ini"));
    const QString a = m_dir.filePath(QStringLiteral("a.mdx"));
    const QString gone = m_dir.filePath(QStringLiteral("gone.mdx"));
    const QString bad = m_dir.filePath(QStringLiteral("bad.mdx"));
    const QString b = m_dir.filePath(QStringLiteral("b.mdx"));
    // All four files start as valid dictionaries with the same entry; only later are two of them
    // broken in different ways.
    for (const QString &path : {a, gone, bad, b})
      dict_test::makeMdict(path, {{"a-rather-long-headword-that-the-default-list-cuts", "<p>x</p>"}});
    int width = 0;
    {
      std::unique_ptr<TfrmMain> window = start(stateFile);
      for (const QString &path : {a, gone, bad, b}) {
        window->dictionaries().OpenDictionaryTab(path);
        QVERIFY(dict_test::waitOpened(window->dictionaries().currentDict()));
      }
      // Tab 3 is b, the last one opened; after the restart it must be the current dictionary
      // again.
      window->dictionaries().tabs()->setCurrentIndex(3);
      window->resize(820, 640);
      TDict *dict = window->dictionaries().currentDict();
      const int before = listSplitter(dict)->sizes().value(0);
      dragListEdge(dict, 120);
      width = listSplitter(dict)->sizes().value(0);
      // The drag was 120 pixels, but only more than 60 is required, which leaves room for the
      // splitter's limits.
      QVERIFY2(width > before + 60, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(width)));
      QVERIFY(window->close());
    }
    QVERIFY(QFile::exists(stateFile));
    // gone disappears and bad becomes plain text, so reopening fails once for a missing file and
    // once for a file that cannot be read.
    QVERIFY(QFile::remove(gone));
    shell_test::writeFile(bad, "not a dictionary at all, just some text");

    std::unique_ptr<TfrmMain> window = start(stateFile);
    QCOMPARE(window->size(), QSize(820, 640));
    // Of the four dictionaries only a and b can open, and they must keep their earlier order.
    QTRY_COMPARE_WITH_TIMEOUT(window->dictionaries().dicts().size(), 2, 20000);
    QList<TDict *> dicts = window->dictionaries().dicts();
    QCOMPARE(dicts.at(0)->fileName(), a);
    QCOMPARE(dicts.at(1)->fileName(), b);
    for (TDict *dict : dicts) QVERIFY(dict_test::waitOpened(dict));
    QCOMPARE(window->dictionaries().currentDict()->fileName(), b);
    // The remembered width applies to every restored dictionary, not only to the one whose edge
    // was dragged.
    for (TDict *dict : dicts) QCOMPARE(listSplitter(dict)->sizes().value(0), width);
    QMessageBox *box = nullptr;
    // The report is found by its object name; the assignment inside the macro keeps the box for
    // the checks below.
    QTRY_VERIFY_WITH_TIMEOUT((box = window->findChild<QMessageBox *>(QStringLiteral("SessionRestoreMessage"))), 20000);
    QVERIFY2(box->informativeText().contains(gone), qPrintable(box->informativeText()));
    QVERIFY2(box->informativeText().contains(bad), qPrintable(box->informativeText()));
    // a opened normally, so it must not be named in the report.
    QVERIFY(!box->informativeText().contains(a));
    box->accept();

    // The settings file, which the program only reads, holds none of it.
    const QByteArray settings = shell_test::readAll(window->configFiles().writePath(QStringLiteral("lexiscribe.ini")));
    // The open dictionaries must be kept in the state file, not in the settings file.
    QVERIFY(!settings.contains("Dictionaries"));
    QVERIFY(shell_test::readAll(stateFile).contains("b.mdx"));
  }
};

DICT_TEST_MAIN(ShellSessionTest)
#include "shell_session_test.moc"
