// Lexers: which one a file gets, the dialog filter, and how the source-text lexer styles and folds.
#include "editor_test_support.h"

#include "editor/gutter.h"
#include "editor/lexer_catalog.h"
#include "editor/source_text_lexer.h"

#include <Qsci/qscilexer.h>
#include <QScrollBar>
#include <QToolTip>

using namespace lexiscribe::app;
using namespace lexiscribe::app::test;
using S = TSourceTextLexer;

namespace {
// The style of every byte of a line, as a string of digits (one per byte).
QString styleString(QsciScintilla *v, int line) {
  const long s = v->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long e = v->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  QString out;
  for (long p = s; p < e; ++p)
    out += QString::number(v->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)));
  return out;
}
}  // namespace

class EditorLexerTest : public QObject {
  Q_OBJECT
private slots:
  void lexerByExtension_data();
  void lexerByExtension();
  void fileFilterListsEveryLexer();
  void sourceTextStyles_data();
  void sourceTextStyles();
  void markupStateCarriesAcrossLines();
  void editingAnEndLineRestylesTheNextHeadword();
  void entriesFold();
  void largeTextIsStyledAcrossChunks();
  void typingRestylesOnlyFromTheChange();
  void aJumpStylesWhatIsShown();
  void foldingAnEntryShowsItsHeadword();
  void draggingTheScrollBoxShowsLineAndHeadword();
  void endLineRule_data();
  void endLineRule();
};

void EditorLexerTest::lexerByExtension_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("lexer");
  QTest::newRow("source text") << "/d/words.txt" << "Dictionary source text";
  QTest::newRow("letter case ignored") << "/d/WORDS.TXT" << "Dictionary source text";
  QTest::newRow("html") << "page.html" << "HTML";
  QTest::newRow("css") << "style.css" << "CSS";
  QTest::newRow("c++ header") << "x.hpp" << "C/C++";
  QTest::newRow("ini") << "lexiscribe.ini" << "Properties";
  QTest::newRow("no extension") << "/d/README" << "";
  QTest::newRow("unknown extension") << "/d/dict.mdx" << "";
  QTest::newRow("dot file") << "/home/u/.bashrc" << "";
}

void EditorLexerTest::lexerByExtension() {
  QFETCH(QString, path);
  QFETCH(QString, lexer);
  QCOMPARE(lexerNameForFile(path), lexer);
  // The frame takes that lexer for both of its views (each needs an instance of its own).
  TEditorFrame frame;
  frame.setFilePath(path);
  QCOMPARE(frame.lexerName(), lexer);
  QCOMPARE(frame.lowerView()->lexer() != nullptr, !lexer.isEmpty());
  QCOMPARE(frame.upperView()->lexer() != nullptr, !lexer.isEmpty());
  if (!lexer.isEmpty())
    QVERIFY(frame.lowerView()->lexer() != frame.upperView()->lexer());
  QCOMPARE(frame.isCommandEnabled(EditorCommand::LexerProperties), !lexer.isEmpty());
}

void EditorLexerTest::fileFilterListsEveryLexer() {
  const QStringList parts = lexerFileFilter().split(QStringLiteral(";;"));
  QCOMPARE(parts.size(), lexerCatalog().size() + 1);
  QCOMPARE(parts.first(), QStringLiteral("Dictionary source text (*.txt)"));
  QCOMPARE(parts.last(), QStringLiteral("All files (*)"));
  for (const TLexerInfo &info : lexerCatalog()) {
    QScopedPointer<QsciLexer> lexer(createLexer(info.name));
    QVERIFY2(lexer, qPrintable(info.name));
  }
}

