// Copy As RTF: the writer on its own (escapes, tables, styles, line breaks) and the command, which
// puts the styled selection on the clipboard.
#include "editor_test_support.h"

#include "editor/rtf_writer.h"
#include "editor/source_text_lexer.h"

#include <QClipboard>
#include <QMimeData>

using namespace lexiscribe::app;
using namespace lexiscribe::app::test;

namespace {
// Maps a style byte to a look: style 1 is bold in the colour 0x12,0x34,0x56, style 2 is italic on
// yellow, and any other byte is black on white, all in Courier New at 10 points, which the writer
// emits as \fs20.
TRtfStyle look(int style) {
  TRtfStyle l;
  l.font = QFont(QStringLiteral("Courier New"));
  l.font.setPointSize(10);
  l.fore = style == 1 ? QColor(0x12, 0x34, 0x56) : QColor(Qt::black);
  l.back = style == 2 ? QColor(Qt::yellow) : QColor(Qt::white);
  l.font.setBold(style == 1);
  l.font.setItalic(style == 2);
  return l;
}

// The body of the document: what follows the colour table.
QByteArray body(const QByteArray &rtf) {
  // Takes everything after the newline that ends the colour table line, so the expected bodies
  // leave out the header and tables.
  const qsizetype at = rtf.indexOf("{\\colortbl");
  return rtf.mid(rtf.indexOf('\n', at) + 1);
}
}  // namespace

class EditorRtfTest : public QObject {
  Q_OBJECT
private slots:
  void textIsEscaped_data();
  void textIsEscaped();
  void stylesBecomeRuns();
  void crLfSplitBetweenStylesIsOneBreak();
  void copyAsRtfPutsStyledSelectionOnTheClipboard();
};

void EditorRtfTest::textIsEscaped_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("expected");
  // Each UTF-16 code unit is written as a signed 16-bit decimal followed by a "?" fallback, so
  // units above 0x7fff come out negative and a character outside the BMP becomes two escapes, one
  // for each surrogate half.
  QTest::newRow("specials") << QByteArray("a\\b{c}") << QByteArray("a\\\\b\\{c\\}");
  QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("a\\tab b");
  QTest::newRow("line breaks") << QByteArray("a\r\nb\nc\rd") << QByteArray("a\\par\nb\\par\nc\\par\nd");
  QTest::newRow("latin") << QByteArray("caf\xc3\xa9") << QByteArray("caf\\u233?");
  QTest::newRow("cjk above 0x7fff is negative") << QByteArray("\xe8\xaf\x8d") << QByteArray("\\u-29747?");
  QTest::newRow("outside the BMP: two halves") << QByteArray("\xf0\x9f\x98\x80") << QByteArray("\\u-10179?\\u-8704?");
}

void EditorRtfTest::textIsEscaped() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, expected);
  // Every style byte is zero, so the whole text is one run; the check finds the escaped text
  // between that run's opening space and its closing brace.
  const QByteArray rtf = rtfFromStyledText(text, QByteArray(text.size(), '\0'), look);
  QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
  QVERIFY(rtf.endsWith("}\n"));
  QVERIFY2(body(rtf).contains(" " + expected + "}"), body(rtf).constData());
}

void EditorRtfTest::stylesBecomeRuns() {
  const QByteArray text = "ab cd ef";
  // One style byte per text byte: "ab" and "ef" use style 1, the spaces style 0, and "cd" style 2,
  // which gives five runs.
  const QByteArray styles("\1\1\0\2\2\0\1\1", 8);
  const QByteArray rtf = rtfFromStyledText(text, styles, look);
  // One font, colours black, the headword colour and yellow, each listed once.
  QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fmodern Courier New;}}"));
  // Index 0 is empty, and colours follow in order of first use: 1 is the headword colour, 2 is
  // black and 3 is yellow; white backgrounds get no entry and no \cb.
  QVERIFY(rtf.contains("{\\colortbl;\\red18\\green52\\blue86;\\red0\\green0\\blue0;\\red255\\green255\\blue0;}"));
  // A space ends the control words of each run, so the run that holds a single space shows two
  // spaces.
  QCOMPARE(body(rtf), QByteArray("{\\f0\\fs20\\cf1\\b ab}{\\f0\\fs20\\cf2  }{\\f0\\fs20\\cf2\\chcbpat3\\cb3\\i cd}"
                                 "{\\f0\\fs20\\cf2  }{\\f0\\fs20\\cf1\\b ef}}\n"));
}

void EditorRtfTest::crLfSplitBetweenStylesIsOneBreak() {
  // The CR and LF carry different styles and so fall into two runs, yet the pair must still give a
  // single \par.
  const QByteArray rtf = rtfFromStyledText("a\r\nb", QByteArray("\0\0\1\1", 4), look);
  QCOMPARE(body(rtf).count("\\par"), 1);
}

void EditorRtfTest::copyAsRtfPutsStyledSelectionOnTheClipboard() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "apple\r\n<b>An</b>\r\n</>\r\n", QStringLiteral("d.txt"));
  QVERIFY(!frame->isCommandEnabled(EditorCommand::CopyAsRtf));
  QsciScintilla *v = frame->lowerView();
  // Selects the first two lines up to the start of the third, including the CRLF that ends the
  // second line.
  select(v, 0, posOf(v, 2, 0));
  QVERIFY(frame->isCommandEnabled(EditorCommand::CopyAsRtf));
  frame->runCommand(EditorCommand::CopyAsRtf);
  const QMimeData *data = QApplication::clipboard()->mimeData();
  QVERIFY(data);
  QCOMPARE(data->text(), QStringLiteral("apple\r\n<b>An</b>\r\n"));
  const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
  QVERIFY(rtf.startsWith("{\\rtf1"));
  // The headword is bold, in the lexer's headword colour; the tag in the tag colour.
  const QColor head = v->lexer()->color(TSourceTextLexer::Headword);
  const QByteArray headColor = "\\red" + QByteArray::number(head.red()) + "\\green" + QByteArray::number(head.green()) +
                               "\\blue" + QByteArray::number(head.blue());
  QVERIFY(rtf.contains(headColor));
  QVERIFY2(rtf.contains("\\b apple}"), rtf.constData());
  // The tag is its own run, so it follows the run's opening space and is closed by a brace.
  QVERIFY(rtf.contains(" <b>}"));
  QCOMPARE(data->data(QStringLiteral("application/rtf")), rtf);
}

QTEST_MAIN(EditorRtfTest)
#include "editor_rtf_test.moc"
