// The dictionary view: its list over the reader's table, the Enter search, type-ahead, the "RegEx"
// filter and the status panels, driven as a person would.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QStatusBar>
#include <QtTest>

#include "browser/dict.h"
#include "browser/entry_view.h"
#include "browser/headword_list.h"
#include "browser_dict_test_support.h"
#include "readers/custom_mdict.h"
#include "shell_test_support.h"

using lexiscribe::app::HeadwordList;
using lexiscribe::app::TDict;

class DictTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // A view on a source text whose rows stand in the order given, shown and opened.
  std::unique_ptr<TDict> openText(const dict_test::Entries &entries, const QString &name = QStringLiteral("words.txt")) {
    const QString path = m_dir.filePath(name);
    dict_test::makeSourceText(path, entries);
    auto dict = std::make_unique<TDict>();
    dict->resize(700, 400);
    dict->show();
    dict->OpenDictionary(path);
    if (!dict_test::waitOpened(dict.get())) return nullptr;
    return dict;
  }

  static void typeInBox(TDict *dict, const QString &text) {
    dict->edEntry()->clear();
    QTest::keyClicks(dict->edEntry(), text);
  }

  static int currentRow(TDict *dict) { return dict->VTree()->currentIndex().row(); }

private Q_SLOTS:
  // The list follows the entry box as it is typed in. Enter tests the focused row first, then the
  // rows after it, wrapping round; Enter again goes on to the next headword with the prefix. A row
  // matches when it begins with the typed text, ASCII letter case ignored. A word no headword begins
  // with says so in the status bar and leaves the list on the nearest row.
  // Caught: Enter again stayed on the same row, and a missing word did nothing at all.
  void enterSearchFromTheFocusedRow() {
    auto dict = openText({{"Abc", "1"}, {"xab", "2"}, {"ab", "3"}, {"apple", "4"}});
    QVERIFY(dict);
    QCOMPARE(dict_test::rows(dict.get()), (QStringList{"Abc", "xab", "ab", "apple"}));
    auto *status = dict->findChild<QStatusBar *>(QStringLiteral("StatusBar"));
    dict->VTree()->setCurrentIndex(dict->VTree()->model()->index(1, 0));
    typeInBox(dict.get(), QStringLiteral("ap"));
    QCOMPARE(currentRow(dict.get()), 3);  // the list follows the typing
    typeInBox(dict.get(), QStringLiteral("ab"));
    QCOMPARE(currentRow(dict.get()), 0);
    QTest::keyClick(dict->edEntry(), Qt::Key_Return);
    QCOMPARE(currentRow(dict.get()), 0);
    QCOMPARE(dict->entryView()->currentHeadword(), QStringLiteral("Abc"));
    QTest::keyClick(dict->edEntry(), Qt::Key_Return);
    QCOMPARE(currentRow(dict.get()), 2);  // Enter again: the next headword beginning with "ab"
    QCOMPARE(dict->entryView()->currentHeadword(), QStringLiteral("ab"));
    QTest::keyClick(dict->edEntry(), Qt::Key_Return);
    QCOMPARE(currentRow(dict.get()), 0);  // and round again
    QVERIFY(status->currentMessage().isEmpty());

    // From the second row on, "ab" is found after wrapping past nothing: the third row.
    dict->VTree()->setCurrentIndex(dict->VTree()->model()->index(1, 0));
    QTest::keyClick(dict->edEntry(), Qt::Key_Return);
    QCOMPARE(currentRow(dict.get()), 2);
    // Nothing begins with "abcd": the status bar says so, the list stands on the nearest row (Abc).
    typeInBox(dict.get(), QStringLiteral("abcd"));
    QTest::keyClick(dict->edEntry(), Qt::Key_Return);
    QCOMPARE(currentRow(dict.get()), 0);
    QVERIFY2(status->currentMessage().contains(QStringLiteral("abcd")), qPrintable(status->currentMessage()));
    // Typing again clears it; "xab" wraps round from the last row to the second.
    typeInBox(dict.get(), QStringLiteral("XA"));
    QVERIFY(status->currentMessage().isEmpty());
    QTest::keyClick(dict->edEntry(), Qt::Key_Enter);
    QCOMPARE(currentRow(dict.get()), 1);
  }

  // A dictionary rewritten on disk is opened again by itself: the list and the page show what it
  // holds now, on the headword shown before; F5 (actReload) does the same at once.
  // Caught: the tab kept showing the old content until it was closed.
  void aDictionaryChangedOnDiskIsReloaded() {
    const QString path = m_dir.filePath(QStringLiteral("changing.mdx"));
    dict_test::makeMdict(path, {{"apple", "<p>old apple</p>"}, {"pear", "<p>old pear</p>"}});
    TDict dict;
    dict.resize(700, 400);
    dict.show();
    dict.OpenDictionary(path);
    QVERIFY(dict_test::waitOpened(&dict));
    dict.VTree()->setCurrentIndex(dict.VTree()->model()->index(1, 0));
    QCOMPARE(dict.entryView()->currentHeadword(), QStringLiteral("pear"));
    QSignalSpy opened(&dict, &TDict::opened);
    dict_test::makeMdict(path, {{"apple", "<p>new apple</p>"}, {"kiwi", "k"}, {"pear", "<p>new pear</p>"}});
    QVERIFY(opened.wait(30000));
    QVERIFY(opened.first().first().toBool());
    QCOMPARE(dict_test::rows(&dict), (QStringList{"apple", "kiwi", "pear"}));
    QCOMPARE(currentRow(&dict), 2);
    QCOMPARE(dict.entryView()->currentHeadword(), QStringLiteral("pear"));
    std::string text;
    dict.Reader()->GetEntryByIndex(2, text);
    QVERIFY(text.find("new pear") != std::string::npos);

    opened.clear();
    QAction *reload = dict.findChild<QAction *>(QStringLiteral("actReload"));
    QVERIFY(reload);
    QCOMPARE(reload->shortcut(), QKeySequence(QKeySequence::Refresh));
    reload->trigger();
    QVERIFY(opened.wait(30000));
    QCOMPARE(dict.entryView()->currentHeadword(), QStringLiteral("pear"));
  }

  // Keys typed into the list build one search text while they come within 500 ms of each other;
  // a longer pause starts a new one. A key shorter than the typed text matches over its length.
  void typeAheadCollectsKeysWithinTheTimeout() {
    auto dict = openText({{"apple", "1"}, {"apricot", "2"}, {"banana", "3"}, {"b", "4"}, {"cherry", "5"}});
    QVERIFY(dict);
    HeadwordList *list = dict->VTree();
    // The list's clock stands still while keys are typed, and is stepped past the pause: no key
    // depends on how fast a busy machine delivers it.
    qint64 now = 0;
    list->setClock([&now] { return now; });
    list->setFocus();
    QTest::keyClicks(list, QStringLiteral("apr"));
    QCOMPARE(currentRow(dict.get()), 1);
    QCOMPARE(list->typedText(), QStringLiteral("apr"));
    now += HeadwordList::kTypeAheadTimeoutMs + 1;
    QTest::keyClicks(list, QStringLiteral("C"));
    QCOMPARE(list->typedText(), QStringLiteral("C"));
    QCOMPARE(currentRow(dict.get()), 4);
    now += HeadwordList::kTypeAheadTimeoutMs + 1;
    // "bx": "banana" does not match, "b" matches over its own length.
    QTest::keyClicks(list, QStringLiteral("bx"));
    QCOMPARE(currentRow(dict.get()), 3);
    now += HeadwordList::kTypeAheadTimeoutMs + 1;
    QTest::keyClicks(list, QStringLiteral("zz"));  // nothing: the row stays
    QCOMPARE(currentRow(dict.get()), 3);
    // A pause of exactly the timeout still continues the text.
    now += HeadwordList::kTypeAheadTimeoutMs;
    QTest::keyClicks(list, QStringLiteral("z"));
    QCOMPARE(list->typedText(), QStringLiteral("zzz"));
  }

  // "RegEx" keeps the rows the pattern matches anywhere (ASCII case ignored); an empty box restores
  // every row; a pattern that can only match an empty string keeps none.
  void regexFilterAndRestore_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("anchored") << "^ab" << QStringList{"Abc", "ab"};
    QTest::newRow("anywhere") << "AB" << QStringList{"Abc", "xab", "ab"};
    QTest::newRow("empty match only") << "^" << QStringList{};
    QTest::newRow("x or c at the end") << "x|c$" << QStringList{"Abc", "xab"};
    QTest::newRow("empty box") << "" << QStringList{"Abc", "xab", "ab"};
  }
  void regexFilterAndRestore() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, kept);
    auto dict = openText({{"Abc", "1"}, {"xab", "2"}, {"ab", "3"}});
    QVERIFY(dict);
    typeInBox(dict.get(), pattern);
    QSignalSpy filtered(dict.get(), &TDict::filtered);
    QTest::mouseClick(dict->findChild<QToolButton *>(QStringLiteral("spbtnRegEx")), Qt::LeftButton);
    QVERIFY(filtered.wait(10000));
    QCOMPARE(dict_test::rows(dict.get()), kept);
    QCOMPARE(dict->panelText(1), QString::number(kept.size()));
    QCOMPARE(dict->Reader()->Count(), kept.size());
    // The first kept row is shown; an empty box and "RegEx" bring every row back.
    if (!kept.isEmpty()) QCOMPARE(currentRow(dict.get()), 0);
    typeInBox(dict.get(), QString());
    QTest::mouseClick(dict->findChild<QToolButton *>(QStringLiteral("spbtnRegEx")), Qt::LeftButton);
    QVERIFY(filtered.wait(10000));
    QCOMPARE(dict_test::rows(dict.get()), (QStringList{"Abc", "xab", "ab"}));
    QCOMPARE(dict->panelText(1), QStringLiteral("3"));
  }

  // When the page goes to another headword by a link, the list selects the page's row (a page whose
  // row the filter left out leaves it where it is); the redirect of a chosen row does not move it.
  void theListFollowsTheShownHeadword() {
    auto dict = openText({{"apple", "@@@LINK=cherry"}, {"banana", "B"}, {"cherry", "C"}});
    QVERIFY(dict);
    auto *view = dict->findChild<lexiscribe::app::TEntryView *>();
    QVERIFY(view);
    QCOMPARE(view->currentHeadword(), QStringLiteral("cherry"));
    QCOMPARE(currentRow(dict.get()), 0);
    Q_EMIT view->headwordActivated(QStringLiteral("banana"), 1);
    QCOMPARE(currentRow(dict.get()), 1);
    QCOMPARE(view->currentHeadword(), QStringLiteral("cherry"));  // the page is not shown again
    typeInBox(dict.get(), QStringLiteral("^a|^c"));
    QSignalSpy filtered(dict.get(), &TDict::filtered);
    QTest::mouseClick(dict->findChild<QToolButton *>(QStringLiteral("spbtnRegEx")), Qt::LeftButton);
    QVERIFY(filtered.wait(10000));
    QCOMPARE(dict_test::rows(dict.get()), (QStringList{"apple", "cherry"}));
    Q_EMIT view->headwordActivated(QStringLiteral("banana"), -1);
    QCOMPARE(currentRow(dict.get()), 0);
    Q_EMIT view->headwordActivated(QStringLiteral("cherry"), 1);
    QCOMPARE(currentRow(dict.get()), 1);
  }

  // A pattern that does not compile: the library's reason is shown, and the list and its count agree
  // on the table, which is whole again (it used to stay empty under the former count); the next click
  // with a valid pattern filters as before.
  void badPatternIsReported() {
    auto dict = openText({{"Abc", "1"}, {"xab", "2"}, {"ab", "3"}});
    QVERIFY(dict);
    typeInBox(dict.get(), QStringLiteral("x"));
    QSignalSpy filtered(dict.get(), &TDict::filtered);
    QTest::mouseClick(dict->findChild<QToolButton *>(QStringLiteral("spbtnRegEx")), Qt::LeftButton);
    QVERIFY(filtered.wait(10000));
    QCOMPARE(dict_test::rows(dict.get()), QStringList{"xab"});
    QCOMPARE(dict->panelText(1), QStringLiteral("1"));
    typeInBox(dict.get(), QStringLiteral("a("));
    auto seen = shell_test::answerQuestions({QString()});
    QTest::mouseClick(dict->findChild<QToolButton *>(QStringLiteral("spbtnRegEx")), Qt::LeftButton);
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->first().objectName, QStringLiteral("ErrorMessage"));
    QVERIFY2(seen->first().text.contains(QStringLiteral("There might be errors in your regular expression.")),
             qPrintable(seen->first().text));
    QVERIFY(dict_test::waitIdle(dict.get()));
    QCOMPARE(dict_test::rows(dict.get()), (QStringList{"Abc", "xab", "ab"}));
    QCOMPARE(dict->panelText(1), QStringLiteral("3"));
    QCOMPARE(dict->WordCount(), 3);
    typeInBox(dict.get(), QStringLiteral("x"));
    filtered.clear();
    dict->filter();
    QVERIFY(filtered.wait(10000));
    QCOMPARE(dict_test::rows(dict.get()), QStringList{"xab"});
  }

  // The entry box keeps its selection when the focus moves to the list, and shows it.
  void entryBoxKeepsItsSelectionWithoutFocus() {
    auto dict = openText({{"Abc", "1"}, {"xab", "2"}, {"ab", "3"}});
    QVERIFY(dict);
    dict->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dict.get()));
    QLineEdit *box = dict->edEntry();
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    typeInBox(dict.get(), QStringLiteral("abc"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box->selectedText(), QStringLiteral("abc"));
    QTest::mouseClick(dict->VTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dict->VTree()->visualRect(dict->VTree()->model()->index(1, 0)).center());
    QTRY_VERIFY(!box->hasFocus());
    QCOMPARE(box->selectedText(), QStringLiteral("abc"));
    // Shown in the colours it has with the focus.
    QCOMPARE(box->palette().color(QPalette::Inactive, QPalette::Highlight),
             box->palette().color(QPalette::Active, QPalette::Highlight));
  }

  // Panel 0 shows the extension as written, panel 1 the count, panel 2 the file and its folder; a
  // file whose extension is "Mdx" opens as an entry dictionary.
  void statusPanels() {
    const QString path = m_dir.filePath(QStringLiteral("Mixed.Mdx"));
    dict_test::makeMdict(path, {{"one", "<b>1</b>"}, {"two", "2"}});
    TDict dict;
    dict.show();
    dict.OpenDictionary(path);
    QVERIFY(dict_test::waitOpened(&dict));
    QVERIFY(!dict.progressBar()->isVisible());
    QCOMPARE(dict.panelText(0), QStringLiteral("Mdx"));
    QCOMPARE(dict.panelText(1), QStringLiteral("2"));
    QCOMPARE(dict.panelText(2), QStringLiteral("File: Mixed.Mdx;  Path: %1/").arg(m_dir.path()));
    QCOMPARE(dict_test::rows(&dict), (QStringList{"one", "two"}));
  }

  // A file that cannot be opened: opened() says why, naming the file; the list stays empty.
  void failedOpenLeavesTheListEmpty() {
    const QString path = m_dir.filePath(QStringLiteral("broken.mdx"));
    shell_test::writeFile(path, QByteArray("not a dictionary"));
    TDict dict;
    QSignalSpy opened(&dict, &TDict::opened);
    dict.OpenDictionary(path);
    QVERIFY(opened.wait(10000));
    QCOMPARE(opened.first().at(0).toBool(), false);
    QVERIFY2(opened.first().at(1).toString().contains(path), qPrintable(opened.first().at(1).toString()));
    QCOMPARE(dict_test::rows(&dict), QStringList());
    QVERIFY(!dict.isReady());
  }

  // Real dictionaries in several encodings and containers: every row of the table is listed, rows
  // read as words, and a typed word (in UTF-8) is found through the dictionary's own encoding.
  void realSamples_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    QTest::newRow("UTF-8") << "mb_utf8_v2.0.mdx" << QString();
    QTest::newRow("UTF-16") << "mb_utf16_v2.0.mdx" << QString();
    QTest::newRow("GBK") << "mb_gbk_v2.0.mdx" << QString();
    QTest::newRow("Big5") << "wm_v2.0_big5.mdx" << QString();
    QTest::newRow("LZO") << "wm_v2.0_lzo.mdx" << QString();
    QTest::newRow("UTF-16 1.2 LZO") << "en-irish_v1.2_utf16_lzo.mdx" << QString();
    QTest::newRow("resources") << "mb_utf8_v2.0.mdd" << QString();
  }
  void realSamples() {
    QFETCH(QString, file);
    const QString real = dict_test::realData();
    if (real.isEmpty()) QSKIP("shared real test data not found");
    const QString path = real + QLatin1Char('/') + file;
    TDict dict;
    dict.show();
    dict.OpenDictionary(path);
    QVERIFY(dict_test::waitOpened(&dict));
    const std::int64_t count = dict.Reader()->Count();
    QVERIFY(count > 0);
    QCOMPARE(dict.VTree()->model()->rowCount(), int(count));
    QCOMPARE(dict.panelText(1), QString::number(count));
    // Every row decodes without a replacement character, and Enter finds each of the first rows by
    // its own text.
    const QStringList texts = dict_test::rows(&dict);
    for (const QString &text : texts) QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(file + ": " + text));
    for (int row = 0; row < std::min<int>(5, texts.size()); ++row) {
      dict.VTree()->setCurrentIndex(dict.VTree()->model()->index(texts.size() - 1, 0));
      QVERIFY2(dict.FindByPrefix(texts.at(row)), qPrintable(texts.at(row)));
      const int found = dict.VTree()->currentIndex().row();
      QVERIFY2(texts.at(found).startsWith(texts.at(row), Qt::CaseInsensitive), qPrintable(texts.at(found)));
    }
  }

  // The "UTF-8" item decodes rows as UTF-8 whatever the dictionary says; the table is not touched.
  void utf8ItemChangesOnlyTheRowText() {
    const QString real = dict_test::realData();
    if (real.isEmpty()) QSKIP("shared real test data not found");
    TDict dict;
    dict.show();
    dict.OpenDictionary(real + QStringLiteral("/mb_gbk_v2.0.mdx"));
    QVERIFY(dict_test::waitOpened(&dict));
    const QStringList gbk = dict_test::rows(&dict);
    auto *item = dict.findChild<QAction *>(QStringLiteral("popMenuUTF8"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("UTF-8"));
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(dict.ShowUtf8());
    const QStringList utf8 = dict_test::rows(&dict);
    QCOMPARE(utf8.size(), gbk.size());
    QVERIFY(utf8 != gbk);  // Chinese headwords in GBK are no UTF-8
    item->trigger();
    QCOMPARE(dict_test::rows(&dict), gbk);
  }

  // In a UTF-8 dictionary a non-ASCII word typed into the box is matched against the stored bytes.
  void regexMatchesUtf8Bytes() {
    auto dict = openText({{"caf\xC3\xA9", "1"}, {"cafe", "2"}, {"\xC3\xA9t\xC3\xA9", "3"}}, QStringLiteral("u.txt"));
    QVERIFY(dict);
    dict->edEntry()->setText(QString::fromUtf8("\xC3\xA9"));  // QTest types Latin-1 keys only
    QSignalSpy filtered(dict.get(), &TDict::filtered);
    dict->filter();
    QVERIFY(filtered.wait(10000));
    QCOMPARE(dict_test::rows(dict.get()), (QStringList{QString::fromUtf8("caf\xC3\xA9"), QString::fromUtf8("\xC3\xA9t\xC3\xA9")}));
  }
};

DICT_TEST_MAIN(DictTest)
#include "browser_dict_test.moc"
