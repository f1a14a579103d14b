// Documents of the Editor page: opening, saving, closing with their questions, captions, status bar.

#include <QPointer>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <Qsci/qsciscintilla.h>
#include <csignal>
#include <sys/resource.h>

#include "shell/editor_page.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "workspace/dictionary_workspace.h"
#include "shell/ribbon.h"
#include "shell/status_panels.h"
#include "shell_test_support.h"

using namespace lexiscribe::app;
using shell_test::readAll;
using shell_test::writeFile;

class ShellDocumentsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmMain> m_window;
  std::unique_ptr<QTemporaryDir> m_dir;

  EditorPage &page() { return m_window->editorPage(); }
  MainActions &actions() { return m_window->actions(); }
  QString file(const QString &name, const QByteArray &bytes) {
    const QString path = m_dir->filePath(name);
    writeFile(path, bytes);
    return path;
  }
  // A document with unsaved typing in it.
  TEditorFrame *modifiedDocument(const QString &name) {
    TEditorFrame *doc = page().OpenDocument(file(name, "text of " + name.toUtf8()));
    doc->lowerView()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClicks(doc->lowerView(), QStringLiteral("!"));
    return doc;
  }
  QStringList captions() {
    QStringList list;
    for (TEditorFrame *doc : page().documents()) list.append(page().caption(doc));
    return list;
  }

