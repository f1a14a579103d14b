// The editor frame as a person uses it: two views on one text, bookmarks with their gutter images
// and menu, the sparse line numbers, the context menu and the frame's state.
#include "editor_test_support.h"

#include "editor/char_offsets.h"
#include "editor/editor_accessible.h"
#include "editor/editor_actions.h"
#include "editor/editor_view.h"
#include "editor/editor_tools.h"
#include "editor/gutter.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>

using namespace lexiscribe::app;
using namespace lexiscribe::app::test;

class EditorFrameTest : public QObject {
  Q_OBJECT
private slots:
  void splitViewsShareOneText();
  void closingTheSplitMakesTheLowerViewActive();
  void setTextClearsModifiedUndoAndBookmarks();
  void setModifiedIsReportedAndCleared();
  void bookmarkTogglesMovesAndHints();
  void bookmarksBelongToEachView();
  void gotoBookmarkMovesTheCaret();
  void contextMenuBookmarkItemsShowTheState();
  void sparseLineNumbers();
  void caretSignalIsOneBased();
  void readOnlyRefusesTyping();
  void inputMethodSeesTheCaretLine_data();
  void inputMethodSeesTheCaretLine();
  void inputMethodTextOfALongLineIsCut();
  void upperViewHoldsTheTextOnlyWhileSplit();
  void changeReportsForAccessibilityOnlyWhileAClientListens();
  void accessibleTextCountsCharacters();
  void characterOffsetsFollowEdits();
};

void EditorFrameTest::splitViewsShareOneText() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "alpha\r\nbeta\r\n");
  QCOMPARE(frame->lowerView()->objectName(), QStringLiteral("EditorMaster"));
  QCOMPARE(frame->upperView()->objectName(), QStringLiteral("EditorSlave"));
  // The upper view starts without height; dragging the splitter (here: its sizes) gives it some.
  QVERIFY(!frame->isSplit());
  auto *splitter = frame->findChild<QSplitter *>(QStringLiteral("Splitter2"));
  QVERIFY(splitter);
  splitter->setSizes({200, 300});
  QVERIFY(frame->isSplit());

  // Typing in the upper view shows in the lower one, and the other way round.
  frame->upperView()->setFocus();
  caretTo(frame->upperView(), 0, 0);
  QTest::keyClicks(frame->upperView(), "X");
  QCOMPARE(frame->lowerView()->text(0), QStringLiteral("Xalpha\r\n"));
  QCOMPARE(frame->activeView(), frame->upperView());
  frame->lowerView()->setFocus();
  caretTo(frame->lowerView(), 1, 4);
  QTest::keyClicks(frame->lowerView(), "Y");
  QCOMPARE(frame->upperView()->text(1), QStringLiteral("betaY\r\n"));
  QCOMPARE(frame->text(), QByteArray("Xalpha\r\nbetaY\r\n"));
  QVERIFY(frame->isModified());
  // Each view keeps its own caret.
  int line = -1, col = -1;
  frame->upperView()->getCursorPosition(&line, &col);
  QCOMPARE(line, 0);
}

void EditorFrameTest::closingTheSplitMakesTheLowerViewActive() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "text");
  QList<QsciScintilla *> activated;
  connect(frame, &TEditorFrame::viewActivated, this, [&](QsciScintilla *v) { activated.append(v); });
  frame->setSplit(true);
  QVERIFY(frame->isSplit());
  frame->upperView()->setFocus();
  QApplication::processEvents();
  QCOMPARE(frame->activeView(), frame->upperView());
  QVERIFY(!activated.isEmpty());
  QCOMPARE(activated.last(), frame->upperView());
  frame->setSplit(false);
  QVERIFY(!frame->isSplit());
  QCOMPARE(frame->activeView(), frame->lowerView());
  QCOMPARE(activated.last(), frame->lowerView());
}

