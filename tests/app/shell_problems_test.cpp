// Making a dictionary in the window: F7 checks the current text into the Problems panel, a row (or
// F8 / Shift+F8) selects its spot even after edits, a check can be cancelled; Build stops at errors,
// asks once about warnings, and writes the same bytes as the command line's pack with the settings
// it remembers for the text.

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <Qsci/qsciscintilla.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "shell_test_support.h"

#include "base/session_state.h"
#include "editor/editor_frame.h"
#include "editor/gutter.h"
#include "editor/problems_panel.h"
#include "shell/build_dialog.h"
#include "shell/editor_page.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell/ribbon.h"
#include "shell/source_tools.h"

using namespace lexiscribe;
using namespace lexiscribe::app;
using Sci = QsciScintillaBase;

namespace {

// Two errors and a warning: a blank line between entries (line 4), a redirect to no headword (line 6,
// column 9) and a headword with a trailing blank (line 8, column 6).
const QByteArray kFaulty = "alpha\n<p>Alpha</p>\n</>\n\nbeta\n@@@LINK=nowhere\n</>\ngamma \n<b>text</b>\n</>\n";
// The same without the errors: the warning alone.
const QByteArray kWarnOnly = "alpha\n<p>Alpha</p>\n</>\nbeta\n@@@LINK=alpha\n</>\ngamma \n<b>text</b>\n</>\n";

QString selectedText(QsciScintilla *view) { return view->selectedText(); }

int selectionLine(QsciScintilla *view) {
  return static_cast<int>(view->SendScintilla(Sci::SCI_LINEFROMPOSITION, view->SendScintilla(Sci::SCI_GETSELECTIONSTART)));
}

// Answers the message box named name with the given button.
void answerBox(QWidget *dialog, const char *name, QMessageBox::StandardButton button) {
  auto *box = qobject_cast<QMessageBox *>(dialog);
  if (!box || box->objectName() != QLatin1String(name) || !box->button(button)) {
    qWarning("unexpected dialog %s", qPrintable(dialog->objectName()));
    static_cast<QDialog *>(dialog)->reject();
    return;
  }
  box->button(button)->click();
}

}  // namespace

class ShellProblemsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<SessionState> m_session;
  std::unique_ptr<TfrmMain> m_window;

  TProblemsPanel &panel() { return m_window->problemsPanel(); }
  QString path(const QString &name) { return m_dir.filePath(name); }
  TEditorFrame *open(const QString &name, const QByteArray &text) {
    shell_test::writeFile(path(name), text);
    return m_window->editorPage().OpenDocument(path(name));
  }
  bool waitIdle() {
    return QTest::qWaitFor([this] { return !panel().isBusy(); }, 60000);
  }
  QStringList rows() {
    QStringList list;
    for (int row = 0; row < panel().rowCount(); ++row) {
      const TProblem *p = panel().problemAt(row);
      list.append(QStringLiteral("%1:%2 %3").arg(p->line).arg(p->column).arg(QString::fromLatin1(CheckCodeName(p->code).data())));
    }
    return list;
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
  }
  void init() {
    QFile::remove(path(QStringLiteral("session.ini")));
    m_session = std::make_shared<SessionState>(path(QStringLiteral("session.ini")));
    m_window = std::make_unique<TfrmMain>();
    m_window->setSessionState(m_session);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
  }
  void cleanup() {
    for (TEditorFrame *doc : m_window->editorPage().documents()) doc->setModified(false);
    m_window.reset();
  }

  // F7 lists the findings of the text as it is in the editor (unsaved), in line order, with marks in
  // the margin; a row selects its spot, also after an edit above it moved the text; F8 and Shift+F8
  // go round the rows; the filter keeps one severity.
  void checkListsMarksAndJumps() {
    TEditorFrame *doc = open(QStringLiteral("faulty.txt"), "alpha\n</>\n");
    QsciScintilla *view = doc->lowerView();
    // The file on disk is clean; the text in the editor is what is checked.
    doc->setText(kFaulty);
    doc->setModified(true);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F7);
    QVERIFY(waitIdle());
    QVERIFY(panel().isVisible());
    QCOMPARE(rows(), QStringList({QStringLiteral("4:1 blank-line"), QStringLiteral("6:9 broken-redirect"),
                                  QStringLiteral("8:6 headword-space")}));
    QVERIFY(view->markersAtLine(3) & (1u << gutter::problemMarker(0)));
    QVERIFY(view->markersAtLine(7) & (1u << gutter::problemMarker(1)));
    QVERIFY(!(view->markersAtLine(0) & (7u << gutter::kProblemMarker)));

    // Enter on a row: the redirect's target is selected.
    panel().list()->setFocus();
    panel().list()->setCurrentIndex(panel().list()->model()->index(1, 0));
    QTest::keyClick(panel().list(), Qt::Key_Return);
    QCOMPARE(selectionLine(view), 5);
    QCOMPARE(selectedText(view), QStringLiteral("nowhere"));
    QVERIFY(view->hasFocus());

    // Two lines typed at the top: the mark moved with its text.
    view->SendScintilla(Sci::SCI_GOTOPOS, 0L);
    view->SendScintilla(Sci::SCI_ADDTEXT, 4L, "x\ny\n");
    QTest::keyClick(view, Qt::Key_F8);
    QCOMPARE(panel().currentRow(), 2);
    QCOMPARE(selectionLine(view), 9);
    QCOMPARE(selectedText(view), QStringLiteral(" "));
    QTest::keyClick(view, Qt::Key_F8);  // round to the first
    QCOMPARE(panel().currentRow(), 0);
    QCOMPARE(selectionLine(view), 5);
    QTest::keyClick(view, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(panel().currentRow(), 2);
    QTest::keyClick(view, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(panel().currentRow(), 1);
    QCOMPARE(selectedText(view), QStringLiteral("nowhere"));

    panel().filter()->setCurrentIndex(2);  // warnings
    QCOMPARE(rows(), QStringList({QStringLiteral("8:6 headword-space")}));
    panel().filter()->setCurrentIndex(0);

    // A fresh check of a clean text replaces the list and the marks.
    doc->setText("alpha\n</>\n");
    QTest::keyClick(view, Qt::Key_F7);
    QVERIFY(waitIdle());
    QCOMPARE(rows(), QStringList());
    QVERIFY(!(view->markersAtLine(0) & (7u << gutter::kProblemMarker)));
  }

  // "&Cancel" stops a long check: the window answered meanwhile, and the list is not replaced.
  void cancelCheck() {
    TEditorFrame *doc = m_window->editorPage().NewDocument();
    QByteArray big;
    for (int i = 0; i < 200000; ++i) big += "word" + QByteArray::number(i) + "\n<p>some text of the entry</p>\n</>\n";
    doc->setText(big);
    std::atomic<bool> held{false}, release{false};
    panel().job().setWorkerProgressHook([&](int) {
      held = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    m_window->actions().check->trigger();
    QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 30000));
    QVERIFY(panel().cancelButton()->isVisible());
    QVERIFY(panel().bar()->isVisible());
    QTest::mouseClick(panel().cancelButton(), Qt::LeftButton);
    release = true;
    QVERIFY(waitIdle());
    panel().job().setWorkerProgressHook({});
    QCOMPARE(panel().job().outcome(), Job::Outcome::Cancelled);
    QVERIFY(!panel().cancelButton()->isVisible());
    QCOMPARE(panel().rowCount(), 0);
  }

  // Build of a text with errors stops after the check: nothing is written, the panel lists them.
  void buildStopsAtErrors() {
    TEditorFrame *doc = open(QStringLiteral("stops.txt"), kFaulty);
    Q_UNUSED(doc);
    TBuildSettings settings = TSourceTools::defaultSettings(path(QStringLiteral("stops.txt")), QStringLiteral("UTF-8"));
    m_window->sourceTools().rememberSettings(path(QStringLiteral("stops.txt")), settings);
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(1, [](QWidget *dialog, int) { answerBox(dialog, "buildStopped", QMessageBox::Ok); }, seen);
    m_window->actions().build->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !seen->isEmpty(); }, 60000));
    QCOMPARE(seen->value(0).objectName, QStringLiteral("buildStopped"));
    QVERIFY(seen->value(0).text.contains(QLatin1String("2 error")));
    QCOMPARE(panel().rowCount(), 3);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("stops.mdx"))));
  }

  // The first Build asks for the settings; a text with a warning is built once the user agrees; the
  // .mdx and the .mdd are the bytes pack writes with the same options; the settings are kept in the
  // session file, and the next Build uses them without asking.
  void buildMatchesPackAndRemembers() {
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("res/img")));
    shell_test::writeFile(path(QStringLiteral("res/img/a.png")), "PNG bytes");
    shell_test::writeFile(path(QStringLiteral("res/style.css")), "p { color: red }");
    shell_test::writeFile(path(QStringLiteral("style.txt")), "<b>\n</b>\n");
    TEditorFrame *doc = open(QStringLiteral("clean.txt"), kWarnOnly);
    // Unsaved changes are saved first, after asking.
    doc->lowerView()->append(QStringLiteral("delta\n<i>four</i>\n</>\n"));
    QVERIFY(doc->isModified());
    const QString out = path(QStringLiteral("out/Clean.mdx"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(
        4,
        [this, out](QWidget *dialog, int n) {
          switch (n) {
            case 0: answerBox(dialog, "saveBeforeBuild", QMessageBox::Yes); break;
            case 1: {
              QCOMPARE(dialog->objectName(), QStringLiteral("frmBuild"));
              auto *build = static_cast<TfrmBuild *>(dialog);
              QCOMPARE(build->output()->text(), path(QStringLiteral("clean.mdx")));
              build->output()->setText(out);
              build->title()->setText(QStringLiteral("Clean words"));
              dialog->findChild<QLineEdit *>(QStringLiteral("edDescription"))->setText(QStringLiteral("A test"));
              dialog->findChild<QLineEdit *>(QStringLiteral("edStyleSheet"))->setText(path(QStringLiteral("style.txt")));
              build->resourceFolder()->setText(path(QStringLiteral("res")));
              dialog->findChild<QAbstractButton *>(QStringLiteral("chkEncryptKeyInfo"))->setChecked(true);
              dialog->findChild<QAbstractButton *>(QStringLiteral("btnBuild"))->click();
              break;
            }
            case 2: answerBox(dialog, "buildWarnings", QMessageBox::Yes); break;
            default: answerBox(dialog, "buildDone", QMessageBox::No); break;
          }
        },
        seen);
    m_window->actions().build->trigger();
    QVERIFY(QTest::qWaitFor([&] { return seen->size() == 4; }, 120000));
    QCOMPARE(seen->at(3).objectName, QStringLiteral("buildDone"));
    QVERIFY2(seen->at(3).text.contains(QLatin1String("4 entries")), qPrintable(seen->at(3).text));
    QVERIFY(!doc->isModified());
    QVERIFY(shell_test::readAll(path(QStringLiteral("clean.txt"))).endsWith("delta\n<i>four</i>\n</>\n"));

    QProcess cli;
    for (const QStringList &args :
         {QStringList{QStringLiteral("pack"), path(QStringLiteral("clean.txt")), QStringLiteral("-o"),
                      path(QStringLiteral("cli.mdx")), QStringLiteral("--title"), QStringLiteral("Clean words"),
                      QStringLiteral("--description"), QStringLiteral("A test"), QStringLiteral("--stylesheet"),
                      path(QStringLiteral("style.txt")), QStringLiteral("--encrypt-key-info")},
          QStringList{QStringLiteral("pack"), path(QStringLiteral("res")), QStringLiteral("-o"), path(QStringLiteral("cli.mdd")),
                      QStringLiteral("--title"), QStringLiteral("Clean words"), QStringLiteral("--encrypt-key-info")}}) {
      cli.start(QStringLiteral(LEXISCRIBE_CLI_BINARY), args);
      QVERIFY(cli.waitForFinished(60000));
      QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    }
    QCOMPARE(shell_test::readAll(out), shell_test::readAll(path(QStringLiteral("cli.mdx"))));
    QCOMPARE(shell_test::readAll(path(QStringLiteral("out/Clean.mdd"))), shell_test::readAll(path(QStringLiteral("cli.mdd"))));

    // Remembered in the session file.
    bool found = false;
    {
      QSettings ini(path(QStringLiteral("session.ini")), QSettings::IniFormat);
      for (const QString &key : ini.allKeys())
        if (key.endsWith(QLatin1String("/Output")) && ini.value(key).toString() == out) found = true;
    }
    QVERIFY(found);

    // Build again: no settings dialog, only the question about the warning; cancelled while it
    // packs, the earlier .mdx stays as it was.
    const QByteArray before = shell_test::readAll(out);
    std::atomic<bool> held{false}, release{false};
    seen->clear();
    shell_test::answerDialogs(
        1,
        [&](QWidget *dialog, int) {
          panel().job().setWorkerProgressHook([&](int) {
            held = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          });
          answerBox(dialog, "buildWarnings", QMessageBox::Yes);
        },
        seen);
    m_window->actions().build->trigger();
    QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 60000));
    QCOMPARE(seen->size(), 1);
    QTest::mouseClick(panel().cancelButton(), Qt::LeftButton);
    release = true;
    QVERIFY(waitIdle());
    panel().job().setWorkerProgressHook({});
    QCOMPARE(panel().job().outcome(), Job::Outcome::Cancelled);
    QCOMPARE(shell_test::readAll(out), before);

    // A new window with the same session file finds the settings.
    m_window.reset();
    auto session = std::make_shared<SessionState>(path(QStringLiteral("session.ini")));
    m_window = std::make_unique<TfrmMain>();
    m_window->setSessionState(session);
    TBuildSettings kept;
    QVERIFY(m_window->sourceTools().settingsFor(path(QStringLiteral("clean.txt")), kept));
    QCOMPARE(kept.output, out);
    QCOMPARE(kept.title, QStringLiteral("Clean words"));
    QVERIFY(kept.encryptKeyInfo);
    QCOMPARE(kept.resourceFolder, path(QStringLiteral("res")));
  }
};

QTEST_MAIN(ShellProblemsTest)
#include "shell_problems_test.moc"