private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
  }
  void cleanup() {
    // Leave without questions: nothing of a test's typing is kept.
    for (TEditorFrame *doc : page().documents()) doc->setModified(false);
    m_window.reset();
    m_dir.reset();
  }

  // Opening a file reuses the one untitled, unmodified document; a second file gets a tab of its
  // own; the same file opened again (through another spelling of its path) only comes to the front.
  void openReusesUntitledAndFindsOpenFiles() {
    const QString a = file(QStringLiteral("a.txt"), "alpha\n");
    TEditorFrame *first = page().documents().first();
    QCOMPARE(page().OpenDocument(a), first);
    QCOMPARE(first->text(), QByteArray("alpha\n"));
    QCOMPARE(captions(), QStringList{QStringLiteral("a.txt")});
    const QString b = file(QStringLiteral("b.txt"), "beta\n");
    TEditorFrame *second = page().OpenDocument(b);
    QCOMPARE(captions(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    QCOMPARE(page().currentDocument(), second);

    writeFile(a, "changed on disk\n");
    QCOMPARE(page().OpenDocument(m_dir->path() + QStringLiteral("/./a.txt")), first);
    QCOMPARE(page().currentDocument(), first);
    QCOMPARE(first->text(), QByteArray("alpha\n"));  // nothing was read again
    QCOMPARE(page().documents().size(), 2);
  }

  // Linux file names differ by letter case: "A.txt" beside "a.txt" is another file and opens in a
  // tab of its own (taking it for the open one would edit the wrong file).
  void namesDifferingInCaseAreDifferentFiles() {
    const QString lower = file(QStringLiteral("a.txt"), "lower\n");
    const QString upper = file(QStringLiteral("A.txt"), "upper\n");
    TEditorFrame *a = page().OpenDocument(lower);
    TEditorFrame *b = page().OpenDocument(upper);
    QVERIFY(a != b);
    QCOMPARE(b->text(), QByteArray("upper\n"));
    QVERIFY(EditorPage::IsFile(a, lower));
    QVERIFY(!EditorPage::IsFile(a, upper));
    QVERIFY(!EditorPage::IsFile(page().documents().first(), QString()));
  }

  // An unreadable file: the error names it and no document is added.
  void openFailureNamesTheFile() {
    const QString missing = m_dir->filePath(QStringLiteral("missing.txt"));
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(
        2,
        [missing](QWidget *dialog, int n) {
          if (n == 1) {
            shell_test::clickButton(dialog, QString());
            return;
          }
          // The dialog accepts only existing files; this one disappears after it was chosen.
          writeFile(missing, "x");
          auto *files = qobject_cast<QFileDialog *>(dialog);
          files->selectFile(missing);
          static_cast<QDialog *>(files)->accept();
          QFile::remove(missing);
        },
        seen);
    actions().open->trigger();
    QCOMPARE(seen->size(), 2);
    QCOMPARE(seen->at(0).objectName, QStringLiteral("OpenDialog"));
    QCOMPARE(seen->at(1).objectName, QStringLiteral("ErrorMessage"));
    QVERIFY2(seen->at(1).text.contains(missing), qPrintable(seen->at(1).text));
    QCOMPARE(page().documents().size(), 1);
    QVERIFY(page().documents().first()->filePath().isEmpty());
  }

  // Typing marks the caption with "*" and the status bar with "Modified"; saving as a file shows
  // its name without "*". The first panel counts column and line from 0; Insert toggles panel 3.
  void captionsAndStatusBar() {
    TEditorFrame *doc = page().documents().first();
    auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    StatusPanels &status = m_window->statusPanels();
    QCOMPARE(tabs->tabText(0), QStringLiteral("Untitled"));
    QCOMPARE(status.panelText(0), QStringLiteral("  0: 0"));
    QCOMPARE(status.panelText(1), QString());
    QCOMPARE(status.panelText(2), QStringLiteral("Insert"));

    QTest::keyClicks(doc->lowerView(), QStringLiteral("ab"));
    QTest::keyClick(doc->lowerView(), Qt::Key_Return);
    QTest::keyClicks(doc->lowerView(), QStringLiteral("c"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Untitled*"));
    // The view reports its caret once it has updated itself, which happens on its next paint.
    QTRY_COMPARE(status.panelText(0), QStringLiteral("  1: 1"));
    QCOMPARE(status.panelText(1), QStringLiteral("Modified"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Untitled* - lexiscribe"));
    QTest::keyClick(doc->lowerView(), Qt::Key_Insert);
    QTest::keyClick(doc->lowerView(), Qt::Key_Left);
    QTRY_COMPARE(status.panelText(2), QStringLiteral("Overwrite"));
    QTest::keyClick(doc->lowerView(), Qt::Key_Insert);
    QTest::keyClick(doc->lowerView(), Qt::Key_Right);
    QTRY_COMPARE(status.panelText(2), QStringLiteral("Insert"));

    const QString target = m_dir->filePath(QStringLiteral("R&D notes.txt"));
    shell_test::answerDialogs(1, [target](QWidget *dialog, int) { shell_test::answerFileDialog(dialog, target); });
    actions().save->trigger();
    QCOMPARE(readAll(target), doc->text());  // Enter wrote the editor's line break
    QVERIFY(doc->text().startsWith("ab") && doc->text().endsWith("\nc"));
    QCOMPARE(page().caption(doc), QStringLiteral("R&D notes.txt"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("R&&D notes.txt"));  // shown with its "&", not as an access key
    QCOMPARE(status.panelText(1), QString());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("R&D notes.txt - lexiscribe"));
    QCOMPARE(doc->property("printTitle").toString(), QStringLiteral("R&D notes.txt"));
  }

  // Saving under the name of an existing file asks before replacing it; declining keeps that file
  // (a save dialog that replaced files without a word could destroy one by a slip of the mouse).
  void saveAsAsksBeforeReplacing() {
    const QString taken = file(QStringLiteral("taken.txt"), "keep me");
    TEditorFrame *doc = page().documents().first();
    QTest::keyClicks(doc->lowerView(), QStringLiteral("new text"));
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(
        3,
        [taken](QWidget *dialog, int n) {
          if (n == 0) shell_test::answerFileDialog(dialog, taken);      // the name of an existing file
          else if (n == 1) static_cast<QDialog *>(dialog)->reject();  // "replace it?": no
          else shell_test::answerFileDialog(dialog, QString());        // then give up
        },
        seen);
    actions().save->trigger();
    QCOMPARE(seen->size(), 3);
    QVERIFY2(seen->at(1).text.contains(QStringLiteral("taken.txt")), qPrintable(seen->at(1).text));
    QCOMPARE(readAll(taken), QByteArray("keep me"));
    QVERIFY(doc->isModified());
    QVERIFY(doc->filePath().isEmpty());
  }

  // An incremental search replaces the panels by one text while it runs: "Search for: " at its
  // start, then the typed text; when it ends the three panels return.
  void incrementalSearchDisplay() {
    TEditorFrame *doc = page().documents().first();
    QsciScintilla *view = doc->lowerView();
    QStatusBar *bar = m_window->statusBar();
    QTest::keyClicks(view, QStringLiteral("one two three"));
    view->SendScintilla(QsciScintilla::SCI_DOCUMENTSTART);
    QTest::keySequence(view, QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(bar->currentMessage(), QStringLiteral("Search for: "));
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("SBPanel1"))->isVisible());
    QTest::keyClicks(view, QStringLiteral("th"));
    QCOMPARE(bar->currentMessage(), QStringLiteral("Search for: th"));
    QCOMPARE(view->selectedText(), QStringLiteral("th"));
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(bar->currentMessage(), QString());
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("SBPanel1"))->isVisible());
    QCOMPARE(doc->text(), QByteArray("one two three"));
  }

  // "Close" on a modified document: Cancel keeps it; Yes with a cancelled save dialog keeps it
  // modified; No closes it, and closing the only tab leaves a new untitled document.
  void closeQuestions() {
    TEditorFrame *doc = page().documents().first();
    QTest::keyClicks(doc->lowerView(), QStringLiteral("x"));

    auto seen = shell_test::answerQuestions({QStringLiteral("Cancel")});
    actions().close->trigger();
    QCOMPARE(seen->size(), 1);
    QCOMPARE(seen->first().text, QStringLiteral("Save changes to Untitled?"));
    QCOMPARE(seen->first().buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}));
    QCOMPARE(page().documents(), QList<TEditorFrame *>{doc});

    shell_test::answerDialogs(2, [](QWidget *dialog, int n) {
      if (n == 0) shell_test::clickButton(dialog, QStringLiteral("Yes"));
      else shell_test::answerFileDialog(dialog, QString());
    });
    actions().close->trigger();
    QCOMPARE(page().documents(), QList<TEditorFrame *>{doc});
    QVERIFY(doc->isModified());

    // The new frame may take the freed frame's address, so the old one is followed by a QPointer.
    const QPointer<TEditorFrame> closed(doc);
    shell_test::answerQuestions({QStringLiteral("No")});
    actions().close->trigger();
    QCOMPARE(page().documents().size(), 1);
    QTRY_VERIFY(closed.isNull());
    QVERIFY(!page().documents().first()->isModified());
    QCOMPARE(page().caption(page().documents().first()), QStringLiteral("Untitled"));
  }

  // "close all" asks from the last document to the first; the first question offers All, and All
  // saves the others without asking again.
  void closeAllWithAll() {
    const QList<TEditorFrame *> docs = {modifiedDocument(QStringLiteral("one.txt")),
                                        modifiedDocument(QStringLiteral("two.txt")),
                                        modifiedDocument(QStringLiteral("three.txt"))};
    auto seen = shell_test::answerQuestions({QStringLiteral("All")});
    actions().closeAll->trigger();
    QCOMPARE(seen->size(), 1);
    QCOMPARE(seen->first().text, QStringLiteral("Save changes to three.txt?"));
    QCOMPARE(seen->first().buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel"),
                                                 QStringLiteral("All")}));
    for (const char *name : {"one.txt", "two.txt", "three.txt"})
      QCOMPARE(readAll(m_dir->filePath(QString::fromLatin1(name))), "text of " + QByteArray(name) + "!");
    QCOMPARE(captions(), QStringList{QStringLiteral("Untitled")});
  }

  // "close all" answered No, then Cancel: the last document is closed unsaved, the others stay.
  void closeAllStopsAtCancel() {
    modifiedDocument(QStringLiteral("one.txt"));
    modifiedDocument(QStringLiteral("two.txt"));
    auto seen = shell_test::answerQuestions({QStringLiteral("No"), QStringLiteral("Cancel")});
    actions().closeAll->trigger();
    QCOMPARE(seen->size(), 2);
    QCOMPARE(seen->at(1).text, QStringLiteral("Save changes to one.txt?"));
    QCOMPARE(seen->at(1).buttons.size(), 3);  // one modified document remains: no All
    QCOMPARE(captions(), QStringList{QStringLiteral("one.txt*")});
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("two.txt"))), QByteArray("text of two.txt"));
  }

  // Closing the window asks from the first document on: No to the first, then the second is asked
  // without All; Cancel keeps the window and every document open.
  void windowCloseQuestions_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("questions");
    QTest::newRow("all") << QStringList{"All"} << true << QStringList{"one.txt:4"};
    QTest::newRow("no, then yes") << QStringList{"No", "Yes"} << true << QStringList{"one.txt:4", "two.txt:3"};
    QTest::newRow("cancel") << QStringList{"Cancel"} << false << QStringList{"one.txt:4"};
  }
  void windowCloseQuestions() {
    QFETCH(QStringList, answers);
    QFETCH(bool, closes);
    QFETCH(QStringList, questions);
    modifiedDocument(QStringLiteral("one.txt"));
    modifiedDocument(QStringLiteral("two.txt"));
    auto seen = shell_test::answerQuestions(answers);
    m_window->close();
    QStringList asked;
    for (const auto &question : *seen)
      asked.append(question.text.mid(16).chopped(1) + QLatin1Char(':') + QString::number(question.buttons.size()));
    QCOMPARE(asked, questions);
    QCOMPARE(m_window->isVisible(), !closes);
    if (!closes) {
      QCOMPARE(captions(), (QStringList{QStringLiteral("one.txt*"), QStringLiteral("two.txt*")}));
      return;
    }
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("two.txt"))), QByteArray("text of two.txt!"));
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("one.txt"))),
             answers.first() == QStringLiteral("All") ? QByteArray("text of one.txt!") : QByteArray("text of one.txt"));
  }

  // "save all" with an untitled modified document among them: its cancelled dialog leaves it
  // modified, and the others are still saved.
  void saveAllSkipsACancelledDialog() {
    TEditorFrame *untitled = page().documents().first();
    QTest::keyClicks(untitled->lowerView(), QStringLiteral("new"));
    TEditorFrame *one = modifiedDocument(QStringLiteral("one.txt"));
    shell_test::answerDialogs(1, [](QWidget *dialog, int) { shell_test::answerFileDialog(dialog, QString()); });
    actions().saveAll->trigger();
    QVERIFY(untitled->isModified());
    QVERIFY(!one->isModified());
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("one.txt"))), QByteArray("text of one.txt!"));
  }

  // A save that cannot be written reports the file and keeps everything: the document's path,
  // text and modified state, and the file already on disk.
  void failedSaveKeepsEverything_data() {
    QTest::addColumn<bool>("parentIsAFile");
    QTest::newRow("folder is a regular file") << true;
    QTest::newRow("disk refuses the data") << false;
  }
  void failedSaveKeepsEverything() {
    QFETCH(bool, parentIsAFile);
    TEditorFrame *doc = modifiedDocument(QStringLiteral("keep.txt"));
    const QString original = doc->filePath();
    QString target = original;
    if (parentIsAFile) {
      // Fails for every user, root included: a file cannot hold another file.
      target = original + QStringLiteral("/inside.txt");
      doc->setFilePath(target);
    }
    auto seen = shell_test::answerQuestions({QString()});
    // The file-size limit makes writing fail even for root; the signal it raises is ignored.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!parentIsAFile) {
      struct rlimit tiny = old;
      tiny.rlim_cur = 4;
      setrlimit(RLIMIT_FSIZE, &tiny);
    }
    actions().save->trigger();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(seen->size(), 1);
    QCOMPARE(seen->first().objectName, QStringLiteral("ErrorMessage"));
    QVERIFY2(seen->first().text.contains(target), qPrintable(seen->first().text));
    QVERIFY(doc->isModified());
    QCOMPARE(doc->filePath(), target);
    QCOMPARE(doc->text(), QByteArray("text of keep.txt!"));
    QCOMPARE(readAll(original), QByteArray("text of keep.txt"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.txt")});
  }

  // Document-window mode: every document in a window of its own, in the same order; a window's own
  // close box asks its question; back to tabs keeps the documents.
  void documentWindows() {
    modifiedDocument(QStringLiteral("one.txt"));
    page().OpenDocument(file(QStringLiteral("two.txt"), "2"));
    m_window->setProperty("MDIView", true);
    auto *area = m_window->findChild<QMdiArea *>(QStringLiteral("MDIArea"));
    QVERIFY(area->isVisible());
    QCOMPARE(area->subWindowList().size(), 2);
    QCOMPARE(captions(), (QStringList{QStringLiteral("one.txt*"), QStringLiteral("two.txt")}));
    QCOMPARE(area->subWindowList(QMdiArea::CreationOrder).first()->windowTitle(), QStringLiteral("one.txt*"));

    TEditorFrame *doc = page().NewDocument();
    QCOMPARE(page().currentDocument(), doc);
    QCOMPARE(area->subWindowList().size(), 3);

    auto seen = shell_test::answerQuestions({QStringLiteral("Cancel")});
    area->subWindowList(QMdiArea::CreationOrder).first()->close();
    QCOMPARE(seen->size(), 1);
    QCOMPARE(area->subWindowList().size(), 3);

    m_window->setProperty("MDIView", false);
    QCOMPARE(captions(), (QStringList{QStringLiteral("one.txt*"), QStringLiteral("two.txt"), QStringLiteral("Untitled")}));
    QVERIFY(m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->isVisible());
  }

  // Files dropped on the Editor page open as documents; one that cannot be read is skipped silently.
  void droppedFilesOpenAsDocuments() {
    const QString a = file(QStringLiteral("a.txt"), "a");
    const QString b = file(QStringLiteral("b.txt"), "b");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("gone.txt"))),
                  QUrl::fromLocalFile(b)});
    const QPoint at = m_window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &drop);
    QCOMPARE(captions(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    QVERIFY(!QApplication::activeModalWidget());

    // On the MDict page they open as dictionaries, each in a tab (the missing one too, silently:
    // its tab shows what was tried), and no document is added.
    m_window->ribbon().setCurrentIndex(TfrmMain::MDictPageIndex);
    int messages = 0;
    shell_test::answerDialogs(1, [&messages](QWidget *dialog, int) {
      ++messages;
      static_cast<QDialog *>(dialog)->reject();
    });
    QSignalSpy opened(&m_window->dictionaries(), &DictionaryWorkspace::dictionaryOpened);
    QDragEnterEvent dictionaryEnter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &dictionaryEnter);
    QDropEvent dictionaryDrop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &dictionaryDrop);
    QCOMPARE(m_window->dictionaries().dicts().size(), 3);
    // Every open has ended and been handled: a message about one would have come by then.
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 3, 30000);
    QCOMPARE(messages, 0);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(page().documents().size(), 2);
  }
};

QTEST_MAIN(ShellDocumentsTest)
#include "shell_documents_test.moc"
