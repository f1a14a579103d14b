// The export commands of the MDict tab, run from the ribbon with their dialogs answered as a person
// would: "Current", "Custom" with its reference list and not-found report, "Headwords", "Mdx" and
// "Mdd" with the progress window, and cancelling a running export.

#include <QAction>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>
#include <Qsci/qsciscintilla.h>
#include <atomic>
#include <chrono>
#include <source_location>
#include <thread>

#include "base/file_pickers.h"
#include "browser/dict.h"
#include "browser_dict_test_support.h"
#include "editor/editor_frame.h"
#include "jobs/progress_window.h"
#include "readers/custom_mdict.h"
#include "readers/mdx.h"
#include "shell/editor_page.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell/ribbon.h"
#include "shell_test_support.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/export_commands.h"
#include "workspace/export_dialog.h"

using lexiscribe::app::TDict;
using lexiscribe::app::TfrmExportEx;
using lexiscribe::app::TfrmMain;
using lexiscribe::app::TfrmProgress;
using shell_test::SeenDialog;

namespace {

// Confirms a QFileDialog with Path, and the question whether to replace an existing file with Yes.
void answerSave(QWidget *dialog, const QString &path) {
  if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
    box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
    return;
  }
  shell_test::answerFileDialog(dialog, path);
}

// What the core's own export of an .mdx holding these entries writes: the commands must write
// exactly that (the format itself is the core's tests' business).
QByteArray entriesOf(const dict_test::Entries &entries) {
  QTemporaryDir dir;
  const QString mdx = dir.filePath(QStringLiteral("e.mdx"));
  const QString txt = dir.filePath(QStringLiteral("e.txt"));
  dict_test::makeMdict(mdx, entries);
  lexiscribe::TMdx reader(dict_test::fsPath(mdx));
  std::string notFound;
  reader.Export(dict_test::fsPath(txt), nullptr, notFound, true);
  return shell_test::readAll(txt);
}

}  // namespace

class WorkspaceExportTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<TfrmMain> m_window;
  const dict_test::Entries m_entries{{"apple", "<p>apple</p>"}, {"banana", "<p>banana</p>"}, {"cherry", "<p>cherry</p>"}};

  TDict *openTab(const QString &path) {
    m_window->dictionaries().OpenDictionaryTab(path);
    TDict *dict = m_window->dictionaries().currentDict();
    return dict_test::waitOpened(dict) ? dict : nullptr;
  }

  QString makeMdx(const QString &name) {
    const QString path = m_dir.filePath(name);
    dict_test::makeMdict(path, m_entries);
    return path;
  }

  // Runs Action with its dialogs answered in turn by Answers and waits until each has come; returns
  // what each dialog was. Dialogs that do not come fail the test and are listed empty, so the
  // caller's checks of them fail instead of reading past the list.
  std::shared_ptr<QList<SeenDialog>> run(QAction *action, QList<std::function<void(QWidget *)>> answers,
                                         std::source_location at = std::source_location::current()) {
    auto seen = std::make_shared<QList<SeenDialog>>();
    const int count = static_cast<int>(answers.size());
    shell_test::answerDialogs(count, [answers](QWidget *dialog, int n) { answers.at(n)(dialog); }, seen);
    action->trigger();
    if (!QTest::qWaitFor([&] { return seen->size() >= count; }, 30000)) {
      QTest::qFail(qPrintable(QStringLiteral("%1 of %2 dialogs came").arg(seen->size()).arg(count)), at.file_name(),
                   static_cast<int>(at.line()));
      while (seen->size() < count) seen->append(SeenDialog());
    }
    return seen;
  }

  static std::function<void(QWidget *)> ok() {
    return [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); };
  }
  static std::function<void(QWidget *)> save(const QString &path) {
    return [path](QWidget *dialog) { answerSave(dialog, path); };
  }

