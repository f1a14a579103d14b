// Work kept safe, as a person meets it in the window: one modified marker everywhere, the byte-order
// mark kept out of the text, files changed by other programs, recovery copies after a crash, and
// the documents and recent files of the last session.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <Qsci/qsciscintilla.h>
#include <memory>

#include "base/session_state.h"
#include "browser/dict.h"
#include "browser_dict_test_support.h"
#include "editor/editor_frame.h"
#include "shell/editor_page.h"
#include "shell/file_watch.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell/recent_files.h"
#include "shell/recovery_copies.h"
#include "shell/ribbon.h"
#include "shell/status_panels.h"
#include "shell_test_support.h"
#include "workspace/dictionary_workspace.h"

using namespace lexiscribe::app;
using shell_test::readAll;
using shell_test::writeFile;

namespace {

QStringList copiesIn(const QString &folder) {
  return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files, QDir::Name);
}

// What the recent-files menu lists when it opens, as the paths of its items.
QStringList recentItems(TfrmMain &window, const QString &kind) {
  auto *menu = window.findChild<QMenu *>(QStringLiteral("RecentMenu"));
  Q_EMIT menu->aboutToShow();
  QStringList paths;
  for (QAction *item : menu->actions())
    if (item->objectName() == kind) paths.append(item->data().toString());
  return paths;
}

}  // namespace

class ShellSessionWorkSafeTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

  QString file(const QString &name, const QByteArray &bytes) {
    const QString path = m_dir->filePath(name);
    writeFile(path, bytes);
    return path;
  }
  QString stateFile() const { return m_dir->filePath(QStringLiteral("state/lexiscribe/session.ini")); }
  std::unique_ptr<TfrmMain> start(bool withSession) {
    auto window = std::make_unique<TfrmMain>();
    if (withSession) window->setSessionState(std::make_shared<SessionState>(stateFile()));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not shown");
    window->ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
    return window;
  }
  static void leaveWithoutQuestions(TfrmMain &window) {
    for (TEditorFrame *doc : window.editorPage().documents()) doc->setModified(false);
  }

