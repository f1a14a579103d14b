// Find, replace, search again, current-word search and incremental search, driven through the
// dialogs and keys as a person would use them.
#include "editor_test_support.h"

#include "editor/editor_tools.h"
#include "editor/search.h"
#include "editor/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>

using namespace lexiscribe::app;
using namespace lexiscribe::app::test;

namespace {
TSearchDialog *dialogOf(QWidget *window, const char *name) {
  return window->findChild<TSearchDialog *>(QLatin1String(name));
}

void fillAndPress(TSearchDialog *d, const QString &find, const QString &replace, const char *button,
                  std::initializer_list<const char *> checks = {}) {
  QVERIFY(d->isVisible());
  d->findChild<QComboBox *>(QStringLiteral("cbFindText"))->setEditText(find);
  if (auto *r = d->findChild<QComboBox *>(QStringLiteral("cbReplaceText")))
    r->setEditText(replace);
  for (auto *box : d->findChildren<QCheckBox *>())
    box->setChecked(false);
  for (const char *c : checks)
    d->findChild<QCheckBox *>(QLatin1String(c))->setChecked(true);
  QTest::mouseClick(d->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

QString selected(TEditorFrame *f) { return f->lowerView()->selectedText(); }
long selStart(TEditorFrame *f) { return f->lowerView()->SendScintilla(Sci::SCI_GETSELECTIONSTART); }
}  // namespace

class EditorSearchTest : public QObject {
  Q_OBJECT
private slots:
  void findDialogFindsAndSearchAgainWraps();
  void findOptions_data();
  void findOptions();
  void historyIsSharedByTheFramesOfAWindow();
  void notFoundSaysSo();
  void replaceAllIsOneUndoStep();
  void cancellingReplaceAllLeavesTheText();
  void cancelledReplaceAllLeavesNothingToRedo();
  void findsAMatchAcrossTheEditorsGap_data();
  void findsAMatchAcrossTheEditorsGap();
  void replaceAllWithGroupsAndInSelection();
  void replaceOneAtATime();
  void emptyMatchesDoNotLoop();
  void findCurrentWordNextAndPrior();
  void incrementalSearchFollowsTheKeys();
  void incrementalSearchUsesTheFindOptions();
  void incrementalSearchTakesEveryLetter();
  void patternBoxesDoNotCompleteFromTheHistory();
};

void EditorSearchTest::findDialogFindsAndSearchAgainWraps() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "cat dog\r\ncat bird\r\n");
  frame->runCommand(EditorCommand::Find);
  auto *d = dialogOf(window.get(), "SyntFindDialog1");
  QVERIFY(d);
  fillAndPress(d, "cat", {}, "btnFind");
  QVERIFY(!d->isVisible());
  QCOMPARE(selected(frame), QStringLiteral("cat"));
  QCOMPARE(selStart(frame), 0L);
  frame->runCommand(EditorCommand::SearchAgain);
  QCOMPARE(selStart(frame), 9L);
  frame->runCommand(EditorCommand::SearchAgain);  // wraps to the start
  QCOMPARE(selStart(frame), 0L);
}

void EditorSearchTest::findOptions_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("checks");
  QTest::addColumn<long>("start");  // -1: not found
  QTest::addColumn<QString>("match");
  // Text: "Apple apples APPLE\r\n" with the caret at the very start.
  QTest::newRow("any case") << "apple" << QStringList{} << 0L << "Apple";
  QTest::newRow("case sensitive") << "APPLE" << QStringList{"cbCaseSensitive"} << 13L << "APPLE";
  QTest::newRow("whole words skip apples") << "apples" << QStringList{"cbWholeWords"} << 6L << "apples";
  QTest::newRow("regular expression") << "a[p]+les" << QStringList{"cbRegularExpression"} << 6L << "apples";
  QTest::newRow("backward from the end") << "apple" << QStringList{"cbBackward", "cbEntireScope"} << 13L << "APPLE";
  QTest::newRow("not there") << "pear" << QStringList{} << -1L << "";
}