private Q_SLOTS:
  void init() {
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void cleanup() { m_window.reset(); }

  // "Current" writes the whole dictionary as source text and says where.
  void current() {
    QVERIFY(openTab(makeMdx(QStringLiteral("words.mdx"))));
    const QString target = m_dir.filePath(QStringLiteral("current.txt"));
    auto seen = run(m_window->actions().exportCurrent, {save(target), ok()});
    QCOMPARE(seen->at(0).objectName, QStringLiteral("ExportSaveDialog"));
    QCOMPARE(seen->at(1).objectName, QStringLiteral("ExportDone"));
    QCOMPARE(seen->at(1).text, QStringLiteral("Exported to file: \n") + target);
    QCOMPARE(shell_test::readAll(target), entriesOf(m_entries));
  }

  // After a "RegEx" filter, "Current" and "Headwords" write only the kept headwords.
  void exportsAfterAFilter() {
    TDict *dict = openTab(makeMdx(QStringLiteral("words.mdx")));
    QVERIFY(dict);
    QTest::keyClicks(dict->edEntry(), QStringLiteral("an|rr"));
    QSignalSpy filtered(dict, &TDict::filtered);
    dict->filter();
    QVERIFY(filtered.wait(10000));
    const QString current = m_dir.filePath(QStringLiteral("kept.txt"));
    run(m_window->actions().exportCurrent, {save(current), ok()});
    QCOMPARE(shell_test::readAll(current), entriesOf({m_entries[1], m_entries[2]}));
    const QString words = m_dir.filePath(QStringLiteral("words.txt"));
    QSignalSpy finished(&m_window->exports(), &lexiscribe::app::ExportCommands::exportFinished);
    run(m_window->actions().exportHeadwords, {save(words)});
    QVERIFY(finished.count() > 0 || finished.wait(10000));
    QCOMPARE(shell_test::readAll(words), QByteArray("banana\r\ncherry\r\n"));
  }

  // "Custom" with a reference list (Apple, zebra and an empty line): "Include" exports apple only,
  // "Exclude" everything else; in both modes zebra and the empty line are reported in a new document
  // which is brought to the front.
  void customWithReferenceList_data() {
    QTest::addColumn<bool>("include");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Include") << true << entriesOf({m_entries[0]});
    QTest::newRow("Exclude") << false << entriesOf({m_entries[1], m_entries[2]});
  }
  void customWithReferenceList() {
    QFETCH(bool, include);
    QFETCH(QByteArray, expected);
    QVERIFY(openTab(makeMdx(QStringLiteral("words.mdx"))));
    const QString list = m_dir.filePath(QStringLiteral("list.txt"));
    shell_test::writeFile(list, QByteArray("\xEF\xBB\xBF" "Apple\r\nzebra\r\n\r\n"));
    const QString target = m_dir.filePath(QStringLiteral("custom-%1.txt").arg(include));
    const int documents = m_window->editorPage().documents().size();
    auto seen = run(m_window->actions().exportCustom,
                    {[&](QWidget *dialog) {
                       auto *form = qobject_cast<TfrmExportEx *>(dialog);
                       QVERIFY(form);
                       QCOMPARE(form->windowTitle(), QStringLiteral("Export to file"));
                       form->cxgrpReferenceList()->setChecked(true);
                       form->cxbtnedCompareList()->setText(list);
                       (include ? form->cxrbtnInclude() : form->cxrbtnExclude())->setChecked(true);
                       form->findChild<QPushButton *>(QStringLiteral("cxbtnOK"))->click();
                     },
                     save(target), ok(), ok()});
    QCOMPARE(seen->at(2).objectName, QStringLiteral("EntriesNotFound"));
    QCOMPARE(seen->at(2).text, QStringLiteral("Some words are not found\nView them in the editor"));
    QCOMPARE(seen->at(3).text, QStringLiteral("Exported to file: \n") + target);
    QCOMPARE(shell_test::readAll(target), expected);
    const auto docs = m_window->editorPage().documents();
    QCOMPARE(docs.size(), documents + 1);
    QCOMPARE(docs.last()->text(),
             QByteArray("Entries not found:\r\n===============================\r\nzebra\r\n\r\n"));
    // The report is brought to the front, as its message says (it used to wait behind the MDict page).
    QCOMPARE(m_window->ribbon().currentIndex(), int(TfrmMain::EditorPageIndex));
    QCOMPARE(m_window->editorPage().currentDocument(), docs.last());
  }

  // The dialog keeps its values; cancelling it ends the command; a reference list that cannot be
  // read is reported before anything is written.
  void customDialogCancelAndMissingList() {
    QVERIFY(openTab(makeMdx(QStringLiteral("words.mdx"))));
    // The browse button fills the path field from an open question, and empties it when cancelled.
    TfrmExportEx *form = m_window->exports().exportDialog();
    auto *browse = form->findChild<QToolButton *>(QStringLiteral("cxbtnedCompareListButton"));
    QVERIFY(!browse->isEnabled());  // the path belongs to the switched-off frame
    form->cxgrpReferenceList()->setChecked(true);
    const QString list = m_dir.filePath(QStringLiteral("some.txt"));
    shell_test::writeFile(list, "apple\n");
    QStringList filters;
    shell_test::answerDialogs(1, [&](QWidget *files, int) {
      filters = static_cast<QFileDialog *>(files)->nameFilters();
      shell_test::answerFileDialog(files, list);
    });
    browse->click();
    QCOMPARE(filters, QStringList{"Text files (*.txt)"});
    QCOMPARE(form->cxbtnedCompareList()->text(), list);
    shell_test::answerDialogs(1, [&](QWidget *files, int) { shell_test::answerFileDialog(files, QString()); });
    browse->click();
    QCOMPARE(form->cxbtnedCompareList()->text(), QString());

    form->cxgrpReferenceList()->setChecked(false);
    run(m_window->actions().exportCustom, {[](QWidget *dialog) {
          auto *form = qobject_cast<TfrmExportEx *>(dialog);
          QVERIFY(!form->cxgrpReferenceList()->isChecked());
          QVERIFY(form->cxrbtnInclude()->isChecked());
          form->cxgrpReferenceList()->setChecked(true);
          form->cxbtnedCompareList()->setText(QStringLiteral("/no/such/list.txt"));
          form->findChild<QPushButton *>(QStringLiteral("cxbtnCancel"))->click();
        }});
    const QString target = m_dir.filePath(QStringLiteral("never.txt"));
    auto seen = run(m_window->actions().exportCustom, {[](QWidget *dialog) {
                      auto *form = qobject_cast<TfrmExportEx *>(dialog);
                      QVERIFY(form->cxgrpReferenceList()->isChecked());  // kept from the last use
                      QCOMPARE(form->cxbtnedCompareList()->text(), QStringLiteral("/no/such/list.txt"));
                      form->accept();
                    },
                    save(target), ok()});
    QCOMPARE(seen->at(2).objectName, QStringLiteral("ErrorMessage"));
    QVERIFY2(seen->at(2).text.contains(QStringLiteral("/no/such/list.txt")), qPrintable(seen->at(2).text));
    QVERIFY(!QFile::exists(target));
  }

  // On the tab of a resource file, "Current" and "Custom" ask for a folder at once (a folder chooser
  // suggesting the dictionary's name) and write every resource below it.
  void resourcesToAFolder_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Current") << "actDtExport";
    QTest::newRow("Custom") << "actDtExportEx";
  }
  void resourcesToAFolder() {
    QFETCH(QString, action);
    const QString mdd = m_dir.filePath(QStringLiteral("res.mdd"));
    dict_test::makeMdict(mdd, {{"style.css", "b{}"}, {"img\\x.png", "png"}}, lexiscribe::MDictKind::Mdd);
    QVERIFY(openTab(mdd));
    QTemporaryDir out;
    QString initialName;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    auto seen = run(m_window->actions().find(action), {[&](QWidget *dialog) {
                                                           auto *files = qobject_cast<QFileDialog *>(dialog);
                                                           initialName = files->selectedFiles().value(0);
                                                           mode = files->fileMode();
                                                           shell_test::answerFileDialog(dialog, out.path());
                                                         },
                                                         ok()});
    QCOMPARE(seen->at(0).objectName, QStringLiteral("ExportFolderDialog"));
    QCOMPARE(mode, QFileDialog::Directory);
    QVERIFY2(initialName.endsWith(QStringLiteral("/res")), qPrintable(initialName));
    QCOMPARE(seen->at(1).text, QStringLiteral("Exported to path: \n") + out.path() + QLatin1Char('/'));
    QCOMPARE(shell_test::readAll(out.filePath(QStringLiteral("style.css"))), QByteArray("b{}"));
    QCOMPARE(shell_test::readAll(out.filePath(QStringLiteral("img/x.png"))), QByteArray("png"));
  }

  // "Mdx" twice: the progress window ends each with "Exported." and "Done" and its results box
  // collects one line per export.
  void mdxTwice() {
    const QString mdx = makeMdx(QStringLiteral("words.mdx"));
    QStringList targets;
    for (int i = 0; i < 2; ++i) {
      const QString target = m_dir.filePath(QStringLiteral("mdx%1.txt").arg(i));
      targets.append(target);
      auto seen = run(m_window->actions().exportMdx,
                      {[&](QWidget *dialog) {
                         QCOMPARE(static_cast<QFileDialog *>(dialog)->nameFilters(), QStringList{"Mdx files (*.mdx)"});
                         shell_test::answerFileDialog(dialog, mdx);
                       },
                       save(target)});
      TfrmProgress *progress = m_window->exports().progressWindow();
      QTRY_COMPARE_WITH_TIMEOUT(progress->msg()->text(), QStringLiteral("Exported."), 20000);
      QCOMPARE(progress->button()->text(), QStringLiteral("Done"));
      QCOMPARE(progress->pg()->value(), 100);
      QVERIFY(progress->isVisible());
      QCOMPARE(shell_test::readAll(target), entriesOf(m_entries));
    }
    TfrmProgress *progress = m_window->exports().progressWindow();
    QCOMPARE(progress->mmInfo()->toPlainText(),
             QStringLiteral("Exported to file: %1\nExported to file: %2").arg(targets.at(0), targets.at(1)));
    progress->button()->click();
    QVERIFY(!progress->isVisible());
  }

  // "Mdd" writes every resource below the chosen folder; cancelling its folder question shows no
  // progress window.
  void mdd() {
    const QString mdd = m_dir.filePath(QStringLiteral("res.mdd"));
    dict_test::makeMdict(mdd, {{"a.css", "a{}"}, {"snd\\b.mp3", "mp3"}}, lexiscribe::MDictKind::Mdd);
    // The command ends inside trigger() once its folder question is cancelled.
    run(m_window->actions().exportMdd, {[&](QWidget *dialog) { shell_test::answerFileDialog(dialog, mdd); },
                                        [](QWidget *dialog) { shell_test::answerFileDialog(dialog, QString()); }});
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_window->exports().progressWindow()->isVisible());

    QTemporaryDir out;
    run(m_window->actions().exportMdd,
        {[&](QWidget *dialog) { shell_test::answerFileDialog(dialog, mdd); },
         [&](QWidget *dialog) { shell_test::answerFileDialog(dialog, out.path()); }});
    TfrmProgress *progress = m_window->exports().progressWindow();
    QTRY_COMPARE_WITH_TIMEOUT(progress->msg()->text(), QStringLiteral("Exported."), 20000);
    QCOMPARE(progress->mmInfo()->toPlainText(), QStringLiteral("Exported to path: ") + out.path() + QLatin1Char('/'));
    QCOMPARE(shell_test::readAll(out.filePath(QStringLiteral("snd/b.mp3"))), QByteArray("mp3"));
  }

  // "Mdd" into new nested folders typed in the folder question: they are made (the question refused
  // them with "Directory not found"). A failed "Mdd" ends the progress window with "Exporting
  // failed.", "Close" and a line naming the failure (it stayed at 100 % with Cancel and no line).
  void mddIntoNewNestedFoldersAndAFailure() {
    const QString mdd = m_dir.filePath(QStringLiteral("nested.mdd"));
    dict_test::makeMdict(mdd, {{"a.css", "a{}"}, {"img\\x.png", "png"}}, lexiscribe::MDictKind::Mdd);
    QTemporaryDir out;
    const QString nested = out.filePath(QStringLiteral("new/sub"));
    // The folder's whole path is typed into the question's name box, as a person does.
    run(m_window->actions().exportMdd,
        {[&](QWidget *dialog) { shell_test::answerFileDialog(dialog, mdd); },
         [&](QWidget *dialog) { shell_test::typeIntoFileDialog(dialog, nested); }});
    TfrmProgress *progress = m_window->exports().progressWindow();
    QTRY_COMPARE_WITH_TIMEOUT(progress->mmInfo()->toPlainText(), QStringLiteral("Exported to path: ") + nested + QLatin1Char('/'), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(progress->msg()->text(), QStringLiteral("Exported."), 20000);
    QCOMPARE(shell_test::readAll(nested + QStringLiteral("/img/x.png")), QByteArray("png"));

    // A file where the export needs a folder: writing fails.
    QTemporaryDir blocked;
    shell_test::writeFile(blocked.filePath(QStringLiteral("img")), "a file, not a folder");
    auto seen = run(m_window->actions().exportMdd,
                    {[&](QWidget *dialog) { shell_test::answerFileDialog(dialog, mdd); },
                     [&](QWidget *dialog) { shell_test::answerFileDialog(dialog, blocked.path()); }, ok()});
    QTRY_COMPARE_WITH_TIMEOUT(progress->msg()->text(), QStringLiteral("Exporting failed."), 20000);
    QCOMPARE(seen->at(2).objectName, QStringLiteral("ErrorMessage"));
    QCOMPARE(progress->button()->text(), QStringLiteral("Close"));
    QCOMPARE(progress->pg()->value(), 0);
    const QString lines = progress->mmInfo()->toPlainText();
    QVERIFY2(lines.contains(QStringLiteral("Failed: ")) && lines.contains(QStringLiteral("img")), qPrintable(lines));
    progress->button()->click();
    QVERIFY(!progress->isVisible());
  }

  // "Mdd" into a folder the user names: the folder is made and the resources go there (they went into
  // its parent, silently replacing a file there). Into a folder that already holds some of the files,
  // one question names the folder and the count: No keeps them and writes the rest, Cancel writes
  // nothing, Yes replaces them.
  void mddIntoANamedFolderAsksBeforeReplacing() {
    const QString mdd = m_dir.filePath(QStringLiteral("res.mdd"));
    dict_test::makeMdict(mdd, {{"a.css", "a{}"}, {"mdict.gif", "new gif"}, {"snd\\b.mp3", "mp3"}},
                         lexiscribe::MDictKind::Mdd);
    QTemporaryDir out;
    shell_test::writeFile(out.filePath(QStringLiteral("mdict.gif")), "mine");
    const QString named = out.filePath(QStringLiteral("named"));
    TfrmProgress *progress = m_window->exports().progressWindow();
    std::shared_ptr<QList<SeenDialog>> seen;
    auto exportInto = [&](const QString &answer) {
      QSignalSpy finished(&m_window->exports(), &lexiscribe::app::ExportCommands::exportFinished);
      QList<std::function<void(QWidget *)>> answers{
          [&](QWidget *dialog) { shell_test::answerFileDialog(dialog, mdd); },
          [&](QWidget *dialog) {
            QCOMPARE(static_cast<QFileDialog *>(dialog)->fileMode(), QFileDialog::Directory);
            shell_test::answerFileDialog(dialog, named);
          }};
      if (!answer.isEmpty()) answers.append([answer](QWidget *dialog) { shell_test::clickButton(dialog, answer); });
      seen = run(m_window->actions().exportMdd, answers);
      if (finished.isEmpty()) finished.wait(20000);
      QTRY_VERIFY_WITH_TIMEOUT(!progress->job().isRunning(), 20000);
    };

    exportInto(QString());
    QCOMPARE(seen->size(), 2);  // no question: nothing was there
    QTRY_COMPARE(progress->msg()->text(), QStringLiteral("Exported."));
    QCOMPARE(shell_test::readAll(named + QStringLiteral("/mdict.gif")), QByteArray("new gif"));
    QCOMPARE(shell_test::readAll(named + QStringLiteral("/snd/b.mp3")), QByteArray("mp3"));
    QCOMPARE(shell_test::readAll(out.filePath(QStringLiteral("mdict.gif"))), QByteArray("mine"));

    shell_test::writeFile(named + QStringLiteral("/mdict.gif"), "edited");
    QVERIFY(QFile::remove(named + QStringLiteral("/a.css")));
    exportInto(QStringLiteral("No"));
    QCOMPARE(seen->at(2).objectName, QStringLiteral("ReplaceExistingQuestion"));
    QCOMPARE(seen->at(2).text, QStringLiteral("2 files that this export writes already exist in %1.").arg(named));
    QCOMPARE(seen->at(2).buttons, (QStringList{"Yes", "No", "Cancel"}));
    QCOMPARE(shell_test::readAll(named + QStringLiteral("/mdict.gif")), QByteArray("edited"));
    QCOMPARE(shell_test::readAll(named + QStringLiteral("/a.css")), QByteArray("a{}"));

    QVERIFY(QFile::remove(named + QStringLiteral("/a.css")));
    exportInto(QStringLiteral("Cancel"));
    QVERIFY(!QFile::exists(named + QStringLiteral("/a.css")));
    QCOMPARE(shell_test::readAll(named + QStringLiteral("/mdict.gif")), QByteArray("edited"));

    exportInto(QStringLiteral("Yes"));
    QCOMPARE(shell_test::readAll(named + QStringLiteral("/mdict.gif")), QByteArray("new gif"));
    QCOMPARE(shell_test::readAll(named + QStringLiteral("/a.css")), QByteArray("a{}"));
    QCOMPARE(shell_test::readAll(out.filePath(QStringLiteral("mdict.gif"))), QByteArray("mine"));
  }

  // A save that failed in a pseudo-filesystem folder is not where the next save question starts (the
  // window hung there for good); a folder where a save succeeded is.
  void saveQuestionsStartWhereASaveSucceeded() {
    QVERIFY(openTab(makeMdx(QStringLiteral("words.mdx"))));
    auto seen = run(m_window->actions().exportCurrent, {save(QStringLiteral("/sys/kernel/words.txt")), ok()});
    QCOMPARE(seen->at(1).objectName, QStringLiteral("ErrorMessage"));
    QString start;
    const auto where = [&start](QWidget *dialog) {
      start = static_cast<QFileDialog *>(dialog)->directory().absolutePath();
      shell_test::answerFileDialog(dialog, QString());
    };
    run(m_window->actions().exportCurrent, {where});
    QVERIFY2(!lexiscribe::app::isPseudoFileSystemPath(start), qPrintable(start));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("good")));
    const QString good = m_dir.filePath(QStringLiteral("good/words.txt"));
    run(m_window->actions().exportCurrent, {save(good), ok()});
    run(m_window->actions().exportHeadwords, {where});
    QCOMPARE(start, QFileInfo(good).absolutePath());

    const std::pair<const char *, bool> paths[] = {{"/proc", true},       {"/proc/self/fd", true}, {"/sys/kernel", true},
                                                   {"/dev/null", true},   {"/devices", false},     {"/tmp", false},
                                                   {"/home/proc", false}, {"", false}};
    for (const auto &[path, pseudo] : paths)
      QVERIFY2(lexiscribe::app::isPseudoFileSystemPath(QString::fromLatin1(path)) == pseudo, path);
  }

  // While the tab's job runs, the commands that need its dictionary are disabled and their tips say
  // why (they used to ask for a file and then do nothing); "Mdx" and "Mdd" wait likewise for the
  // progress window's work. Without a tab the tab's commands say what to do first.
  void commandsWaitForRunningWork() {
    const QString path = m_dir.filePath(QStringLiteral("long.mdx"));
    dict_test::Entries entries;
    for (int i = 0; i < 2000; ++i) entries.emplace_back("word" + std::to_string(i), "<p>entry</p>");
    dict_test::makeMdict(path, entries);
    TDict *dict = openTab(path);
    QVERIFY(dict);
    lexiscribe::app::MainActions &a = m_window->actions();
    const QList<QAction *> tabCommands{a.exportCurrent, a.exportCustom, a.exportHeadwords};
    for (QAction *action : tabCommands) QVERIFY(action->isEnabled());
    std::atomic<bool> reached{false}, proceed{false}, first{true};
    auto hold = [&](int) {
      if (!first.exchange(false)) return;
      reached = true;
      while (!proceed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    dict->job().setWorkerProgressHook(hold);
    QPointer<TDict> view(dict);  // the tab is closed at the end
    const auto letGo = qScopeGuard([&] {
      proceed = true;
      if (!view) return;
      dict_test::waitIdle(view);
      view->job().setWorkerProgressHook({});
    });
    QSignalSpy finished(&m_window->exports(), &lexiscribe::app::ExportCommands::exportFinished);
    const QString held = m_dir.filePath(QStringLiteral("held.txt"));
    shell_test::answerDialogs(2, [&held](QWidget *dialog, int n) {
      if (n == 0)
        answerSave(dialog, held);
      else
        static_cast<QDialog *>(dialog)->accept();  // "Done", once the export has been let go
    });
    a.exportCurrent->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(reached.load(), 20000);
    for (QAction *action : tabCommands) {
      QTRY_VERIFY(!action->isEnabled());
      QVERIFY2(action->toolTip().contains(QStringLiteral("Wait until the work of this tab has ended")),
               qPrintable(action->toolTip()));
    }
    QVERIFY(!m_window->findChild<QToolButton *>(QStringLiteral("dxBtnDtExport"))->isEnabled());
    QVERIFY(a.exportMdx->isEnabled());
    proceed = true;
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    for (QAction *action : tabCommands) {
      QTRY_VERIFY(action->isEnabled());
      QVERIFY(!action->toolTip().contains(QStringLiteral("Wait")));
    }

    TfrmProgress *progress = m_window->exports().progressWindow();
    reached = false;
    proceed = false;
    first = true;
    progress->job().setWorkerProgressHook(hold);
    const auto letProgressGo = qScopeGuard([&] {
      proceed = true;
      QTRY_VERIFY_WITH_TIMEOUT(!progress->job().isRunning(), 20000);
      progress->job().setWorkerProgressHook({});
    });
    run(a.exportMdx, {[&](QWidget *dialog) { shell_test::answerFileDialog(dialog, path); },
                      save(m_dir.filePath(QStringLiteral("mdx.txt")))});
    QTRY_VERIFY_WITH_TIMEOUT(reached.load(), 20000);
    for (QAction *action : {a.exportMdx, a.exportMdd}) {
      QTRY_VERIFY(!action->isEnabled());
      QVERIFY2(action->toolTip().contains(QStringLiteral("progress window")), qPrintable(action->toolTip()));
    }
    QVERIFY(a.exportCurrent->isEnabled());
    proceed = true;
    QTRY_VERIFY_WITH_TIMEOUT(a.exportMdx->isEnabled(), 20000);

    m_window->dictionaries().closeTab(0);
    for (QAction *action : tabCommands) {
      QVERIFY(!action->isEnabled());
      QVERIFY(action->toolTip().contains(QStringLiteral("Open a dictionary first")));
    }
  }

  // The save questions suggest the dictionary's name with the export's extension.
  void exportsSuggestTheDictionarysName_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("Current") << "actDtExport" << "words.mdx" << "words.txt";
    QTest::newRow("Custom") << "actDtExportEx" << "words.mdx" << "words.txt";
    QTest::newRow("Headwords") << "actDtExportHeadwords" << "words.mdx" << "words-headwords.txt";
    QTest::newRow("Current of a source text") << "actDtExport" << "source.txt" << "source-export.txt";
  }
  void exportsSuggestTheDictionarysName() {
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QString, suggested);
    const QString path = m_dir.filePath(file);
    if (file.endsWith(QLatin1String(".txt")))
      dict_test::makeSourceText(path, m_entries);
    else
      dict_test::makeMdict(path, m_entries);
    QVERIFY(openTab(path));
    QString name;
    QList<std::function<void(QWidget *)>> answers;
    if (action == QLatin1String("actDtExportEx")) answers.append(ok());
    answers.append([&name](QWidget *dialog) {
      name = QFileInfo(static_cast<QFileDialog *>(dialog)->selectedFiles().value(0)).fileName();
      shell_test::answerFileDialog(dialog, QString());
    });
    run(m_window->actions().find(action), answers);
    QCOMPARE(name, suggested);
  }

  // "&Cancel" beside the tab's progress bar stops a running export: the output file keeps its
  // previous contents and nothing half-written is left beside it.
  void cancelRunningExport() {
    const QString path = m_dir.filePath(QStringLiteral("long.mdx"));
    dict_test::Entries entries;
    for (int i = 0; i < 2000; ++i) entries.emplace_back("word" + std::to_string(i), "<p>entry</p>");
    dict_test::makeMdict(path, entries);
    TDict *dict = openTab(path);
    QVERIFY(dict);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("long.txt"));
    shell_test::writeFile(target, "previous");
    // The worker stands still at its first progress report until the button has been pressed.
    std::atomic<bool> reached{false}, proceed{false}, first{true};
    dict->job().setWorkerProgressHook([&](int) {
      if (!first.exchange(false)) return;
      reached = true;
      while (!proceed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Whatever happens below, the worker is let go before the window (and its join) goes.
    const auto letGo = qScopeGuard([&] {
      proceed = true;
      dict_test::waitIdle(dict);
      dict->job().setWorkerProgressHook({});
    });
    QSignalSpy finished(&m_window->exports(), &lexiscribe::app::ExportCommands::exportFinished);
    // The file exists: the dialog is confirmed past its replace question, which a person answers
    // with Yes (a nested question cannot be answered from inside the answer to the dialog).
    run(m_window->actions().exportCurrent, {[&](QWidget *dialog) {
          auto *files = qobject_cast<QFileDialog *>(dialog);
          files->selectFile(target);
          static_cast<QDialog *>(files)->done(QDialog::Accepted);
        }});
    QTRY_VERIFY_WITH_TIMEOUT(reached.load(), 20000);
    auto *cancel = dict->findChild<QToolButton *>(QStringLiteral("btnCancelJob"));
    QVERIFY(cancel && cancel->isVisible());
    cancel->click();
    proceed = true;
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(dict->job().outcome(), lexiscribe::app::Job::Outcome::Cancelled);
    dict->job().setWorkerProgressHook({});
    QCOMPARE(shell_test::readAll(target), QByteArray("previous"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"long.txt"});
    QVERIFY(!dict->progressBar()->isVisible());
  }

  // Closing the progress window during "Mdx" stops it: no output, no result line.
  void cancelMdxByClosingTheProgressWindow() {
    const QString path = m_dir.filePath(QStringLiteral("long.mdx"));
    dict_test::Entries entries;
    for (int i = 0; i < 2000; ++i) entries.emplace_back("word" + std::to_string(i), "<p>entry</p>");
    dict_test::makeMdict(path, entries);
    const QString target = m_dir.filePath(QStringLiteral("never.txt"));
    TfrmProgress *progress = m_window->exports().progressWindow();
    std::atomic<bool> reached{false}, proceed{false}, first{true};
    progress->job().setWorkerProgressHook([&](int) {
      if (!first.exchange(false)) return;
      reached = true;
      while (!proceed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const auto letGo = qScopeGuard([&] {
      proceed = true;
      QTRY_VERIFY_WITH_TIMEOUT(!progress->job().isRunning(), 20000);
      progress->job().setWorkerProgressHook({});
    });
    run(m_window->actions().exportMdx, {[&](QWidget *dialog) { shell_test::answerFileDialog(dialog, path); }, save(target)});
    QTRY_VERIFY_WITH_TIMEOUT(reached.load(), 20000);
    QCOMPARE(progress->button()->text(), QStringLiteral("&Cancel"));
    progress->button()->click();
    QVERIFY(progress->cancelFlag());
    proceed = true;
    QTRY_VERIFY_WITH_TIMEOUT(!progress->job().isRunning(), 20000);
    progress->job().setWorkerProgressHook({});
    QCOMPARE(progress->job().outcome(), lexiscribe::app::Job::Outcome::Cancelled);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(progress->mmInfo()->toPlainText(), QString());
  }
};

DICT_TEST_MAIN(WorkspaceExportTest)
#include "workspace_export_test.moc"
