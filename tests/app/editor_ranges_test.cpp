// The range commands (Make collapsible, Range top/bottom line, Highlight lines, Delete range) and
// synchronised editing with its gutter images.
#include "editor_test_support.h"

#include "editor/gutter.h"

using namespace lexiscribe::app;
using namespace lexiscribe::app::test;

namespace {
const QByteArray kLines = "zero\r\none\r\ntwo\r\nthree\r\nfour\r\nfive\r\n";

bool visible(QsciScintilla *v, int line) { return v->SendScintilla(Sci::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)) != 0; }

// Clicks the symbol margin of the lower view beside a line.
void clickGutter(QsciScintilla *v, int line) {
  const long pos = posOf(v, line, 0);
  const int y = static_cast<int>(v->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos)) +
                static_cast<int>(v->SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line))) / 2;
  const int x = v->marginWidth(gutter::kNumberMargin) + v->marginWidth(gutter::kSymbolMargin) / 2;
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  QApplication::processEvents();
}
}  // namespace

class EditorRangesTest : public QObject {
  Q_OBJECT
private slots:
  void collapsibleRangeHidesAndShowsItsLines();
  void deleteRangeShowsTheLinesAndDropsTheMarks();
  void highlightAndLinesFollowEdits();
  void commandsWithoutSelectionSwitchTheRangeAtTheCaret();
  void syncRangeImagesFollowTheSelection();
  void syncRangeFromASelectionEndingWithALineBreak();
  void syncEditTypesInEveryOccurrence();
  void syncEditAfterAClickChangesOnlyTheEqualWords();
};

void EditorRangesTest::collapsibleRangeHidesAndShowsItsLines() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, kLines);
  QsciScintilla *v = frame->lowerView();
  QVERIFY(!frame->isCommandEnabled(EditorCommand::MakeCollapsible));
  select(v, posOf(v, 1, 0), posOf(v, 3, 2));
  QVERIFY(frame->isCommandEnabled(EditorCommand::MakeCollapsible));
  frame->runCommand(EditorCommand::MakeCollapsible);
  QVERIFY(hasMarker(v, 1, gutter::kRangeExpanded));
  QCOMPARE(frame->gutterHint(1), QStringLiteral("Collapse range"));
  clickGutter(v, 1);
  QVERIFY(visible(v, 1));
  QVERIFY(!visible(v, 2));
  QVERIFY(!visible(v, 3));
  QVERIFY(visible(v, 4));
  QVERIFY(hasMarker(v, 1, gutter::kRangeCollapsed));
  QCOMPARE(frame->lineNumberText(1), QStringLiteral("2"));  // a collapsed block begins there
  clickGutter(v, 1);
  QVERIFY(visible(v, 2));
  QVERIFY(visible(v, 3));
  // One line has nothing to collapse.
  select(v, posOf(v, 5, 0), posOf(v, 5, 3));
  frame->runCommand(EditorCommand::MakeCollapsible);
  QVERIFY(!hasMarker(v, 5, gutter::kRangeExpanded));
}

void EditorRangesTest::deleteRangeShowsTheLinesAndDropsTheMarks() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, kLines);
  QsciScintilla *v = frame->lowerView();
  select(v, posOf(v, 2, 0), posOf(v, 4, 1));
  frame->runCommand(EditorCommand::MakeCollapsible);
  frame->runCommand(EditorCommand::HighlightLines);
  clickGutter(v, 2);
  QVERIFY(!visible(v, 3));
  caretTo(v, 0, 0);
  QVERIFY(!frame->isCommandEnabled(EditorCommand::DeleteRange));
  caretTo(v, 2, 1);
  QVERIFY(frame->isCommandEnabled(EditorCommand::DeleteRange));
  frame->runCommand(EditorCommand::DeleteRange);
  QVERIFY(visible(v, 3));
  QVERIFY(visible(v, 4));
  for (int line = 0; line < 6; ++line)
    for (int m : {gutter::kRangeExpanded, gutter::kRangeCollapsed, gutter::kRangeHighlight})
      QVERIFY(!hasMarker(v, line, m));
  // The text itself is untouched.
  QCOMPARE(frame->text(), kLines);
  QVERIFY(!frame->isCommandEnabled(EditorCommand::DeleteRange));
}

