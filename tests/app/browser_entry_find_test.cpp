// Find in entries on the dictionary page: hits reach the list while the search runs, a hit shows its
// entry with its matches marked and the headword list on it, F3 goes on, a new query cancels the
// running one, a closed tab stops its search, every tab is searched on request, and the hits are
// exported as a headword list and as source text.

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "browser/dict.h"
#include "browser/entry_view.h"
#include "browser/headword_list.h"
#include "browser_dict_test_support.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/entry_find_panel.h"

using lexiscribe::app::DictionaryWorkspace;
using lexiscribe::app::EntryFindPanel;
using lexiscribe::app::TDict;

namespace {

// Holds a tab's worker at its first progress report (the first block's hits handed over) until
// released; a released or destroyed hold lets every later report pass. The hook stays with the job
// (it may be running it), holding nothing once released.
class Hold {
public:
  explicit Hold(TDict *dict) {
    dict->job().setWorkerProgressHook([state = m_state](int) {
      state->reached = true;
      while (!state->released) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
  }
  ~Hold() { release(); }
  bool waitReached() const {
    return QTest::qWaitFor([this] { return m_state->reached.load(); }, 30000);
  }
  void release() { m_state->released = true; }

private:
  struct State {
    std::atomic<bool> reached = false;
    std::atomic<bool> released = false;
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace

class BrowserEntryFindTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<DictionaryWorkspace> m_tabs;

  EntryFindPanel &panel() { return *m_tabs->findPanel(); }

  // 300 entries in blocks of a few entries each; every third one holds "needle" (once as
  // "nee<b>dle</b>", which a reader sees as one word), the others "hay" and the word "nettle".
  QString makeHaystack(const QString &name, const std::string &needle = "needle") {
    lexiscribe::MDictWriterOptions options;
    options.RecordBlockSize = 256;
    lexiscribe::MemoryRecords records;
    lexiscribe::MDictWriter writer(options);
    for (int i = 0; i < 300; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "w%04d", i);
      std::string text = "<p>entry " + std::string(key) + ": hay nettle</p>";
      if (i % 3 == 0) text = "<p>a " + needle + " here</p><div>and a NEE<b>DLE</b> there</div>";
      writer.Add(key, records.Add(text));
    }
    const QString path = m_dir.filePath(name);
    writer.Write(dict_test::fsPath(path), records.Reader());
    return path;
  }

  TDict *open(const QString &path) {
    m_tabs->OpenDictionaryTab(path);
    TDict *dict = m_tabs->dicts().last();
    return dict_test::waitOpened(dict) ? dict : nullptr;
  }

  // Types the query in the tab's find box and presses Enter, as a person does.
  static void find(TDict *dict, const QString &query) {
    QLineEdit *box = dict->edFindEntries();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, query);
    QTest::keyClick(box, Qt::Key_Return);
  }

  // Shortcuts (F3, Ctrl+Shift+F) reach an active window only; a page loading may take that away.
  bool activate() {
    m_tabs->activateWindow();
    return QTest::qWaitForWindowActive(m_tabs.get());
  }

  bool waitFinished() {
    return QTest::qWaitFor([this] { return !panel().isRunning(); }, 30000);
  }

  QStringList headwords() {
    QStringList list;
    for (int group = 0; group < panel().model()->groupCount(); ++group)
      for (qsizetype i = 0; i < panel().model()->hitCount(group); ++i)
        list.append(panel().model()->hit(group, i).headword);
    return list;
  }

  static QVariant evaluate(TDict *dict, const QString &script) {
    QVariant result;
    bool done = false;
    dict->entryView()->webView()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
      result = value;
      done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000)) return QStringLiteral("no answer");
    return result;
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY(m_dir.isValid()); }
  void init() {
    m_tabs = std::make_unique<DictionaryWorkspace>();
    m_tabs->resize(1000, 700);
    m_tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs.get()));
    for (QAction *option : {panel().regexAction(), panel().matchCaseAction(), panel().rawAction(),
                            panel().allDictionariesAction()})
      option->setChecked(false);
  }
  void cleanup() { m_tabs.reset(); }

  // Hits are in the list, and counted in the tab's bar, while the worker is held after the first
  // block; once it goes on every entry holding the word is there, in table order.
  void hitsArriveWhileTheSearchRuns() {
    TDict *dict = open(makeHaystack(QStringLiteral("stream.mdx")));
    QVERIFY(dict);
    Hold hold(dict);
    find(dict, QStringLiteral("needle"));
    QVERIFY(hold.waitReached());
    QVERIFY(QTest::qWaitFor([this] { return panel().model()->hitCount() > 0; }, 30000));
    QVERIFY(dict->isBusy());
    QVERIFY(panel().isRunning());
    QVERIFY(panel().isVisible());
    QVERIFY2(dict->progressBar()->text().contains(QStringLiteral("hits")), qPrintable(dict->progressBar()->text()));
    QVERIFY2(panel().summary().contains(QStringLiteral("so far")), qPrintable(panel().summary()));
    hold.release();
    QVERIFY(waitFinished());
    QVERIFY(dict_test::waitIdle(dict));
    QStringList expected;
    for (int i = 0; i < 300; i += 3) expected.append(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')));
    QCOMPARE(headwords(), expected);
    QVERIFY2(panel().summary().contains(QStringLiteral("100 hits in 300 entries")), qPrintable(panel().summary()));
    // Snippets mark the first match.
    const auto &first = panel().model()->hit(0, 0);
    QCOMPARE(first.snippet.mid(first.matchStart, first.matchEnd - first.matchStart), QStringLiteral("needle"));
  }

  // Choosing a hit shows its entry with both matches marked (one split by markup) and the headword
  // list on it; F3 and Shift+F3 go to the next and previous hit.
  void selectingAHitMarksItsMatches() {
    TDict *dict = open(makeHaystack(QStringLiteral("select.mdx")));
    QVERIFY(dict);
    find(dict, QStringLiteral("needle"));
    QVERIFY(waitFinished());
    QVERIFY(dict_test::waitIdle(dict));
    QSignalSpy marked(dict->entryView(), &lexiscribe::app::TEntryView::matchesMarked);
    // The first hit is shown as it arrives.
    QVERIFY(!marked.isEmpty() || marked.wait(30000));
    QCOMPARE(dict->VTree()->currentIndex().row(), 0);
    marked.clear();
    QListView *list = panel().list();
    const QModelIndex second = panel().model()->index(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    QVERIFY(marked.wait(30000) || !marked.isEmpty());
    QCOMPARE(marked.last().first().toInt(), 2);
    QCOMPARE(dict->VTree()->currentIndex().row(), 3);
    QCOMPARE(evaluate(dict, QStringLiteral("Array.from(document.querySelectorAll('mark.lexiscribe-hit'))"
                                           ".map(function(m){return m.textContent;}).join('|')"))
                 .toString(),
             QStringLiteral("needle|NEE|DLE"));
    marked.clear();
    // The main window's F3 (the editor's "Search Again") stands aside on this page while hits are listed.
    QAction searchAgain;
    searchAgain.setShortcut(QKeySequence(Qt::Key_F3));
    m_tabs->addAction(&searchAgain);
    QSignalSpy searchedAgain(&searchAgain, &QAction::triggered);
    QVERIFY(activate());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F3);
    QVERIFY(marked.wait(30000) || !marked.isEmpty());
    QCOMPARE(dict->VTree()->currentIndex().row(), 6);
    QCOMPARE(dict->entryView()->currentHeadword(), QStringLiteral("w0006"));
    QVERIFY(activate());
    QTest::keyClick(list, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_F3, Qt::ShiftModifier);
    QVERIFY(QTest::qWaitFor([dict] { return dict->VTree()->currentIndex().row() == 0; }, 30000));
    QVERIFY(searchedAgain.isEmpty());
    // Ctrl+Shift+F puts the cursor in the tab's find box, its text selected for a new query.
    QVERIFY(activate());
    dict->VTree()->setFocus();
    QTest::keyClick(dict->VTree(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dict->edFindEntries()->hasFocus());
    QCOMPARE(dict->edFindEntries()->selectedText(), QStringLiteral("needle"));
  }

  // A new query while a search is held cancels it at once: the list holds the new query's hits only.
  // Options hold for the next search: with "Match case" the upper-case word alone is found.
  void aNewQueryCancelsTheRunningOne() {
    TDict *dict = open(makeHaystack(QStringLiteral("cancel.mdx")));
    QVERIFY(dict);
    auto hold = std::make_unique<Hold>(dict);
    find(dict, QStringLiteral("needle"));
    QVERIFY(hold->waitReached());
    panel().matchCaseAction()->setChecked(true);
    find(dict, QStringLiteral("NEEDLE"));
    hold.reset();  // the held search sees its stop at once
    QVERIFY(QTest::qWaitFor([this, dict] { return !panel().isRunning() && !dict->isBusy(); }, 30000));
    QCOMPARE(panel().model()->hitCount(), 100);
    QVERIFY(!panel().summary().contains(QStringLiteral("stopped")));
    find(dict, QStringLiteral("Needle"));
    QVERIFY(waitFinished());
    QCOMPARE(panel().model()->hitCount(), 0);
    QVERIFY2(panel().summary().startsWith(QStringLiteral("No entry")), qPrintable(panel().summary()));
  }

  // Closing a tab stops its search; the list says the tab is gone.
  void closingTheTabStopsItsSearch() {
    TDict *dict = open(makeHaystack(QStringLiteral("close.mdx")));
    QVERIFY(dict);
    Hold hold(dict);
    find(dict, QStringLiteral("needle"));
    QVERIFY(hold.waitReached());
    QSignalSpy finished(&panel(), &EntryFindPanel::searchFinished);
    hold.release();
    m_tabs->closeTab(0);
    QVERIFY(!panel().isRunning());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(panel().model()->hitCount(), 0);
  }

  // "Find in all dictionaries" searches every tab, hits under a heading per dictionary; a hit of
  // another tab brings that tab to the front. Exports: the headword list (each once, UTF-8) and the
  // source text of the chosen dictionary's hits.
  void allDictionariesAndExports() {
    TDict *first = open(makeHaystack(QStringLiteral("one.mdx")));
    TDict *second = open(makeHaystack(QStringLiteral("two.mdx"), "needlé"));
    QVERIFY(first && second);
    panel().allDictionariesAction()->setChecked(true);
    m_tabs->tabs()->setCurrentWidget(first);
    find(first, QStringLiteral("NEEDL"));
    QVERIFY(waitFinished());
    QVERIFY(dict_test::waitIdle(first) && dict_test::waitIdle(second));
    QCOMPARE(panel().model()->groupCount(), 2);
    QCOMPARE(panel().model()->hitCount(0), 100);
    QCOMPARE(panel().model()->hitCount(1), 100);
    QCOMPARE(panel().model()->rowCount(), 202);
    QVERIFY(panel().model()->index(0).data().toString().startsWith(QStringLiteral("one.mdx")));
    QVERIFY(panel().model()->index(101).data().toString().startsWith(QStringLiteral("two.mdx")));
    QVERIFY(!(panel().model()->flags(panel().model()->index(101)) & Qt::ItemIsSelectable));
    panel().list()->setCurrentIndex(panel().model()->index(103));
    QCOMPARE(m_tabs->tabs()->currentWidget(), second);
    QCOMPARE(second->VTree()->currentIndex().row(), 3);

    const QString list = m_dir.filePath(QStringLiteral("hits.txt"));
    QVERIFY(panel().exportHeadwordsTo(list));
    QFile listFile(list);
    QVERIFY(listFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = listFile.readAll().split('\n');
    QCOMPARE(lines.size(), 101);  // 100 headwords, each once, and the empty end
    QCOMPARE(lines.first(), QByteArray("w0000\r"));

    const QString source = m_dir.filePath(QStringLiteral("hits-source.txt"));
    QSignalSpy exported(&panel(), &EntryFindPanel::exported);
    QVERIFY(panel().exportSourceTextTo(source));
    QVERIFY(exported.wait(30000));
    QVERIFY(exported.first().first().toBool());
    QFile sourceFile(source);
    QVERIFY(sourceFile.open(QIODevice::ReadOnly));
    const QByteArray text = sourceFile.readAll();
    QCOMPARE(text.count("</>"), 100);
    QVERIFY(text.contains("needlé") && !text.contains("nettle"));
  }
};

DICT_TEST_MAIN(BrowserEntryFindTest)
#include "browser_entry_find_test.moc"