void EditorLexerTest::sourceTextStyles_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("styles");
  const QByteArray entry = "apple\r\n<b class=\"x\">An &amp; b</b>\r\n</>\r\n";
  QTest::newRow("headword") << entry << 0 << "11111";
  // "<b" tag, blank, attribute, "=", value, ">" then text, entity, text, closing tag.
  QTest::newRow("markup") << entry << 1 << "333" "44444" "3" "555" "3" "000" "66666" "00" "3333";
  QTest::newRow("end line") << entry << 2 << "222";
  QTest::newRow("line after end line is a headword")
      << QByteArray("a\r\nx\r\n</>\r\n</>\r\nbody\r\n") << 3 << "111";
  QTest::newRow("its body") << QByteArray("a\r\nx\r\n</>\r\n</>\r\nbody\r\n") << 4 << "1111";
  QTest::newRow("redirect") << QByteArray("a\r\n@@@LINK=b\r\n</>\r\n") << 1 << "888888888";
  QTest::newRow("comment") << QByteArray("a\r\n<!-- c -->x\r\n</>\r\n") << 1 << "7777777777" "0";
  QTest::newRow("less-than in text") << QByteArray("a\r\n1 < 2\r\n</>\r\n") << 1 << "00000";
  QTest::newRow("bare value") << QByteArray("a\r\n<td width=5>\r\n</>\r\n") << 1 << "3333" "44444" "3" "5" "3";
  QTest::newRow("end line with blanks") << QByteArray("a\r\nb\r\n  </> \t\r\n") << 2 << "2222222";
}

void EditorLexerTest::sourceTextStyles() {
  QFETCH(QByteArray, text);
  QFETCH(int, line);
  QFETCH(QString, styles);
  TEditorFrame frame;
  frame.setFilePath(QStringLiteral("x.txt"));
  frame.setText(text);
  frame.lowerView()->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
  QCOMPARE(styleString(frame.lowerView(), line), styles);
}

void EditorLexerTest::markupStateCarriesAcrossLines() {
  TEditorFrame frame;
  frame.setFilePath(QStringLiteral("x.txt"));
  frame.setText("w\r\n<a href=\"one\r\ntwo\">t <!-- c\r\nstill -->x\r\n</>\r\n");
  QsciScintilla *v = frame.lowerView();
  v->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
  QCOMPARE(styleString(v, 2), QStringLiteral("5555" "3" "00" "777777"));
  QCOMPARE(styleString(v, 3), QStringLiteral("777777777" "0"));
  // Styling from the middle (as after an edit) starts from the state kept for the line before.
  v->SendScintilla(Sci::SCI_STARTSTYLING, v->SendScintilla(Sci::SCI_POSITIONFROMLINE, 3UL), 0L);
  v->SendScintilla(Sci::SCI_COLOURISE, v->SendScintilla(Sci::SCI_POSITIONFROMLINE, 3UL), -1L);
  QCOMPARE(styleString(v, 3), QStringLiteral("777777777" "0"));
}

void EditorLexerTest::editingAnEndLineRestylesTheNextHeadword() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "a\r\nb\r\n</>\r\nnext\r\nbody\r\n</>\r\n", QStringLiteral("d.txt"));
  QsciScintilla *v = frame->lowerView();
  QCOMPARE(styleString(v, 3), QStringLiteral("1111"));
  // Breaking the end line makes "next" a body line.
  caretTo(v, 2, 0);
  QTest::keyClick(v, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(v, "zz");
  v->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
  QCOMPARE(styleString(v, 2), QStringLiteral("00"));
  QCOMPARE(styleString(v, 3), QStringLiteral("0000"));
}

void EditorLexerTest::entriesFold() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "a\r\nb\r\nc\r\n</>\r\nd\r\ne\r\n</>\r\n", QStringLiteral("d.txt"));
  QsciScintilla *v = frame->lowerView();
  v->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
  QVERIFY(v->SendScintilla(Sci::SCI_GETFOLDLEVEL, 0UL) & Sci::SC_FOLDLEVELHEADERFLAG);
  QVERIFY(v->SendScintilla(Sci::SCI_GETFOLDLEVEL, 4UL) & Sci::SC_FOLDLEVELHEADERFLAG);
  QVERIFY(!(v->SendScintilla(Sci::SCI_GETFOLDLEVEL, 3UL) & Sci::SC_FOLDLEVELHEADERFLAG));
  v->foldLine(0);
  QVERIFY(!v->SendScintilla(Sci::SCI_GETLINEVISIBLE, 1UL));
  QVERIFY(!v->SendScintilla(Sci::SCI_GETLINEVISIBLE, 3UL));
  QVERIFY(v->SendScintilla(Sci::SCI_GETLINEVISIBLE, 4UL));
  // Its fold button's hint shows the folded lines.
  QCOMPARE(hoverText(v, posOf(v, 0, 0), 2), QStringLiteral("b\nc\n</>"));
  // A folded entry's headword line shows its number in the sparse gutter.
  QApplication::processEvents();
  caretTo(v, 5, 0);
  QCOMPARE(frame->lineNumberText(0), QStringLiteral("1"));
}