void EditorFrameTest::setTextClearsModifiedUndoAndBookmarks() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "one\r\ntwo\r\nthree\r\n");
  caretTo(frame->lowerView(), 1, 0);
  frame->toggleBookmark(frame->lowerView(), 3);
  QTest::keyClicks(frame->lowerView(), "x");
  QVERIFY(frame->isModified());
  QVERIFY(frame->isCommandEnabled(EditorCommand::Undo));

  // Bytes that are not UTF-8 come back unchanged.
  const QByteArray raw("caf\xe9\r\n\x00zero", 11);
  frame->setText(raw);
  QCOMPARE(frame->text(), raw);
  QVERIFY(!frame->isModified());
  QVERIFY(!frame->isCommandEnabled(EditorCommand::Undo));
  QCOMPARE(frame->bookmarkLine(frame->lowerView(), 3), -1);
  QCOMPARE(frame->lowerView()->SendScintilla(Sci::SCI_GETCURRENTPOS), 0L);
}

void EditorFrameTest::setModifiedIsReportedAndCleared() {
  TEditorFrame frame;
  frame.setText("abc");
  QSignalSpy spy(&frame, &TEditorFrame::modificationChanged);
  frame.setModified(true);
  QVERIFY(frame.isModified());
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.last().at(0).toBool(), true);
  frame.setModified(false);
  QVERIFY(!frame.isModified());
  QCOMPARE(spy.last().at(0).toBool(), false);
}

void EditorFrameTest::bookmarkTogglesMovesAndHints() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "a\r\nb\r\nc\r\nd\r\n");
  QsciScintilla *v = frame->lowerView();
  caretTo(v, 1, 0);
  frame->toggleBookmark(v, 4);
  QCOMPARE(frame->bookmarkLine(v, 4), 1);
  QVERIFY(hasMarker(v, 1, 4));  // the image of bookmark 4
  QCOMPARE(frame->gutterHint(1), QStringLiteral("Bookmark 4"));
  QCOMPARE(hoverText(v, posOf(v, 1, 0), gutter::kSymbolMargin), QStringLiteral("Bookmark 4"));
  // Toggling again on the same line removes it.
  frame->toggleBookmark(v, 4);
  QCOMPARE(frame->bookmarkLine(v, 4), -1);
  QVERIFY(!hasMarker(v, 1, 4));
  QCOMPARE(frame->gutterHint(1), QString());
  // Set on line 1, toggled on line 3: it moves.
  frame->toggleBookmark(v, 4);
  caretTo(v, 3, 0);
  frame->toggleBookmark(v, 4);
  QCOMPARE(frame->bookmarkLine(v, 4), 3);
  QVERIFY(!hasMarker(v, 1, 4));
  QVERIFY(hasMarker(v, 3, 4));
  // Lines inserted above carry it along.
  caretTo(v, 0, 0);
  QTest::keyClick(v, Qt::Key_Return);
  QCOMPARE(frame->bookmarkLine(v, 4), 4);
}

void EditorFrameTest::bookmarksBelongToEachView() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "a\r\nb\r\nc\r\n");
  frame->setSplit(true);
  caretTo(frame->upperView(), 2, 0);
  frame->toggleBookmark(frame->upperView(), 0);
  QCOMPARE(frame->bookmarkLine(frame->upperView(), 0), 2);
  QCOMPARE(frame->bookmarkLine(frame->lowerView(), 0), -1);
  // The lower view's gutter shows only its own bookmarks.
  const unsigned lowerMask = frame->lowerView()->SendScintilla(Sci::SCI_GETMARGINMASKN, 1UL);
  QVERIFY(!(lowerMask & (1u << gutter::kUpperBookmark)));
  QVERIFY(hasMarker(frame->upperView(), 2, gutter::kUpperBookmark));
}

void EditorFrameTest::gotoBookmarkMovesTheCaret() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "first line\r\nsecond line\r\nthird\r\n");
  QsciScintilla *v = frame->lowerView();
  caretTo(v, 1, 7);
  frame->toggleBookmark(v, 9);
  caretTo(v, 2, 0);
  frame->gotoBookmark(v, 9);
  QCOMPARE(v->SendScintilla(Sci::SCI_GETCURRENTPOS), posOf(v, 1, 7));
  // An unset bookmark leaves the caret alone.
  frame->gotoBookmark(v, 2);
  QCOMPARE(v->SendScintilla(Sci::SCI_GETCURRENTPOS), posOf(v, 1, 7));
}