void EditorSearchTest::findOptions() {
  QFETCH(QString, text);
  QFETCH(QStringList, checks);
  QFETCH(long, start);
  QFETCH(QString, match);
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "Apple apples APPLE\r\n");
  frame->runCommand(EditorCommand::Find);
  auto *d = dialogOf(window.get(), "SyntFindDialog1");
  QComboBox *combo = d->findChild<QComboBox *>(QStringLiteral("cbFindText"));
  combo->setEditText(text);
  for (auto *box : d->findChildren<QCheckBox *>())
    box->setChecked(checks.contains(box->objectName()));
  QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnFind")), Qt::LeftButton);
  if (start < 0) {
    QVERIFY(!frame->lowerView()->hasSelectedText());
    QTRY_VERIFY(window->findChild<QMessageBox *>(QStringLiteral("searchNotFound")));
    return;
  }
  QCOMPARE(selStart(frame), start);
  QCOMPARE(selected(frame), match);
}

void EditorSearchTest::historyIsSharedByTheFramesOfAWindow() {
  QWidget window;
  window.resize(600, 400);
  auto *one = new TEditorFrame(&window);
  auto *two = new TEditorFrame(&window);
  one->setText("red green");
  two->setText("blue red");
  window.show();
  one->runCommand(EditorCommand::Find);
  auto *d = dialogOf(&window, "SyntFindDialog1");
  fillAndPress(d, "green", {}, "btnFind");
  one->runCommand(EditorCommand::Find);
  fillAndPress(d, "red", {}, "btnFind");
  // The second frame's find dialog is the same one, bound to its view, with both texts remembered.
  two->runCommand(EditorCommand::Find);
  QCOMPARE(dialogOf(&window, "SyntFindDialog1"), d);
  QComboBox *combo = d->findChild<QComboBox *>(QStringLiteral("cbFindText"));
  QCOMPARE(combo->count(), 2);
  QCOMPARE(combo->itemText(0), QStringLiteral("red"));
  QCOMPARE(combo->itemText(1), QStringLiteral("green"));
  QCOMPARE(combo->currentText(), QStringLiteral("red"));
  QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnFind")), Qt::LeftButton);
  QCOMPARE(two->lowerView()->selectedText(), QStringLiteral("red"));
  QVERIFY(!one->lowerView()->hasSelectedText() || one->lowerView()->selectedText() == QStringLiteral("red"));
  // Search Again in the second frame uses the same text.
  two->lowerView()->SendScintilla(Sci::SCI_GOTOPOS, 0L);
  two->runCommand(EditorCommand::SearchAgain);
  QCOMPARE(two->lowerView()->SendScintilla(Sci::SCI_GETSELECTIONSTART), 5L);
  QCOMPARE(TEditorTools::of(two)->findHistory(), QStringList({"red", "green"}));
}

void EditorSearchTest::notFoundSaysSo() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "nothing here");
  QSignalSpy failed(TEditorTools::of(frame), &TEditorTools::searchFailed);
  frame->runCommand(EditorCommand::Find);
  fillAndPress(dialogOf(window.get(), "SyntFindDialog1"), "absent", {}, "btnFind");
  QCOMPARE(failed.count(), 1);
  QCOMPARE(failed.first().at(0).toString(), QStringLiteral("absent"));
  QMessageBox *box = nullptr;
  QTRY_VERIFY((box = window->findChild<QMessageBox *>(QStringLiteral("searchNotFound"))));
  QVERIFY(box->text().contains(QStringLiteral("absent")));
  box->accept();
}

void EditorSearchTest::replaceAllIsOneUndoStep() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "a-a-a\r\nA\r\n");
  frame->runCommand(EditorCommand::Replace);
  fillAndPress(dialogOf(window.get(), "SyntReplaceDialog1"), "a", "bb", "btnReplaceAll", {"cbEntireScope"});
  QCOMPARE(frame->text(), QByteArray("bb-bb-bb\r\nbb\r\n"));
  frame->runCommand(EditorCommand::Undo);
  QCOMPARE(frame->text(), QByteArray("a-a-a\r\nA\r\n"));
  // A replacement that holds the search text does not make the replacing run on.
  frame->runCommand(EditorCommand::Replace);
  fillAndPress(dialogOf(window.get(), "SyntReplaceDialog1"), "a", "aa", "btnReplaceAll", {"cbEntireScope", "cbCaseSensitive"});
  QCOMPARE(frame->text(), QByteArray("aa-aa-aa\r\nA\r\n"));
}