void EditorLexerTest::largeTextIsStyledAcrossChunks() {
  // Well over the lexer's one-megabyte chunk: a comment runs over 80000 lines of one entry, so the
  // markup state has to cross chunk boundaries; then many small entries follow.
  QByteArray text = "big\r\n<!-- begins\r\n";
  for (int i = 0; i < 80000; ++i)
    text += "<b>x</b> text\r\n";
  text += "ends --> <i>y</i>\r\n</>\r\n";
  for (int i = 0; i < 20000; ++i)
    text += "head" + QByteArray::number(i) + "\r\n<b>body</b>\r\n</>\r\n";
  QVERIFY(text.size() > 3 * (1 << 19));
  TEditorFrame frame;
  frame.setFilePath(QStringLiteral("big.txt"));
  frame.setText(text);
  QsciScintilla *v = frame.lowerView();
  ensureStyledRange(v, 0, v->SendScintilla(Sci::SCI_GETLENGTH));
  QCOMPARE(styleString(v, 2), QString(13, u'7'));
  QCOMPARE(styleString(v, 79000), QString(13, u'7'));  // past the first megabyte
  QCOMPARE(styleString(v, 80002), QStringLiteral("77777777" "0" "333" "0" "3333"));
  QCOMPARE(styleString(v, 80003), QStringLiteral("222"));
  const int lines = v->lines();
  QCOMPARE(styleString(v, lines - 4), QStringLiteral("111111111"));  // head19999
  QCOMPARE(styleString(v, lines - 3), QStringLiteral("333" "0000" "3333"));
  QCOMPARE(styleString(v, lines - 2), QStringLiteral("222"));
}

// Regression: marking the split view's visible lines asked Scintilla to colourise from the top of the
// text, which with our own lexer marks everything below as unstyled, so every keystroke at the end of
// a large text restyled all of it.
void EditorLexerTest::typingRestylesOnlyFromTheChange() {
  QByteArray text;
  for (int i = 0; i < 3000; ++i)
    text += "head" + QByteArray::number(i) + "\r\n<b>body</b>\r\n</>\r\n";
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text, QStringLiteral("d.txt"));
  frame->setSplit(true);
  QsciScintilla *v = frame->lowerView();
  v->SendScintilla(Sci::SCI_DOCUMENTEND);
  QApplication::processEvents();
  long lowest = -1;
  for (QsciScintilla *view : {frame->lowerView(), frame->upperView()})
    connect(view, &QsciScintillaBase::SCN_STYLENEEDED, this, [&lowest, view](int) {
      const long from = view->SendScintilla(Sci::SCI_GETENDSTYLED);
      lowest = lowest < 0 ? from : std::min(lowest, from);
    });
  QTest::keyClicks(v, "x");
  QApplication::processEvents();
  QVERIFY(lowest >= 0);
  QVERIFY2(lowest > text.size() - 100, qPrintable(QString::number(lowest)));
}

// Ctrl+End on a large text styles the end, not everything above it; what was skipped is styled
// when it is shown.
void EditorLexerTest::aJumpStylesWhatIsShown() {
  QByteArray text;
  for (int i = 0; i < 40000; ++i)
    text += "head" + QByteArray::number(i) + "\r\n<b>body</b> text\r\n</>\r\n";
  QVERIFY(text.size() > 4 * S::kStraightLimit);
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text, QStringLiteral("d.txt"));
  QsciScintilla *v = frame->lowerView();
  v->SendScintilla(Sci::SCI_DOCUMENTEND);
  v->viewport()->repaint();
  const int lines = v->lines();
  QCOMPARE(styleString(v, lines - 4), QStringLiteral("111111111"));  // head39999
  QCOMPARE(styleString(v, lines - 3), QStringLiteral("333" "0000" "3333" "00000"));
  const int middle = 3 * 20000;  // head20000
  QCOMPARE(styleString(v, middle), QString(9, u'0'));  // skipped, not styled yet
  // Going there styles it, as it would have been styled from the top (the marks of the lines shown
  // ask for their styles first).
  v->SendScintilla(Sci::SCI_GOTOLINE, static_cast<unsigned long>(middle + 1));
  v->viewport()->repaint();
  QApplication::processEvents();
  QCOMPARE(styleString(v, middle), QStringLiteral("111111111"));
  QCOMPARE(styleString(v, middle + 1), QStringLiteral("333" "0000" "3333" "00000"));
  QCOMPARE(styleString(v, middle + 2), QStringLiteral("222"));
  // The entries fold as everywhere else.
  QVERIFY(v->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(middle)) & Sci::SC_FOLDLEVELHEADERFLAG);
}