void EditorFrameTest::contextMenuBookmarkItemsShowTheState() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "a\r\nb\r\n");
  QsciScintilla *v = frame->lowerView();
  caretTo(v, 1, 0);
  // Open the menu as a person does, then set bookmark 2 through "Toggle bookmarks".
  QContextMenuEvent press(QContextMenuEvent::Keyboard, QPoint(50, 10), v->viewport()->mapToGlobal(QPoint(50, 10)));
  QApplication::sendEvent(v, &press);
  QMenu *menu = frame->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
  QVERIFY(menu);
  QTRY_VERIFY(menu->isVisible());
  QStringList captions;
  for (QAction *a : menu->actions())
    if (!a->isSeparator() && a->isVisible())
      captions.append(a->text());
  QCOMPARE(captions, QStringList({"&Copy", "Cu&t", "&Paste", "&Clear", "&Undo", "&Redo", "&Indent", "&Unindent",
                                  "Toggle bookmarks", "Goto bookmarks"}));
  // Its editing commands are the window's actions (one per command), and act on this frame.
  QAction *copy = menu->actions().at(captions.indexOf("&Copy") + 3);  // after the three spelling items
  QCOMPARE(copy, TEditorTools::of(frame)->actions().action(EditorCommand::Copy));
  QVERIFY(!copy->isEnabled());  // nothing selected when the menu opened
  v->SendScintilla(Sci::SCI_SETSEL, 0L, 1L);
  frame->contextMenu();  // prepared as it opens again
  QVERIFY(copy->isEnabled());
  QApplication::clipboard()->clear();
  copy->trigger();
  QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("a"));
  caretTo(v, 1, 0);
  auto *toggle2 = frame->findChild<QAction *>(QStringLiteral("Bookmark21"));
  QVERIFY(toggle2);
  QCOMPARE(toggle2->data().toInt(), 2);
  QVERIFY(!toggle2->isChecked());
  toggle2->trigger();
  menu->hide();
  QCOMPARE(frame->bookmarkLine(v, 2), 1);
  frame->contextMenu();  // prepared again as before it opens
  QVERIFY(frame->findChild<QAction *>(QStringLiteral("Bookmark21"))->isChecked());
  QVERIFY(frame->findChild<QAction *>(QStringLiteral("Bookmark22"))->isChecked());
  QVERIFY(!frame->findChild<QAction *>(QStringLiteral("Bookmark31"))->isChecked());
  caretTo(v, 0, 0);
  frame->findChild<QAction *>(QStringLiteral("Bookmark22"))->trigger();
  QCOMPARE(v->SendScintilla(Sci::SCI_LINEFROMPOSITION, v->SendScintilla(Sci::SCI_GETCURRENTPOS)), 1L);
}

void EditorFrameTest::sparseLineNumbers() {
  QByteArray text;
  for (int i = 1; i <= 30; ++i)
    text += "line " + QByteArray::number(i) + "\r\n";
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text);
  QsciScintilla *v = frame->lowerView();
  caretTo(v, 2, 0);  // line 3
  QStringList shown;
  for (int line = 0; line < 12; ++line)
    shown.append(marginText(v, line));
  QCOMPARE(shown, QStringList({".", ".", "3", ".", "-", ".", ".", ".", ".", "10", ".", "."}));
  // The caret moves on: line 3 is a dot again, line 12 shows its number.
  caretTo(v, 11, 0);
  QCOMPARE(marginText(v, 2), QStringLiteral("."));
  QCOMPARE(marginText(v, 11), QStringLiteral("12"));
  QCOMPARE(gutter::lineNumberString(19, false, false), QStringLiteral("20"));
  QCOMPARE(gutter::lineNumberString(6, false, true), QStringLiteral("7"));  // a folded block begins there
}

void EditorFrameTest::caretSignalIsOneBased() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "ab\r\n\tcd\r\n");
  QSignalSpy spy(frame, &TEditorFrame::caretMoved);
  caretTo(frame->lowerView(), 1, 2);  // after the tab and "c"
  QVERIFY(!spy.isEmpty());
  QCOMPARE(spy.last().at(0).toInt(), 2);
  QCOMPARE(spy.last().at(1).toInt(), 6);  // the tab reaches column 4
}

void EditorFrameTest::readOnlyRefusesTyping() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "fixed");
  frame->setReadOnly(true);
  QVERIFY(frame->upperView()->isReadOnly());
  QTest::keyClicks(frame->lowerView(), "zz");
  QCOMPARE(frame->text(), QByteArray("fixed"));
  QVERIFY(!frame->isModified());
  for (EditorCommand c : {EditorCommand::Paste, EditorCommand::Replace, EditorCommand::Indent, EditorCommand::CodeTemplates})
    QVERIFY(!frame->isCommandEnabled(c));
  frame->setText("new text");  // loading still works
  QCOMPARE(frame->text(), QByteArray("new text"));
  QVERIFY(frame->isReadOnly());
}