// A long Replace All shows a progress bar with "&Cancel"; cancelling leaves the text as it was.
void EditorSearchTest::cancellingReplaceAllLeavesTheText() {
  QByteArray text;
  for (int i = 0; i < 50000; ++i)
    text += "ab ";
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text);
  QString label;
  QTimer cancel;
  connect(&cancel, &QTimer::timeout, this, [&] {
    if (auto *bar = window->findChild<QProgressDialog *>(QStringLiteral("replaceProgress"))) {
      label = bar->labelText();
      bar->cancel();
    }
  });
  cancel.start(1);
  frame->runCommand(EditorCommand::Replace);
  fillAndPress(dialogOf(window.get(), "SyntReplaceDialog1"), "ab", "abc", "btnReplaceAll", {"cbEntireScope"});
  cancel.stop();
  QCOMPARE(label, QStringLiteral("Replacing 'ab'..."));
  QCOMPARE(frame->text(), text);
  QVERIFY(!frame->lowerView()->isUndoAvailable());
  QVERIFY(!frame->lowerView()->isRedoAvailable());
}

// After an edit and a save, a cancelled Replace All leaves nothing to redo (redo would apply the
// partial replacement); the text stays unmodified, and the edit before it still undoes.
void EditorSearchTest::cancelledReplaceAllLeavesNothingToRedo() {
  QByteArray text;
  for (int i = 0; i < 50000; ++i)
    text += "ab ";
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text);
  QsciScintilla *v = frame->lowerView();
  QTest::keyClicks(v, "Z");
  frame->setModified(false);  // as a save does
  QTimer cancel;
  connect(&cancel, &QTimer::timeout, this, [&] {
    if (auto *bar = window->findChild<QProgressDialog *>(QStringLiteral("replaceProgress")))
      bar->cancel();
  });
  cancel.start(1);
  frame->runCommand(EditorCommand::Replace);
  fillAndPress(dialogOf(window.get(), "SyntReplaceDialog1"), "ab", "abc", "btnReplaceAll", {"cbEntireScope"});
  cancel.stop();
  QCOMPARE(frame->text(), "Z" + text);
  QVERIFY(!v->isRedoAvailable());
  QVERIFY(!frame->isModified());
  frame->runCommand(EditorCommand::Redo);
  QCOMPARE(frame->text(), "Z" + text);
  while (v->isUndoAvailable())
    frame->runCommand(EditorCommand::Undo);
  QCOMPARE(frame->text(), text);
}

// The literal search reads the text where the editor keeps it, in two parts around a gap: a match
// that straddles the gap, and matches in either part, are found as Scintilla's search finds them.
void EditorSearchTest::findsAMatchAcrossTheEditorsGap_data() {
  QTest::addColumn<int>("gapAt");
  QTest::addColumn<QString>("needle");
  QTest::addColumn<bool>("matchCase");
  QTest::addColumn<bool>("wholeWords");
  QTest::addColumn<bool>("backward");
  QTest::addColumn<long>("found");
  // "one Needle two needles three needle" with the gap moved to gapAt.
  QTest::newRow("straddling, any case") << 7 << "needle" << false << false << false << 4L;
  QTest::newRow("straddling, case kept") << 7 << "needle" << true << false << false << 15L;
  QTest::newRow("whole word skips needles") << 17 << "needle" << true << true << false << 29L;
  QTest::newRow("backward from the end") << 20 << "needle" << false << false << true << 29L;
  QTest::newRow("backward, whole word, any case") << 32 << "NEEDLE" << false << true << true << 29L;
  QTest::newRow("gap at the start") << 0 << "two" << false << false << false << 11L;
  QTest::newRow("gap at the end") << 35 << "three" << false << false << false << 23L;
}