private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() { m_dir = std::make_unique<QTemporaryDir>(); }
  void cleanup() { m_dir.reset(); }

  // After a save, a key and Ctrl+Z: the tab, the status bar and the close question all say
  // unmodified (the tab once kept its "*" and closing asked to save).
  void modifiedMarkerFollowsTheSavePoint() {
    auto window = start(false);
    EditorPage &page = window->editorPage();
    const QString path = file(QStringLiteral("one.txt"), "text\n");
    TEditorFrame *doc = page.OpenDocument(path);
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    StatusPanels &status = window->statusPanels();
    QTest::keyClicks(doc->lowerView(), QStringLiteral("!"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("one.txt*"));
    QCOMPARE(status.panelText(1), QStringLiteral("Modified"));
    window->actions().save->trigger();
    QCOMPARE(tabs->tabText(0), QStringLiteral("one.txt"));
    QCOMPARE(readAll(path), QByteArray("!text\n"));
    QTest::keyClicks(doc->lowerView(), QStringLiteral("?"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("one.txt*"));
    QTest::keyClick(doc->lowerView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc->text(), QByteArray("!text\n"));
    QVERIFY(!doc->isModified());
    QCOMPARE(tabs->tabText(0), QStringLiteral("one.txt"));
    QCOMPARE(window->windowTitle(), QStringLiteral("one.txt - lexiscribe"));
    QTRY_COMPARE(status.panelText(1), QString());
    // Marked modified (as a recovered text is): no undo or redo reaches "unmodified" again.
    doc->setModified(true);
    QCOMPARE(tabs->tabText(0), QStringLiteral("one.txt*"));
    QCOMPARE(doc->text(), QByteArray("!text\n"));
    while (doc->lowerView()->isUndoAvailable()) QTest::keyClick(doc->lowerView(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(doc->isModified());
    QCOMPARE(tabs->tabText(0), QStringLiteral("one.txt*"));
    window->actions().save->trigger();
    auto seen = shell_test::answerQuestions({QStringLiteral("Cancel")});
    window->actions().close->trigger();
    QVERIFY(seen->isEmpty());
    QCOMPARE(page.documents().size(), 1);
    QVERIFY(page.documents().first()->filePath().isEmpty());
  }

  // A UTF-8 text with a byte-order mark: typing at the very start goes after the mark, which is not
  // part of the text and is written again on save. A text without one is saved without one.
  void byteOrderMarkStaysOutOfTheText() {
    auto window = start(false);
    EditorPage &page = window->editorPage();
    const QString marked = file(QStringLiteral("marked.txt"), "\xEF\xBB\xBFhead\r\nbody\r\n");
    TEditorFrame *doc = page.OpenDocument(marked);
    QCOMPARE(doc->text(), QByteArray("head\r\nbody\r\n"));
    QTest::keyClicks(doc->lowerView(), QStringLiteral("X"));
    QCOMPARE(doc->text(), QByteArray("Xhead\r\nbody\r\n"));
    window->actions().save->trigger();
    QCOMPARE(readAll(marked), QByteArray("\xEF\xBB\xBFXhead\r\nbody\r\n"));
    const QString plain = file(QStringLiteral("plain.txt"), "head\r\n");
    doc = page.OpenDocument(plain);
    QTest::keyClicks(doc->lowerView(), QStringLiteral("Y"));
    window->actions().save->trigger();
    QCOMPARE(readAll(plain), QByteArray("Yhead\r\n"));
  }

  // Another program changes an open file: reloading is offered (and done on Yes); with changes of
  // its own the document keeps them on No, and saving then asks before replacing the newer file.
  void fileChangedOnDiskIsNoticed() {
    auto window = start(false);
    EditorPage &page = window->editorPage();
    const QString path = file(QStringLiteral("watched.txt"), "first\n");
    TEditorFrame *doc = page.OpenDocument(path);
    QVERIFY(page.fileWatch().watchedFiles().contains(path));

    auto seen = shell_test::answerQuestions({QStringLiteral("Yes")});
    writeFile(path, "second version\n");
    QTRY_COMPARE(doc->text(), QByteArray("second version\n"));
    QCOMPARE(seen->value(0).objectName, QStringLiteral("FileChangedQuestion"));
    QVERIFY(seen->value(0).text.contains(QStringLiteral("watched.txt")));
    QVERIFY(!doc->isModified());

    // Saving here is not taken for another program's change.
    QTest::keyClicks(doc->lowerView(), QStringLiteral("mine "));
    window->actions().save->trigger();
    QCOMPARE(readAll(path), QByteArray("mine second version\n"));
    QTest::qWait(400);
    QCOMPARE(doc->text(), QByteArray("mine second version\n"));

    QTest::keyClicks(doc->lowerView(), QStringLiteral("more "));
    seen = shell_test::answerQuestions({QStringLiteral("No")});
    writeFile(path, "theirs\n");
    QTRY_COMPARE(seen->size(), 1);
    QVERIFY(seen->value(0).text.contains(QStringLiteral("lose")));
    QCOMPARE(doc->text(), QByteArray("mine more second version\n"));

    seen = shell_test::answerQuestions({QStringLiteral("No")});
    window->actions().save->trigger();
    QCOMPARE(seen->value(0).objectName, QStringLiteral("FileNewerQuestion"));
    QCOMPARE(readAll(path), QByteArray("theirs\n"));
    QVERIFY(doc->isModified());
    seen = shell_test::answerQuestions({QStringLiteral("Yes")});
    window->actions().save->trigger();
    QCOMPARE(seen->size(), 1);
    QCOMPARE(readAll(path), QByteArray("mine more second version\n"));
    QVERIFY(!doc->isModified());
  }

  // Typing leaves a recovery copy beside the state file (never beside the user's file); after a
  // crash the next start offers the copies, and a recovered document is modified, under its own
  // name. Saving or closing it removes its copy.
  void recoveryCopiesSurviveACrash() {
    const QString folder = TRecoveryCopies::folderBeside(stateFile());
    const QString kept = m_dir->filePath(QStringLiteral("kept"));
    QVERIFY(QDir().mkpath(kept));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("files"))));
    const QString path = file(QStringLiteral("files/notes.txt"), "\xEF\xBB\xBFsaved\n");
    {
      auto window = start(true);
      EditorPage &page = window->editorPage();
      QVERIFY(page.recovery());
      QCOMPARE(page.recovery()->folder(), folder);
      page.recovery()->setTimes(50, 300, 20);
      TEditorFrame *doc = page.OpenDocument(path);
      QTest::keyClicks(doc->lowerView(), QStringLiteral("unsaved "));
      TEditorFrame *untitled = page.NewDocument();
      QTest::keyClicks(untitled->lowerView(), QStringLiteral("draft"));
      QTRY_VERIFY(!page.recovery()->copyOf(doc).isEmpty() && !page.recovery()->copyOf(untitled).isEmpty());
      page.recovery()->flush();
      QCOMPARE(copiesIn(folder).size(), 2);
      QCOMPARE(QDir(m_dir->filePath(QStringLiteral("files"))).entryList(QDir::Files), QStringList{"notes.txt"});
      // An edit after a copy is copied again, no sooner than the interval allows.
      QTest::keyClicks(doc->lowerView(), QStringLiteral("more "));
      QTRY_COMPARE(TRecoveryCopies::readText(page.recovery()->copyOf(doc)), QByteArray("unsaved more saved\n"));
      page.recovery()->flush();
      // The process ends without closing anything: what is on disk now is what a crash leaves.
      for (const QString &name : copiesIn(folder)) QVERIFY(QFile::copy(folder + QLatin1Char('/') + name, kept + QLatin1Char('/') + name));
      leaveWithoutQuestions(*window);
    }
    // The documents went with the window, and their copies with them.
    QCOMPARE(copiesIn(folder), QStringList());
    for (const QString &name : copiesIn(kept)) QVERIFY(QFile::copy(kept + QLatin1Char('/') + name, folder + QLatin1Char('/') + name));

    auto seen = shell_test::answerQuestions({QStringLiteral("Yes")});
    auto window = start(true);
    EditorPage &page = window->editorPage();
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->value(0).objectName, QStringLiteral("RecoverQuestion"));
    QTRY_COMPARE(page.documents().size(), 2);
    TEditorFrame *doc = nullptr;
    TEditorFrame *untitled = nullptr;
    for (TEditorFrame *d : page.documents()) (d->filePath().isEmpty() ? untitled : doc) = d;
    QVERIFY(doc && untitled);
    QCOMPARE(doc->filePath(), path);
    QCOMPARE(doc->text(), QByteArray("unsaved more saved\n"));
    QVERIFY(doc->isModified());
    QCOMPARE(page.caption(doc), QStringLiteral("notes.txt*"));
    QCOMPARE(untitled->text(), QByteArray("draft"));
    QVERIFY(untitled->isModified());
    // The copies now belong to these documents: saving one removes its copy, closing the other
    // removes that one.
    page.SaveDocument(doc, false);
    QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBFunsaved more saved\n"));
    page.CloseDocument(untitled);
    page.recovery()->flush();
    QCOMPARE(copiesIn(folder), QStringList());
    leaveWithoutQuestions(*window);
  }

  // "No" at start-up discards the copies; "Cancel" keeps them for the next start.
  void recoveryCanWaitOrBeDiscarded() {
    const QString folder = TRecoveryCopies::folderBeside(stateFile());
    {
      auto window = start(true);
      EditorPage &page = window->editorPage();
      page.recovery()->setTimes(0, 0, 20);
      QTest::keyClicks(page.documents().first()->lowerView(), QStringLiteral("draft"));
      QTRY_VERIFY(!page.recovery()->copyOf(page.documents().first()).isEmpty());
      page.recovery()->flush();
      QVERIFY(QFile::copy(page.recovery()->copyOf(page.documents().first()), m_dir->filePath(QStringLiteral("copy"))));
      leaveWithoutQuestions(*window);
    }
    QVERIFY(QFile::copy(m_dir->filePath(QStringLiteral("copy")), folder + QStringLiteral("/left.recovery")));
    for (const QString &answer : {QStringLiteral("Cancel"), QStringLiteral("No")}) {
      auto seen = shell_test::answerQuestions({answer});
      auto window = start(true);
      QTRY_COMPARE(seen->size(), 1);
      window->editorPage().recovery()->flush();
      QCOMPARE(copiesIn(folder).size(), answer == QStringLiteral("Cancel") ? 1 : 0);
      QCOMPARE(window->editorPage().documents().first()->text(), QByteArray());
    }
  }

  // The editor documents of the last session open again, the current one in front; the recent
  // files (File page, both ribbon File groups) list the documents and dictionaries used last, and
  // choosing one opens it.
  void documentsAndRecentFilesComeBack() {
    const QString a = file(QStringLiteral("a.txt"), "alpha\n");
    const QString b = file(QStringLiteral("b.txt"), "beta\n");
    const QString gone = file(QStringLiteral("gone.txt"), "gone\n");
    const QString dictionary = m_dir->filePath(QStringLiteral("words.mdx"));
    dict_test::makeMdict(dictionary, {{"word", "<p>x</p>"}});
    {
      auto window = start(true);
      EditorPage &page = window->editorPage();
      for (const QString &path : {a, gone, b}) page.OpenDocument(path);
      page.OpenDocument(a);
      window->dictionaries().OpenDictionaryTab(dictionary);
      QVERIFY(dict_test::waitOpened(window->dictionaries().currentDict()));
      QVERIFY(window->close());
    }
    QFile::remove(gone);
    auto window = start(true);
    EditorPage &page = window->editorPage();
    QStringList paths;
    for (const TEditorFrame *doc : page.documents()) paths.append(doc->filePath());
    QCOMPARE(paths, (QStringList{a, b}));
    QCOMPARE(page.currentDocument()->filePath(), a);
    auto *missing = window->findChild<QMessageBox *>(QStringLiteral("DocumentsRestoreMessage"));
    QVERIFY(missing);
    QVERIFY(missing->informativeText().contains(gone));

    // Newest first; opening the session's documents again used them again.
    QCOMPARE(recentItems(*window, QStringLiteral("RecentDocument")), (QStringList{b, a, gone}));
    QCOMPARE(recentItems(*window, QStringLiteral("RecentDictionary")), QStringList{dictionary});
    auto *menu = window->findChild<QMenu *>(QStringLiteral("RecentMenu"));
    for (const char *button : {"dxBtnEdRecent", "dxBtnDtRecent", "BackstageRecent"}) {
      auto *found = window->findChild<QToolButton *>(QLatin1String(button));
      QVERIFY2(found, button);
      QCOMPARE(found->defaultAction() ? found->defaultAction()->menu() : found->menu(), menu);
    }
    page.CloseDocument(page.documents().last());
    Q_EMIT menu->aboutToShow();
    for (QAction *item : menu->actions())
      if (item->data().toString() == b) item->trigger();
    QCOMPARE(page.currentDocument()->filePath(), b);
    QCOMPARE(page.currentDocument()->text(), QByteArray("beta\n"));
    leaveWithoutQuestions(*window);
  }
};

QTEST_MAIN(ShellSessionWorkSafeTest)
#include "shell_session_work_safe_test.moc"