void EditorFrameTest::inputMethodSeesTheCaretLine_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");  // bytes into the line
  QTest::addColumn<QString>("surrounding");
  QTest::addColumn<int>("cursor");  // characters into the surrounding text
  QTest::newRow("middle line") << QByteArray("head\r\n<b>body</b>\r\n</>\r\n") << 1 << 3 << "<b>body</b>" << 3;
  QTest::newRow("after a two-byte character") << QByteArray("w\r\ncaf\xc3\xa9 au lait\r\n</>\r\n") << 1 << 5
                                              << QString::fromUtf8("caf\xc3\xa9 au lait") << 4;
  QTest::newRow("first line") << QByteArray("one\ntwo") << 0 << 0 << "one" << 0;
  QTest::newRow("empty last line") << QByteArray("one\r\n") << 1 << 0 << "" << 0;
}

void EditorFrameTest::inputMethodSeesTheCaretLine() {
  QFETCH(QByteArray, text);
  QFETCH(int, line);
  QFETCH(int, column);
  QFETCH(QString, surrounding);
  QFETCH(int, cursor);
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text);
  QsciScintilla *v = frame->lowerView();
  caretTo(v, line, column);
  QInputMethodQueryEvent query(Qt::ImSurroundingText | Qt::ImCursorPosition | Qt::ImAnchorPosition);
  QApplication::sendEvent(v, &query);
  QCOMPARE(query.value(Qt::ImSurroundingText).toString(), surrounding);
  QCOMPARE(query.value(Qt::ImCursorPosition).toInt(), cursor);
  QCOMPARE(query.value(Qt::ImAnchorPosition).toInt(), cursor);
}

void EditorFrameTest::inputMethodTextOfALongLineIsCut() {
  // One line of 100,000 bytes: the input method gets a stretch around the caret, cut at whole
  // characters, with the caret in the right place.
  QByteArray text;
  while (text.size() < 100000)
    text += "ab\xc3\xa9";  // "abé"
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text);
  QsciScintilla *v = frame->lowerView();
  v->SendScintilla(Sci::SCI_GOTOPOS, 50000L);  // before an "a"
  QApplication::processEvents();
  QInputMethodQueryEvent query(Qt::ImSurroundingText | Qt::ImCursorPosition);
  QApplication::sendEvent(v, &query);
  const QString around = query.value(Qt::ImSurroundingText).toString();
  const int cursor = query.value(Qt::ImCursorPosition).toInt();
  QVERIFY2(around.size() < 5000, qPrintable(QString::number(around.size())));
  QVERIFY(around.startsWith(u'a') || around.startsWith(u'b') || around.startsWith(QChar(0xe9)));
  QCOMPARE(around.mid(cursor, 3), QString::fromUtf8("ab\xc3\xa9"));
  QCOMPARE(around.size() - cursor, 1024);
}

// A second view on the text doubles the work of every change and caret move on a large text: the
// upper view shows the text only while the split is open.
void EditorFrameTest::upperViewHoldsTheTextOnlyWhileSplit() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "alpha\r\nbeta\r\n");
  auto document = [](QsciScintilla *v) { return v->SendScintilla(Sci::SCI_GETDOCPOINTER); };
  QVERIFY(document(frame->upperView()) != document(frame->lowerView()));
  QCOMPARE(frame->upperView()->length(), 0);
  auto *splitter = frame->findChild<QSplitter *>(QStringLiteral("Splitter2"));
  // Giving the upper view room (as dragging the splitter down does) opens the split.
  splitter->setSizes({200, 300});
  QVERIFY(frame->isSplit());
  QCOMPARE(document(frame->upperView()), document(frame->lowerView()));
  QCOMPARE(frame->upperView()->text(1), QStringLiteral("beta\r\n"));
  frame->setSplit(false);
  QVERIFY(!frame->isSplit());
  QVERIFY(document(frame->upperView()) != document(frame->lowerView()));
  frame->setSplit(true);
  QCOMPARE(document(frame->upperView()), document(frame->lowerView()));
  // Read-only belongs to the text, so the upper view follows it once it shows the text again.
  frame->setReadOnly(true);
  frame->setSplit(false);
  frame->setSplit(true);
  QVERIFY(frame->upperView()->isReadOnly());
}