void EditorRangesTest::highlightAndLinesFollowEdits() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, kLines);
  QsciScintilla *v = frame->lowerView();
  select(v, posOf(v, 2, 0), posOf(v, 3, 5));
  frame->runCommand(EditorCommand::HighlightLines);
  frame->runCommand(EditorCommand::RangeTopLine);
  frame->runCommand(EditorCommand::RangeBottomLine);
  QVERIFY(hasMarker(v, 2, gutter::kRangeHighlight));
  QVERIFY(hasMarker(v, 3, gutter::kRangeHighlight));
  QVERIFY(!hasMarker(v, 4, gutter::kRangeHighlight));
  QVERIFY(hasMarker(v, 1, gutter::kRangeLine));  // above the first line
  QVERIFY(hasMarker(v, 3, gutter::kRangeLine));  // under the last line
  // A line typed inside the range joins it; the range moves with lines added above.
  caretTo(v, 2, 3);
  QTest::keyClick(v, Qt::Key_Return);
  caretTo(v, 0, 0);
  QTest::keyClick(v, Qt::Key_Return);
  QTRY_VERIFY(hasMarker(v, 5, gutter::kRangeHighlight));
  for (int line : {3, 4, 5})
    QVERIFY2(hasMarker(v, line, gutter::kRangeHighlight), qPrintable(QString::number(line)));
  QVERIFY(!hasMarker(v, 2, gutter::kRangeHighlight));
  QVERIFY(!hasMarker(v, 6, gutter::kRangeHighlight));
  QVERIFY(hasMarker(v, 2, gutter::kRangeLine));
  QVERIFY(hasMarker(v, 5, gutter::kRangeLine));
}

void EditorRangesTest::commandsWithoutSelectionSwitchTheRangeAtTheCaret() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, kLines);
  QsciScintilla *v = frame->lowerView();
  select(v, posOf(v, 1, 0), posOf(v, 4, 0));  // ends at a line start: lines 1 to 3
  frame->runCommand(EditorCommand::HighlightLines);
  QVERIFY(hasMarker(v, 3, gutter::kRangeHighlight));
  QVERIFY(!hasMarker(v, 4, gutter::kRangeHighlight));
  caretTo(v, 2, 0);
  frame->runCommand(EditorCommand::HighlightLines);
  QVERIFY(!hasMarker(v, 2, gutter::kRangeHighlight));
  frame->runCommand(EditorCommand::RangeBottomLine);
  QVERIFY(hasMarker(v, 3, gutter::kRangeLine));
  // Outside any range and without a selection the commands have nothing to act on.
  caretTo(v, 5, 0);
  QVERIFY(!frame->isCommandEnabled(EditorCommand::HighlightLines));
  frame->runCommand(EditorCommand::HighlightLines);
  QVERIFY(!hasMarker(v, 5, gutter::kRangeHighlight));
}

void EditorRangesTest::syncRangeImagesFollowTheSelection() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, kLines);
  QsciScintilla *v = frame->lowerView();
  // From the start of line 2 to the middle of line 5 (1-based): only line 5 shows the image.
  select(v, posOf(v, 1, 0), posOf(v, 4, 2));
  for (int line = 0; line < 6; ++line)
    QCOMPARE(hasMarker(v, line, gutter::kCreateSyncRange), line == 4);
  QCOMPARE(frame->gutterHint(4), QStringLiteral("Create sync range"));
  clickGutter(v, 4);
  // The selection became a sync range; once it is gone the line offers to remove it.
  QCOMPARE(frame->gutterHint(4), QStringLiteral("Create sync range"));
  caretTo(v, 0, 0);
  QVERIFY(!hasMarker(v, 4, gutter::kCreateSyncRange));
  QVERIFY(hasMarker(v, 4, gutter::kRemoveSyncRange));
  QCOMPARE(frame->gutterHint(4), QStringLiteral("Remove sync range"));
  QVERIFY(indicatorAt(v, gutter::kSyncRangeIndicator, posOf(v, 2, 0)));
  clickGutter(v, 4);
  QVERIFY(!hasMarker(v, 4, gutter::kRemoveSyncRange));
  QVERIFY(!indicatorAt(v, gutter::kSyncRangeIndicator, posOf(v, 2, 0)));
  QCOMPARE(frame->gutterHint(4), QString());
}

