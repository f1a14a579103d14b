// The MDict page: dictionary tabs opened by the "Open" command, by name, by a drop and by a later
// start; the same path activating its tab; captions and view names; companion style sheets in the
// page folder; closing tabs; the combine wizard's hooks.

#include <QAction>
#include <QMimeData>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "browser/dict.h"
#include "browser_dict_test_support.h"
#include "pages/entry_page.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell/ribbon.h"
#include "shell_test_support.h"
#include "workspace/dictionary_workspace.h"

using lexiscribe::app::DictionaryWorkspace;
using lexiscribe::app::TDict;
using lexiscribe::app::TfrmMain;

class WorkspaceTabsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<TfrmMain> m_window;

  DictionaryWorkspace &tabs() { return m_window->dictionaries(); }

  QString makeDict(const QString &name) {
    const QString path = m_dir.filePath(name);
    dict_test::makeMdict(path, {{"apple", "<p>apple</p>"}, {"pear", "<p>pear</p>"}});
    return path;
  }

  static QString pageFolder() { return QString::fromStdString(lexiscribe::PageDir().string()); }

private Q_SLOTS:
  void init() {
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void cleanup() { m_window.reset(); }

  // A second open of the same path activates its tab and adds none; tabs are captioned with three
  // spaces around the file's name without extension; views are named FDict1, FDict2, ... and numbers
  // are never reused, even after a tab was closed.
  void sameDictionaryTwiceAndNames() {
    const QString a = makeDict(QStringLiteral("alpha.mdx"));
    const QString b = makeDict(QStringLiteral("beta.mdx"));
    QVERIFY(tabs().OpenDictionaryTab(a));
    QVERIFY(tabs().OpenDictionaryTab(b));
    QCOMPARE(tabs().tabs()->currentIndex(), 1);
    QVERIFY(!tabs().OpenDictionaryTab(a));
    QCOMPARE(tabs().tabs()->count(), 2);
    QCOMPARE(tabs().tabs()->currentIndex(), 0);
    QCOMPARE(tabs().tabs()->tabText(0), QStringLiteral("   alpha   "));
    QCOMPARE(tabs().tabs()->tabText(1), QStringLiteral("   beta   "));
    QCOMPARE(tabs().dicts().at(0)->objectName(), QStringLiteral("FDict1"));
    QCOMPARE(tabs().dicts().at(1)->objectName(), QStringLiteral("FDict2"));
    for (TDict *dict : tabs().dicts()) QVERIFY(dict_test::waitOpened(dict));
    // The same file under another spelling of its path is another tab.
    QVERIFY(tabs().OpenDictionaryTab(m_dir.path() + QStringLiteral("/./alpha.mdx")));
    QCOMPARE(tabs().tabs()->count(), 3);
    tabs().closeTab(0);
    QVERIFY(tabs().OpenDictionaryTab(a));
    QCOMPARE(tabs().dicts().last()->objectName(), QStringLiteral("FDict4"));
    for (TDict *dict : tabs().dicts()) QVERIFY(dict_test::waitIdle(dict));
  }

  // Two tabs of files with the same name show their folders, so they can be told apart; when one
  // goes, the other is captioned by its name alone again.
  void tabsOfTheSameNameShowTheirFolders() {
    QDir(m_dir.path()).mkpath(QStringLiteral("one"));
    QDir(m_dir.path()).mkpath(QStringLiteral("two"));
    const QString first = makeDict(QStringLiteral("one/words.mdx"));
    const QString second = makeDict(QStringLiteral("two/words.mdx"));
    QVERIFY(tabs().OpenDictionaryTab(first));
    QCOMPARE(tabs().tabs()->tabText(0), QStringLiteral("   words   "));
    QVERIFY(tabs().OpenDictionaryTab(second));
    QCOMPARE(tabs().tabs()->tabText(0), QStringLiteral("   words \u2014 %1   ").arg(m_dir.filePath(QStringLiteral("one"))));
    QCOMPARE(tabs().tabs()->tabText(1), QStringLiteral("   words \u2014 %1   ").arg(m_dir.filePath(QStringLiteral("two"))));
    for (TDict *dict : tabs().dicts()) QVERIFY(dict_test::waitIdle(dict));
    tabs().closeTab(0);
    QCOMPARE(tabs().tabs()->tabText(0), QStringLiteral("   words   "));
  }

  // The "Open" button asks for a file with the three kinds and opens it; a cancelled question opens
  // nothing.
  void openCommand() {
    const QString path = makeDict(QStringLiteral("words.mdx"));
    QAction *open = m_window->actions().dictOpen;
    QVERIFY(open->isEnabled());
    QStringList filters;
    shell_test::answerDialogs(1, [&](QWidget *dialog, int) {
      filters = static_cast<QFileDialog *>(dialog)->nameFilters();
      shell_test::answerFileDialog(dialog, QString());
    });
    open->trigger();
    QCOMPARE(tabs().tabs()->count(), 0);
    QCOMPARE(filters, (QStringList{"Mdx Mdd Txt files (*.mdx *.mdd *.txt)", "Mdx files (*.mdx)",
                                    "Mdd files (*.mdd)", "Txt files (*.txt)"}));
    shell_test::answerDialogs(1, [&](QWidget *dialog, int) { shell_test::answerFileDialog(dialog, path); });
    open->trigger();
    QCOMPARE(tabs().tabs()->count(), 1);
    QVERIFY(dict_test::waitOpened(tabs().currentDict()));
    QCOMPARE(tabs().currentDict()->fileName(), path);
    QCOMPARE(dict_test::rows(tabs().currentDict()), (QStringList{"apple", "pear"}));
  }

  // The style sheets of the companion resource file go into the page folder, and nothing else of
  // it; for an .mdd its own style sheets; for a source text those of the .mdd beside it.
  void companionStyleSheets_data() {
    QTest::addColumn<QString>("opened");
    QTest::newRow("entries") << "a.mdx";
    QTest::newRow("resources") << "a.mdd";
    QTest::newRow("source text") << "a.txt";
  }
  void companionStyleSheets() {
    QFETCH(QString, opened);
    QTemporaryDir dir;
    dict_test::makeMdict(dir.filePath(QStringLiteral("a.mdd")),
                         {{"style.css", "body{color:red}"}, {"img\\x.png", "png"}, {"SHEET.CSS", "p{}"},
                          {"style.css.bak", "old"}},
                         lexiscribe::MDictKind::Mdd);
    dict_test::makeMdict(dir.filePath(QStringLiteral("a.mdx")), {{"apple", "<p>apple</p>"}});
    dict_test::makeSourceText(dir.filePath(QStringLiteral("a.txt")), {{"apple", "<p>apple</p>"}});
    QDir(pageFolder()).removeRecursively();
    QSignalSpy opened_(&tabs(), &DictionaryWorkspace::dictionaryOpened);
    tabs().OpenDictionaryTab(dir.filePath(opened));
    QVERIFY(opened_.wait(10000));
    QCOMPARE(opened_.first().at(1).toBool(), true);
    QCOMPARE(opened_.first().at(2).toString(), QString());
    QCOMPARE(shell_test::readAll(pageFolder() + QStringLiteral("/style.css")), QByteArray("body{color:red}"));
    QCOMPARE(shell_test::readAll(pageFolder() + QStringLiteral("/SHEET.CSS")), QByteArray("p{}"));
    QVERIFY(!QFile::exists(pageFolder() + QStringLiteral("/style.css.bak")));
    QVERIFY(!QFile::exists(pageFolder() + QStringLiteral("/img")));
  }

  // A companion style sheet whose path would leave the page folder is refused with a message; the
  // dictionary's tab stays and works.
  void unsafeStyleSheetPathIsReported() {
    QTemporaryDir dir;
    dict_test::makeMdict(dir.filePath(QStringLiteral("a.mdd")), {{"..\\..\\evil.css", "x"}}, lexiscribe::MDictKind::Mdd);
    dict_test::makeMdict(dir.filePath(QStringLiteral("a.mdx")), {{"apple", "<p>apple</p>"}});
    auto seen = shell_test::answerQuestions({QString()});
    tabs().OpenDictionaryTab(dir.filePath(QStringLiteral("a.mdx")));
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->first().objectName, QStringLiteral("ErrorMessage"));
    QVERIFY2(seen->first().text.contains(QStringLiteral("evil.css")), qPrintable(seen->first().text));
    QVERIFY(tabs().currentDict()->isReady());
    QCOMPARE(dict_test::rows(tabs().currentDict()), QStringList{"apple"});
  }

  // Closing tabs by their button and by the middle mouse button; with every tab closed the page is
  // empty and the exports on the current tab ask nothing.
  void closingTabs() {
    tabs().OpenDictionaryTab(makeDict(QStringLiteral("one.mdx")));
    tabs().OpenDictionaryTab(makeDict(QStringLiteral("two.mdx")));
    for (TDict *dict : tabs().dicts()) QVERIFY(dict_test::waitOpened(dict));
    QTabBar *bar = tabs().tabs()->tabBar();
    QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, bar->tabRect(0).center());
    QCOMPARE(tabs().tabs()->count(), 1);
    QCOMPARE(tabs().tabs()->tabText(0), QStringLiteral("   two   "));
    auto *close = qobject_cast<QAbstractButton *>(bar->tabButton(0, QTabBar::RightSide));
    QVERIFY(close);
    close->click();
    QCOMPARE(tabs().tabs()->count(), 0);
    QVERIFY(!tabs().tabs()->isVisible());
    int dialogs = 0;
    shell_test::answerDialogs(1, [&](QWidget *dialog, int) {
      ++dialogs;
      static_cast<QDialog *>(dialog)->reject();
    });
    // Each command runs to its end inside trigger(), a question it asked answered there; what it
    // posted for later runs here too.
    m_window->actions().exportCurrent->trigger();
    m_window->actions().exportCustom->trigger();
    m_window->actions().exportHeadwords->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(dialogs, 0);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // A tab closed while its dictionary is still being read: the work stops and nothing is left over.
  void closingWhileOpening() {
    const QString path = m_dir.filePath(QStringLiteral("many.txt"));
    dict_test::Entries entries;
    for (int i = 0; i < 20000; ++i) entries.emplace_back("word" + std::to_string(i), "<p>entry</p>");
    dict_test::makeSourceText(path, entries);
    tabs().OpenDictionaryTab(path);
    tabs().closeTab(0);
    QCOMPARE(tabs().tabs()->count(), 0);
  }

  // Dropped files open as dictionaries in the order given while the MDict page is in front; one that
  // cannot be read is skipped without a message, and its tab goes (an empty tab was left behind).
  void droppedDictionaries() {
    const QString a = makeDict(QStringLiteral("a.mdx"));
    const QString broken = m_dir.filePath(QStringLiteral("broken.mdx"));
    shell_test::writeFile(broken, "broken");
    const QString c = makeDict(QStringLiteral("c.mdx"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(broken), QUrl::fromLocalFile(c)});
    int messages = 0;
    shell_test::answerDialogs(1, [&](QWidget *dialog, int) {
      ++messages;
      static_cast<QDialog *>(dialog)->reject();
    });
    const QPoint at = m_window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QSignalSpy opened(&tabs(), &DictionaryWorkspace::dictionaryOpened);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &drop);
    QCOMPARE(tabs().tabs()->count(), 3);
    // Every open has ended and been handled (a message about it would have been shown by then).
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 3, 30000);
    for (TDict *dict : tabs().dicts()) QVERIFY(dict_test::waitIdle(dict));
    QCOMPARE(messages, 0);
    QTRY_COMPARE(tabs().tabs()->count(), 2);
    QCOMPARE(tabs().dicts().at(0)->fileName(), a);
    QCOMPARE(tabs().dicts().at(1)->fileName(), c);
    QVERIFY(tabs().dicts().at(0)->isReady());
    QVERIFY(tabs().dicts().at(1)->isReady());
  }

  // A later start hands dictionaries over: they open in tabs and the MDict page comes to the front.
  void handedOverDictionaries() {
    m_window->ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
    const QString a = makeDict(QStringLiteral("handed.mdx"));
    m_window->openRequest({}, {a});
    QCOMPARE(m_window->ribbon().currentIndex(), int(TfrmMain::MDictPageIndex));
    QCOMPARE(tabs().tabs()->count(), 1);
    QVERIFY(dict_test::waitOpened(tabs().currentDict()));
    QCOMPARE(tabs().currentDict()->fileName(), a);
  }

  // The combine wizard's hooks: .mdx and source texts are offered, resource files are not; a closed
  // tab's file is taken back and the wizard refreshed.
  void combineHooks() {
    QStringList list;
    int updates = 0;
    tabs().setCombineHooks({[&](const QString &file) { list.append(file); },
                            [&](const QString &file) {
                              for (int i = 0; i < list.size(); ++i)
                                if (list.at(i).compare(file, Qt::CaseInsensitive) == 0) {
                                  list.removeAt(i);
                                  break;
                                }
                            },
                            [&] { ++updates; }});
    const QString mdx = makeDict(QStringLiteral("c.mdx"));
    const QString mdd = m_dir.filePath(QStringLiteral("r.mdd"));
    dict_test::makeMdict(mdd, {{"a.css", "x"}}, lexiscribe::MDictKind::Mdd);
    const QString txt = m_dir.filePath(QStringLiteral("s.TXT"));
    dict_test::makeSourceText(txt, {{"apple", "x"}});
    for (const QString &path : {mdx, mdd, txt}) {
      tabs().OpenDictionaryTab(path);
      QVERIFY(dict_test::waitOpened(tabs().currentDict()));
    }
    QCOMPARE(list, (QStringList{mdx, txt}));
    QCOMPARE(updates, 3);
    tabs().closeTab(0);
    QCOMPARE(list, QStringList{txt});
    QCOMPARE(updates, 4);
    tabs().setCombineHooks({});
  }
};

DICT_TEST_MAIN(WorkspaceTabsTest)
#include "workspace_tabs_test.moc"