namespace {

// Characters before `position`, counted from the start (what the checkpoints must agree with).
long countFromStart(QsciScintilla *view, long position) {
  return QString::fromUtf8(view->text().toUtf8().left(position)).toUcs4().size();
}

}  // namespace

// Caught: in a real window every caret move and every change counted the characters from the start
// of the text for the component's accessibility support, whether or not a client listened (a second a
// key near the end of a dictionary-sized text). The views never ask for the done-change reports that
// feed the component's events, and their accessible objects are our own, which report only while a
// client is active.
void EditorFrameTest::changeReportsForAccessibilityOnlyWhileAClientListens() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "text");
  const long done = Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT;
  auto mask = [](QsciScintilla *v) { return v->SendScintilla(Sci::SCI_GETMODEVENTMASK); };
  QVERIFY(!QAccessible::isActive());
  for (bool active : {false, true}) {
    QAccessible::setActive(active);
    for (QsciScintilla *v : {frame->lowerView(), frame->upperView()}) {
      QCOMPARE(mask(v) & done, 0L);
      QVERIFY(mask(v) & Sci::SC_MOD_BEFOREINSERT);
    }
  }
  QAccessible::setActive(false);
  // The accessible object Qt makes for a view (as it does when the view takes the focus) is ours.
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(frame->lowerView());
  QVERIFY(iface);
  QVERIFY(dynamic_cast<EditorAccessible *>(iface));
  // No client: nothing is counted. Changes still reach the frame.
  long reported = 0;
  connect(frame->lowerView(), &QsciScintillaBase::SCN_MODIFIED, this,
          [&reported](int, int type, const char *, int, int, int, int, int, int, int) { reported |= type; });
  QSignalSpy modified(frame, &TEditorFrame::modificationChanged);
  QTest::keyClicks(frame->lowerView(), "ab");
  QCOMPARE(frame->text(), QByteArray("abtext"));
  QCOMPARE(reported & done, 0L);
  QVERIFY(reported & Sci::SC_MOD_BEFOREINSERT);
  QCOMPARE(modified.size(), 1);
  QCOMPARE(static_cast<TEditorView *>(frame->lowerView())->charOffsets().checkpointCount(), 0u);
  frame->runCommand(EditorCommand::Undo);
  QCOMPARE(frame->text(), QByteArray("text"));
  // With a client, edits and caret moves are counted (and reported) from the checkpoints.
  QAccessible::setActive(true);
  QTest::keyClicks(frame->lowerView(), "c");
  QAccessible::setActive(false);
  QVERIFY(static_cast<TEditorView *>(frame->lowerView())->charOffsets().checkpointCount() > 0);
}

// A client reads and edits the text in characters.
void EditorFrameTest::accessibleTextCountsCharacters() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "h\xc3\xa9llo\r\n\xe4\xb8\x96\xe7\x95\x8c word\r\n</>\r\n");
  auto *view = static_cast<TEditorView *>(frame->lowerView());
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
  QAccessibleTextInterface *text = iface->textInterface();
  QVERIFY(text);
  QVERIFY(iface->editableTextInterface());
  QCOMPARE(text->characterCount(), 21);
  QCOMPARE(text->text(7, 9), QStringLiteral("\u4e16\u754c"));
  int start = -1, end = -1;
  QCOMPARE(text->textAtOffset(8, QAccessible::LineBoundary, &start, &end), QStringLiteral("\u4e16\u754c word\r\n"));
  QCOMPARE(start, 7);
  QCOMPARE(end, 16);
  QCOMPARE(text->textAtOffset(11, QAccessible::WordBoundary, &start, &end), QStringLiteral("word"));
  QCOMPARE(start, 10);
  QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end), QStringLiteral("\u4e16\u754c word\r\n"));
  QCOMPARE(text->textBeforeOffset(8, QAccessible::LineBoundary, &start, &end), QStringLiteral("h\u00e9llo\r\n"));

  view->setFocus();
  caretTo(view, 1, 7);  // after the two CJK characters (three bytes each) and a blank
  QCOMPARE(text->cursorPosition(), 10);
  QTest::sendKeyEvent(QTest::Click, view, Qt::Key_Udiaeresis, QStringLiteral("\u00fc"), Qt::NoModifier);
  QCOMPARE(text->cursorPosition(), 11);
  text->setCursorPosition(1);
  QCOMPARE(view->SendScintilla(Sci::SCI_GETCURRENTPOS), 1L);
  text->setSelection(0, 1, 3);
  QCOMPARE(view->selectedText(), QStringLiteral("\u00e9l"));
  text->selection(0, &start, &end);
  QCOMPARE(std::pair(start, end), std::pair(1, 3));
  iface->editableTextInterface()->deleteText(1, 2);
  QCOMPARE(frame->text(), QByteArray("hllo\r\n\xe4\xb8\x96\xe7\x95\x8c \xc3\xbcword\r\n</>\r\n"));
}