void EditorRangesTest::syncRangeFromASelectionEndingWithALineBreak() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, kLines);
  QsciScintilla *v = frame->lowerView();
  select(v, posOf(v, 1, 0), posOf(v, 3, 0));
  QVERIFY(hasMarker(v, 3, gutter::kCreateSyncRange));
  QVERIFY(!hasMarker(v, 2, gutter::kCreateSyncRange));
}

void EditorRangesTest::syncEditTypesInEveryOccurrence() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "foo bar foo\r\nfoo baz\r\nfoo outside\r\n");
  QsciScintilla *v = frame->lowerView();
  select(v, 0, posOf(v, 2, 0));
  QVERIFY(frame->isCommandEnabled(EditorCommand::SyncEdit));
  frame->runCommand(EditorCommand::SyncEdit);
  caretTo(v, 0, 1);
  QCOMPARE(v->SendScintilla(Sci::SCI_GETSELECTIONS), 3L);  // the three "foo" inside the range
  QTest::keyClicks(v, "X");
  QCOMPARE(frame->text(), QByteArray("fXoo bar fXoo\r\nfXoo baz\r\nfoo outside\r\n"));
  // One undo step takes the typing back everywhere.
  frame->runCommand(EditorCommand::Undo);
  QCOMPARE(frame->text(), QByteArray("foo bar foo\r\nfoo baz\r\nfoo outside\r\n"));
  // A word that occurs once edits alone; leaving the range edits alone too.
  caretTo(v, 0, 5);
  QCOMPARE(v->SendScintilla(Sci::SCI_GETSELECTIONS), 1L);
  caretTo(v, 2, 1);
  QCOMPARE(v->SendScintilla(Sci::SCI_GETSELECTIONS), 1L);
  // Sync Edit at a caret inside the range removes it.
  caretTo(v, 1, 1);
  frame->runCommand(EditorCommand::SyncEdit);
  QVERIFY(!indicatorAt(v, gutter::kSyncRangeIndicator, posOf(v, 1, 1)));
  QCOMPARE(v->SendScintilla(Sci::SCI_GETSELECTIONS), 1L);
}

// The caret put into a word with the mouse: typing changes each occurrence of that word in its own
// place, and nothing between them (the carets once joined into one selection from the first word
// to the last, and a key replaced all of it).
void EditorRangesTest::syncEditAfterAClickChangesOnlyTheEqualWords() {
  const QByteArray text = "<div class=\"entry\">A <a href=\"entry:/" "/dog\">dog</a> sat.</div>";
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text);
  QsciScintilla *v = frame->lowerView();
  select(v, 0, text.size());
  frame->runCommand(EditorCommand::SyncEdit);
  const long afterE = text.indexOf("entry") + 1;
  const QPoint at(static_cast<int>(v->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, afterE)),
                  static_cast<int>(v->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, afterE)) + 4);
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTRY_COMPARE(v->SendScintilla(Sci::SCI_GETSELECTIONS), 2L);
  QCOMPARE(v->SendScintilla(Sci::SCI_GETCURRENTPOS), afterE);
  QTest::keyClicks(v, "X");
  QCOMPARE(frame->text(), QByteArray("<div class=\"eXntry\">A <a href=\"eXntry:/" "/dog\">dog</a> sat.</div>"));
  // A whole word selected is replaced in each of its places.
  const long dog = frame->text().indexOf(">dog<") + 1;
  select(v, dog, dog + 3);
  QTRY_COMPARE(v->SendScintilla(Sci::SCI_GETSELECTIONS), 2L);
  QTest::keyClicks(v, "cat");
  QCOMPARE(frame->text(), QByteArray("<div class=\"eXntry\">A <a href=\"eXntry:/" "/cat\">cat</a> sat.</div>"));
}

QTEST_MAIN(EditorRangesTest)
#include "editor_ranges_test.moc"