void EditorSearchTest::findsAMatchAcrossTheEditorsGap() {
  QFETCH(int, gapAt);
  QFETCH(QString, needle);
  QFETCH(bool, matchCase);
  QFETCH(bool, wholeWords);
  QFETCH(bool, backward);
  QFETCH(long, found);
  TEditorFrame frame;
  frame.setText("one Needle two needles three needle");
  QsciScintilla *v = frame.lowerView();
  // An insertion leaves Scintilla's gap right after it.
  v->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(gapAt), "#");
  v->SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(gapAt), 1L);
  TSearchOptions o;
  o.caseSensitive = matchCase;
  o.wholeWords = wholeWords;
  o.backward = backward;
  o.entireScope = true;
  QVERIFY(findInView(v, needle, o));
  QCOMPARE(v->SendScintilla(Sci::SCI_GETGAPPOSITION), static_cast<long>(gapAt));
  QCOMPARE(v->SendScintilla(Sci::SCI_GETSELECTIONSTART), found);
  QCOMPARE(v->selectedText().toLower(), needle.toLower());
}

void EditorSearchTest::replaceAllWithGroupsAndInSelection() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "k1=v1\r\nk2=v2\r\nk3=v3\r\n");
  QsciScintilla *v = frame->lowerView();
  // Only the second and third lines are selected.
  select(v, posOf(v, 1, 0), posOf(v, 3, 0));
  frame->runCommand(EditorCommand::Replace);
  fillAndPress(dialogOf(window.get(), "SyntReplaceDialog1"), R"((\w+)=(\w+))", R"(\2=\1)", "btnReplaceAll",
               {"cbRegularExpression", "cbSelectedOnly"});
  QCOMPARE(frame->text(), QByteArray("k1=v1\r\nv2=k2\r\nv3=k3\r\n"));
}

void EditorSearchTest::replaceOneAtATime() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "x y x y");
  frame->runCommand(EditorCommand::Replace);
  auto *d = dialogOf(window.get(), "SyntReplaceDialog1");
  fillAndPress(d, "y", "Z", "btnReplace");
  QCOMPARE(frame->text(), QByteArray("x Z x y"));
  // The next match is selected, ready for the next replacement.
  QCOMPARE(selStart(frame), 6L);
  QVERIFY(replaceSelectedMatch(frame->lowerView(), "y", "Z", TSearchOptions{}));
  QCOMPARE(frame->text(), QByteArray("x Z x Z"));
}

void EditorSearchTest::emptyMatchesDoNotLoop() {
  TEditorFrame frame;
  frame.setText("ab\r\ncd");
  TSearchOptions o;
  o.regularExpression = true;
  o.entireScope = true;
  const int n = replaceAllInView(frame.lowerView(), QStringLiteral("^"), QStringLiteral("> "), o);
  QCOMPARE(frame.text(), QByteArray("> ab\r\n> cd"));
  QCOMPARE(n, 2);
}

void EditorSearchTest::findCurrentWordNextAndPrior() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "word other word words word");
  QsciScintilla *v = frame->lowerView();
  caretTo(v, 0, 2);
  frame->runCommand(EditorCommand::FindWordNext);
  QCOMPARE(selStart(frame), 11L);  // "words" is another word
  frame->runCommand(EditorCommand::FindWordNext);
  QCOMPARE(selStart(frame), 22L);
  frame->runCommand(EditorCommand::FindWordPrior);
  QCOMPARE(selStart(frame), 11L);
}

void EditorSearchTest::incrementalSearchFollowsTheKeys() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "one two three two\r\n");
  QsciScintilla *v = frame->lowerView();
  QStringList story;
  connect(frame, &TEditorFrame::incrementalSearchStarted, this, [&] { story << "start"; });
  connect(frame, &TEditorFrame::incrementalSearchChanged, this, [&](const QString &t) { story << "text:" + t; });
  connect(frame, &TEditorFrame::incrementalSearchEnded, this, [&] { story << "end"; });
  QSignalSpy contract(frame, &TEditorFrame::incrementalSearchText);

  frame->runCommand(EditorCommand::IncrementalSearch);
  QTest::keyClicks(v, "tw");
  QCOMPARE(selected(frame), QStringLiteral("tw"));
  QCOMPARE(selStart(frame), 4L);
  QTest::keyClick(v, Qt::Key_O);
  QTest::keyClick(v, Qt::Key_E, Qt::ControlModifier);  // the next "two"
  QCOMPARE(selStart(frame), 14L);
  QTest::keyClick(v, Qt::Key_Backspace);  // stays at the match it reached
  QCOMPARE(selected(frame), QStringLiteral("tw"));
  QCOMPARE(selStart(frame), 14L);
  QTest::keyClick(v, Qt::Key_Escape);
  QCOMPARE(story, QStringList({"start", "text:", "text:t", "text:tw", "text:two", "text:tw", "end"}));
  QCOMPARE(contract.last().at(0).toString(), QString());  // empty: ended
  // Typing now edits again (the search is over), replacing the selection.
  QTest::keyClicks(v, "X");
  QCOMPARE(frame->text(), QByteArray("one two three Xo\r\n"));
}