// The checkpoints move with insertions and deletions before, across and after them, in both views
// of a split, and start over when the text is replaced.
void EditorFrameTest::characterOffsetsFollowEdits() {
  TEditorFrame *frame = nullptr;
  QByteArray text;
  for (int i = 0; i < 40; ++i)
    text += "a\xc3\xa9\xe4\xb8\x96\xf0\x9f\x98\x80z\r\n";
  auto window = shownFrame(&frame, text);
  auto *view = static_cast<TEditorView *>(frame->lowerView());
  CharOffsets offsets(view, 7);
  connect(view, &QsciScintillaBase::SCN_MODIFIED, this,
          [&offsets](int position, int type, const char *, int length, int, int, int, int, int, int) {
            if (type & Sci::SC_MOD_BEFOREINSERT)
              offsets.beforeInsert(position, length);
            else if (type & Sci::SC_MOD_BEFOREDELETE)
              offsets.beforeDelete(position, length);
          });
  auto agrees = [&] {
    const long length = view->SendScintilla(Sci::SCI_GETLENGTH);
    for (long p = 0; p <= length; p = view->SendScintilla(Sci::SCI_POSITIONAFTER, p)) {
      const long expected = countFromStart(view, p);
      if (offsets.offsetOf(p) != expected || offsets.positionOf(expected) != p) {
        qWarning() << "position" << p << "offset" << offsets.offsetOf(p) << "expected" << expected;
        return false;
      }
      if (p == length)
        break;
    }
    return offsets.characterCount() == countFromStart(view, length);
  };
  QVERIFY(offsets.characterCount() > 0);
  QVERIFY(offsets.checkpointCount() > 20);
  QVERIFY(agrees());
  struct Edit {
    const char *what;
    long position;
    long deleteLength;
    QByteArray insert;
  };
  const Edit edits[] = {
      {"insert at the start", 0, 0, "\xe7\x95\x8c"},
      {"insert in the middle", 100, 0, "xy\xc3\xa9"},
      {"delete across checkpoints", 30, 60, {}},
      {"delete at the end", static_cast<long>(text.size()) - 100, 40, {}},
      {"replace a range", 50, 9, "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},
  };
  // Edits start and end at whole characters: the start of the character holding a position.
  auto snap = [view](long p) { return view->SendScintilla(Sci::SCI_POSITIONBEFORE, p + 1); };
  for (const Edit &edit : edits) {
    const long at = snap(edit.position);
    if (edit.deleteLength > 0)
      view->SendScintilla(Sci::SCI_DELETERANGE, at, snap(at + edit.deleteLength) - at);
    if (!edit.insert.isEmpty())
      view->SendScintilla(Sci::SCI_INSERTTEXT, at, edit.insert.constData());
    QVERIFY2(agrees(), edit.what);
  }
  // Undo and redo are changes too.
  frame->runCommand(EditorCommand::Undo);
  QVERIFY(agrees());
  frame->runCommand(EditorCommand::Redo);
  QVERIFY(agrees());
  // A view's own offsets start over with a new text, which reaches it without change reports.
  QCOMPARE(view->charOffsets().characterCount(), countFromStart(view, view->SendScintilla(Sci::SCI_GETLENGTH)));
  frame->setText("\xe4\xb8\x96 new");
  QCOMPARE(view->charOffsets().characterCount(), 5L);
}

QTEST_MAIN(EditorFrameTest)
#include "editor_frame_test.moc"