// A folded entry's fold mark shows the entry's name, its headword.
void EditorLexerTest::foldingAnEntryShowsItsHeadword() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "apple\r\n<b>a fruit</b>\r\n</>\r\npear\r\nb\r\n</>\r\n", QStringLiteral("d.txt"));
  QsciScintilla *v = frame->lowerView();
  v->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
  const int y = static_cast<int>(v->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, 0L)) + 2;
  const int textEnd = static_cast<int>(v->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, posOf(v, 0, 5)));
  // Ink to the right of the headword's text on its line.
  auto inkBeside = [&] {
    const QImage shot = v->viewport()->grab().toImage();
    int ink = 0;
    for (int x = textEnd + 4; x < std::min(shot.width(), textEnd + 80); ++x)
      for (int dy = 0; dy < 8; ++dy)
        ink += qGray(shot.pixel(x, y + dy)) < 128 ? 1 : 0;
    return ink;
  };
  QCOMPARE(inkBeside(), 0);
  int foldX = 0;
  for (int m = 0; m < gutter::kFoldMargin; ++m)
    foldX += v->marginWidth(m);
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(foldX + v->marginWidth(gutter::kFoldMargin) / 2, y));
  QVERIFY(!v->SendScintilla(Sci::SCI_GETFOLDEXPANDED, 0UL));
  QVERIFY(!v->SendScintilla(Sci::SCI_GETLINEVISIBLE, 1UL));
  QVERIFY(inkBeside() > 0);
  // A second click opens it again.
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(foldX + v->marginWidth(gutter::kFoldMargin) / 2, y));
  QVERIFY(v->SendScintilla(Sci::SCI_GETFOLDEXPANDED, 0UL));
  QCOMPARE(inkBeside(), 0);
}

// Dragging the scroll box names the line at the top of the view and the entry it belongs to.
void EditorLexerTest::draggingTheScrollBoxShowsLineAndHeadword() {
  QByteArray text;
  for (int i = 0; i < 300; ++i)
    text += "word" + QByteArray::number(i) + "\r\n<b>body</b>\r\nmore\r\n</>\r\n";
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, text, QStringLiteral("d.txt"));
  QsciScintilla *v = frame->lowerView();
  QScrollBar *bar = v->verticalScrollBar();
  QVERIFY(bar->maximum() > 400);
  // The person holds the box and drags it to line 401 (index 400: the first line of entry 100), then
  // on into that entry, where the hint still names its headword. (The hint is read as it appears:
  // offscreen, the window's own activation events may hide a tooltip again at once.)
  bar->setSliderDown(true);
  bar->setSliderPosition(400);
  QCOMPARE(QToolTip::text(), QStringLiteral("Line 401: word100"));
  bar->setSliderPosition(402);
  QCOMPARE(QToolTip::text(), QStringLiteral("Line 403: word100"));
  bar->setSliderDown(false);
}

void EditorLexerTest::endLineRule_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<bool>("end");
  QTest::newRow("plain") << QByteArray("</>") << true;
  QTest::newRow("blanks around") << QByteArray("  </>  ") << true;
  QTest::newRow("control bytes") << QByteArray("\t</>\x01") << true;
  QTest::newRow("text after") << QByteArray("</> a") << false;
  QTest::newRow("empty") << QByteArray("") << false;
  QTest::newRow("html end tag") << QByteArray("</b>") << false;
}

void EditorLexerTest::endLineRule() {
  QFETCH(QByteArray, line);
  QFETCH(bool, end);
  QCOMPARE(TSourceTextLexer::isEndLine(line), end);
}

QTEST_MAIN(EditorLexerTest)
#include "editor_lexer_test.moc"