void EditorSearchTest::incrementalSearchUsesTheFindOptions() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "Ab ab AB ab");
  QsciScintilla *v = frame->lowerView();
  TSearchOptions o;
  o.caseSensitive = true;
  o.backward = true;
  TEditorTools::of(frame)->setSearchOptions(o);
  v->SendScintilla(Sci::SCI_GOTOPOS, 11L);
  frame->runCommand(EditorCommand::IncrementalSearch);
  QTest::keyClicks(v, "AB");
  QCOMPARE(selStart(frame), 6L);
  // A key that is not part of the search ends it and does its own work.
  QTest::keyClick(v, Qt::Key_Home);
  QCOMPARE(v->SendScintilla(Sci::SCI_GETCURRENTPOS), 0L);
  QTest::keyClicks(v, "z");
  QCOMPARE(frame->text(), QByteArray("zAb ab AB ab"));
}

// Caught: "e" and "E" went to the next match instead of into the search text. Only keys that type
// nothing (Ctrl+E, F3) go on to the next match.
void EditorSearchTest::incrementalSearchTakesEveryLetter() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "bee tree see tree\r\n");
  QsciScintilla *v = frame->lowerView();
  QSignalSpy changed(frame, &TEditorFrame::incrementalSearchChanged);
  frame->runCommand(EditorCommand::IncrementalSearch);
  QTest::keyClicks(v, "tre");
  QTest::keyClicks(v, "E");
  QCOMPARE(changed.last().at(0).toString(), QStringLiteral("treE"));
  QCOMPARE(selected(frame), QStringLiteral("tree"));
  QCOMPARE(selStart(frame), 4L);
  QTest::keyClick(v, Qt::Key_F3);  // the next "tree"
  QCOMPARE(selStart(frame), 13L);
  QCOMPARE(changed.last().at(0).toString(), QStringLiteral("treE"));
  QTest::keyClick(v, Qt::Key_Escape);
  QCOMPARE(frame->text(), QByteArray("bee tree see tree\r\n"));
}

// Caught: typing "^相思子$" into the find box became the older "^相思子$相豆" from the history as
// the box completed what was typed. The history stays in the drop-down; the box holds what was typed.
void EditorSearchTest::patternBoxesDoNotCompleteFromTheHistory() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "ab\r\nabcd\r\n");
  TEditorTools::of(frame)->setFindHistory({QStringLiteral("^ab$cd"), QStringLiteral("Apple")});
  TEditorTools::of(frame)->setReplaceHistory({QStringLiteral("^ab$cd")});
  for (const EditorCommand command : {EditorCommand::Find, EditorCommand::Replace}) {
    frame->runCommand(command);
    auto *d = dialogOf(window.get(), command == EditorCommand::Find ? "SyntFindDialog1" : "SyntReplaceDialog1");
    QVERIFY(d && d->isVisible());
    for (auto *combo : d->findChildren<QComboBox *>()) {
      QVERIFY(combo->findText(QStringLiteral("^ab$cd")) >= 0);  // the history is offered
      combo->lineEdit()->clear();
      combo->lineEdit()->setFocus();
      QTest::keyClicks(combo->lineEdit(), QStringLiteral("^ab$"));
      QCOMPARE(combo->currentText(), QStringLiteral("^ab$"));
      // Enter keeps the typed text too (no item of another letter case takes its place).
      QTest::keyClicks(combo->lineEdit(), QStringLiteral("A"));
      QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    }
    QCOMPARE(d->findText(), QStringLiteral("^ab$"));
    d->hide();
  }
}

QTEST_MAIN(EditorSearchTest)
#include "editor_search_test.moc"
