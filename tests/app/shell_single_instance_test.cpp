// The single-instance channel: a later start hands its paths to the running window and exits.

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/editor_page.h"
#include "shell/main_window.h"
#include "shell/ribbon.h"
#include "shell/single_instance.h"
#include "shell_test_support.h"

using namespace lexiscribe::app;

class ShellSingleInstanceTest : public QObject {
  Q_OBJECT
private slots:
  // No test mode for the standard paths here: the program started by the test must find the same
  // runtime folder (the test's own XDG_RUNTIME_DIR).

  // Paths arrive whole (spaces, line breaks, non-ASCII); relative paths and unknown lines are dropped.
  void requestArrivesWhole() {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("socket"));
    SingleInstance server;
    QVERIFY(server.listen(name));
    QSignalSpy spy(&server, &SingleInstance::requestReceived);
    const QStringList documents{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/line\nbreak%.txt"),
                                QStringLiteral("/tmp/Wörter.txt"), QStringLiteral("relative.txt")};
    bool delivered = false;
    QThread *sender = QThread::create([&] {
      delivered = SingleInstance::handOver(name, documents, {QStringLiteral("/data/w.mdx")});
    });
    sender->start();
    QTRY_COMPARE(spy.size(), 1);
    QTRY_VERIFY(sender->isFinished());
    delete sender;
    QVERIFY(delivered);
    QCOMPARE(spy.first().at(0).toStringList(), documents.mid(0, 3));
    QCOMPARE(spy.first().at(1).toStringList(), QStringList{QStringLiteral("/data/w.mdx")});

    // A second program cannot take the name while this one answers.
    SingleInstance second;
    QVERIFY(!second.listen(name));
  }

  // A socket file left behind by a program that died is replaced; with nobody listening a hand-over
  // reports failure, so the start goes on as the first program.
  void staleSocketIsReplaced() {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("socket"));
    QVERIFY(!SingleInstance::handOver(name, {QStringLiteral("/tmp/a.txt")}, {}, 200));
    shell_test::writeFile(name, "");  // what a crash leaves: a name that nobody answers on
    SingleInstance server;
    QVERIFY(server.listen(name));
  }

  // The real program started a second time hands its document to the running window and exits 0;
  // the window opens it and shows the Editor page.
  void secondStartHandsOver() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("handed over.txt"));
    shell_test::writeFile(path, "from the second start\n");

    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SingleInstance server;
    QVERIFY(server.listen(SingleInstance::defaultName()));
    connect(&server, &SingleInstance::requestReceived, &window, &TfrmMain::openRequest);

    QProcess second;
    second.setWorkingDirectory(dir.path());
    second.start(QStringLiteral(LEXISCRIBE_APP_BINARY), {QStringLiteral("handed over.txt")});
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const auto docs = window.editorPage().documents();
    QCOMPARE(docs.size(), 1);
    QCOMPARE(docs.first()->filePath(), path);
    QCOMPARE(docs.first()->text(), QByteArray("from the second start\n"));
    QCOMPARE(window.ribbon().currentIndex(), int(TfrmMain::EditorPageIndex));
  }
};

QTEST_MAIN(ShellSingleInstanceTest)
#include "shell_single_instance_test.moc"
