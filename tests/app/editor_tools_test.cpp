// The smaller tools of the editor: code templates (Ctrl+J), automatic replacement, indenting,
// token hints, print preview with the document's title, and the lexer properties dialog.
#include "editor_test_support.h"

#include "editor/auto_replace.h"
#include "editor/editor_printer.h"
#include "editor/editor_tools.h"
#include "editor/lexer_properties_dialog.h"
#include "editor/source_text_lexer.h"

#include <Qsci/qscilexer.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace lexiscribe::app;
using namespace lexiscribe::app::test;

// Qt Test runs each private slot as a test function, and runs slots that have a _data companion
// once per row of that companion; every slot builds its own frames, but
// lexerPropertiesReachEveryDocument shows that a frame opened later still sees a lexer change, so
// lexer styles are shared across frames.
class EditorToolsTest : public QObject {
  Q_OBJECT
private slots:
  void codeTemplateByName();
  void codeTemplateFromTheList();
  void autoReplaceAsYouType_data();
  void autoReplaceAsYouType();
  void autoReplaceListFromText();
  void indentAndUnindentLines();
  void tokenHint();
  void tokenHintDropsLongTokens_data();
  void tokenHintDropsLongTokens();
  void printPreviewShowsTheDocument();
  void printingAVeryLongTextAsksFirst();
  void printingInStepsCanBeCancelled();
  void lexerPropertiesReachEveryDocument();
};

void EditorToolsTest::codeTemplateByName() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "x test");
  QsciScintilla *v = frame->lowerView();
  // Column 6 is just after "test", so the word ending at the caret is taken as the template name
  // and replaced whole, giving "x Example"; one Undo restores the text, so the expansion is a
  // single undo step.
  caretTo(v, 0, 6);
  frame->runCommand(EditorCommand::CodeTemplates);
  QCOMPARE(frame->text(), QByteArray("x Example"));
  frame->runCommand(EditorCommand::Undo);
  QCOMPARE(frame->text(), QByteArray("x test"));
}

void EditorToolsTest::codeTemplateFromTheList() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "a te");
  QsciScintilla *v = frame->lowerView();
  caretTo(v, 0, 4);
  frame->runCommand(EditorCommand::CodeTemplates);
  // "te" is only a prefix of a name, so instead of inserting, the command opens the autocompletion
  // list, and Return accepts its selected entry.
  QVERIFY(v->isListActive());
  QTest::keyClick(v, Qt::Key_Return);  // the one template, "test - Test"
  QCOMPARE(frame->text(), QByteArray("a Example"));
}

// Each row types keys into an empty document: a listed word is replaced only once a separator such
// as a space, a full stop, a comma or a line break follows it, the typed capitals are carried over
// ("Thsi" to "This", "GTE" to "GET"), and a listed word at the end of a longer word is left alone.
void EditorToolsTest::autoReplaceAsYouType_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("result");
  QTest::newRow("listed word") << "thsi " << QByteArray("this ");
  QTest::newRow("capital kept") << "Thsi." << QByteArray("This.");
  QTest::newRow("all capitals") << "GTE," << QByteArray("GET,");
  QTest::newRow("inside a longer word") << "adthsi " << QByteArray("adthsi ");
  QTest::newRow("no separator yet") << "ad" << QByteArray("ad");
  QTest::newRow("two in a row") << "ad gte\n" << QByteArray("add get\r\n");
}

void EditorToolsTest::autoReplaceAsYouType() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, result);
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "");
  // A line break is sent as the Return key so that the editor inserts its own line end, which the
  // "two in a row" row expects as "\r\n".
  for (QChar c : typed) {
    if (c == u'\n')
      QTest::keyClick(frame->lowerView(), Qt::Key_Return);
    else
      QTest::keyClicks(frame->lowerView(), QString(c));
  }
  QCOMPARE(frame->text(), result);
}

void EditorToolsTest::autoReplaceListFromText() {
  TAutoReplace list;
  // Of the four lines, only "teh=the" and "recieve=receive" become entries: a line without "=" and
  // a line with an empty key are dropped.
  list.setEntriesFromText(QStringLiteral("teh=the\r\nnot a pair\r\n=x\r\nrecieve=receive\r\n"));
  QCOMPARE(list.entries.size(), 2);
  // The lookup matches "Teh" to the key "teh" and gives back the capital in "The".
  QCOMPARE(list.replacementFor(QStringLiteral("Teh")), std::optional<QString>(QStringLiteral("The")));
  QCOMPARE(list.replacementFor(QStringLiteral("ad")), std::nullopt);
  // With ignoreCase off, "Teh" no longer matches the lowercase key; with enabled off, even the
  // exact "teh" gets nothing.
  list.ignoreCase = false;
  QCOMPARE(list.replacementFor(QStringLiteral("Teh")), std::nullopt);
  list.enabled = false;
  QCOMPARE(list.replacementFor(QStringLiteral("teh")), std::nullopt);
}

void EditorToolsTest::indentAndUnindentLines() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "a\r\n\r\n  b\r\nc\r\n");
  QsciScintilla *v = frame->lowerView();
  v->setIndentationsUseTabs(false);
  select(v, posOf(v, 0, 0), posOf(v, 3, 0));  // lines 0 to 2; line 3 is not taken in
  frame->runCommand(EditorCommand::Indent);
  QCOMPARE(frame->text(), QByteArray("    a\r\n\r\n      b\r\nc\r\n"));
  // Two unindents are needed because b now has six spaces; after them no line keeps any
  // indentation, and a line already at column zero stays there.
  frame->runCommand(EditorCommand::Unindent);
  frame->runCommand(EditorCommand::Unindent);
  QCOMPARE(frame->text(), QByteArray("a\r\n\r\nb\r\nc\r\n"));
  // Without a selection the caret's line alone.
  caretTo(v, 3, 0);
  frame->runCommand(EditorCommand::Indent);
  QCOMPARE(frame->text(), QByteArray("a\r\n\r\nb\r\n    c\r\n"));
}

void EditorToolsTest::tokenHint() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "word\r\n<b>An</b> x\r\n</>\r\n", QStringLiteral("d.txt"));
  QsciScintilla *v = frame->lowerView();
  // "An" on line 2: the tokens before it are "word", its line break, "<b>".
  QCOMPARE(frame->tokenHint(posOf(v, 1, 4)),
           QStringLiteral("Token:      An\r\nRule:       Text\r\nToken pos:  (X: 4; Y: 2)\r\nPosition: 3"));
  QCOMPARE(frame->tokenHint(posOf(v, 0, 2)),
           QStringLiteral("Token:      word\r\nRule:       Headword\r\nToken pos:  (X: 1; Y: 1)\r\nPosition: 0"));
  // Hovering over the token shows the same hint; the upper view shows none.
  QCOMPARE(hoverText(v, posOf(v, 1, 4)),
           QStringLiteral("Token:      An\nRule:       Text\nToken pos:  (X: 4; Y: 2)\nPosition: 3"));
  frame->setSplit(true);
  QApplication::processEvents();
  // The hover goes to the upper view of a split frame, where no tooltip may appear.
  hoverText(frame->upperView(), posOf(v, 1, 4));
  QTRY_VERIFY(!QToolTip::isVisible());
  // Asked again after an edit above, the count follows the text.
  caretTo(v, 0, 0);
  // Typing "x" at the start makes "xword", still a single token, so "An" keeps index 3.
  QTest::keyClicks(v, "x");
  QVERIFY(frame->tokenHint(posOf(v, 1, 4)).endsWith(QStringLiteral("Position: 3")));
  // Without a lexer there are no tokens to tell about.
  frame->setLexerName(QString());
  QCOMPARE(frame->tokenHint(posOf(v, 1, 4)), QString());
}

void EditorToolsTest::tokenHintDropsLongTokens_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("firstLine");
  // The two rows straddle the limit: a headword of 86 characters is still shown on the "Token:"
  // line, while at 87 that line is dropped and the rule is still named.
  QTest::newRow("86 characters") << 86 << true;
  QTest::newRow("87 characters") << 87 << false;
}

void EditorToolsTest::tokenHintDropsLongTokens() {
  QFETCH(int, length);
  QFETCH(bool, firstLine);
  TEditorFrame *frame = nullptr;
  // A headword of that many characters, some of them beyond ASCII (counted as one each).
  const QByteArray head = QString(QString(length - 2, u'a') + QStringLiteral("éé")).toUtf8();
  auto window = shownFrame(&frame, head + "\r\nbody\r\n</>\r\n", QStringLiteral("d.txt"));
  const QString hint = frame->tokenHint(1);
  QCOMPARE(hint.startsWith(QStringLiteral("Token:")), firstLine);
  QVERIFY(hint.contains(QStringLiteral("Rule:       Headword\r\n")));
}

void EditorToolsTest::printPreviewShowsTheDocument() {
  TEditorFrame *frame = nullptr;
  QByteArray text;
  for (int i = 0; i < 150; ++i)
    text += "line " + QByteArray::number(i) + "\r\n";
  auto window = shownFrame(&frame, text, QStringLiteral("/tmp/words.txt"));
  // The print title differs from the file name by its "*", so the checks below show that the title
  // comes from setPrintTitle and not from the path.
  frame->setPrintTitle(QStringLiteral("words.txt*"));
  int pages = 0;
  QString title;
  // The answer has to be armed before runCommand, which does not return while the modal preview is
  // open; pages and title are filled in by the lambda and read only after it returns.
  whenModal([&](QWidget *w) {
    auto *dialog = qobject_cast<QPrintPreviewDialog *>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("printPreview"));
    auto *preview = dialog->findChild<QPrintPreviewWidget *>();
    QTRY_VERIFY(preview->pageCount() > 0);
    pages = preview->pageCount();
    title = dialog->windowTitle();
    dialog->reject();
  });
  frame->runCommand(EditorCommand::Preview);
  QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));  // 150 lines do not fit on one page
  QVERIFY(title.contains(QStringLiteral("words.txt*")));
  QCOMPARE(TEditorTools::of(frame)->printer().title(), QStringLiteral("words.txt*"));
  QCOMPARE(TEditorTools::of(frame)->printer().docName(), QStringLiteral("words.txt*"));
}

// Caught: the preview of a dictionary-sized text laid out every page in memory first (minutes, and
// gigabytes). A text of very many pages asks first; the current entry is previewed alone.
void EditorToolsTest::printingAVeryLongTextAsksFirst() {
  TEditorFrame *frame = nullptr;
  QByteArray text;
  // That is 40,100 entries of three lines each, 120,300 lines in all.
  const int entries = 2000 * 60 / 3 + 100;  // more lines than kPagesToAsk pages hold
  for (int i = 0; i < entries; ++i)
    text += "word" + QByteArray::number(i) + "\r\nbody\r\n</>\r\n";
  auto window = shownFrame(&frame, text, QStringLiteral("/tmp/long.txt"));
  caretTo(frame->lowerView(), 3 * 500 + 1, 0);  // the body of the 501st entry
  QStringList buttons;
  int pages = 0;
  QString firstPageText;
  whenModal([&](QWidget *question) {
    QCOMPARE(question->objectName(), QStringLiteral("printLongText"));
    for (auto *b : question->findChildren<QAbstractButton *>())
      buttons << b->objectName();
    // A preview holds its pages in memory: the whole text is not offered.
    QVERIFY(!buttons.contains(QStringLiteral("printWholeText")));
    // The preview's answer is armed inside the question's answer, before the click that opens the
    // preview; the question's timer has already stopped, so only this one acts on the preview.
    whenModal([&](QWidget *w) {
      auto *preview = w->findChild<QPrintPreviewWidget *>();
      QTRY_VERIFY(preview->pageCount() > 0);
      pages = preview->pageCount();
      w->close();
    });
    question->findChild<QAbstractButton *>(QStringLiteral("printCurrentEntry"))->click();
  });
  frame->runCommand(EditorCommand::Preview);
  QVERIFY(buttons.contains(QStringLiteral("printCurrentEntry")));
  // A single page shows that only the current entry was laid out, not the whole text.
  QCOMPARE(pages, 1);
  // Cancel: nothing is laid out.
  bool previewShown = false;
  whenModal([&](QWidget *question) {
    QCOMPARE(question->objectName(), QStringLiteral("printLongText"));
    static_cast<QMessageBox *>(question)->button(QMessageBox::Cancel)->click();
  });
  frame->runCommand(EditorCommand::Preview);
  QApplication::processEvents();
  // With Cancel clicked, no visible top-level widget may carry the preview's object name.
  for (QWidget *w : QApplication::topLevelWidgets())
    previewShown |= w->isVisible() && w->objectName() == QStringLiteral("printPreview");
  QVERIFY(!previewShown);
}

// A long print goes in steps, each reported, and stops when the step says so; pages are numbered on
// across the steps.
void EditorToolsTest::printingInStepsCanBeCancelled() {
  TEditorFrame *frame = nullptr;
  QByteArray text;
  for (int i = 0; i < 7000; ++i)
    text += "line " + QByteArray::number(i) + "\r\n";
  auto window = shownFrame(&frame, text, QStringLiteral("/tmp/steps.txt"));
  QTemporaryDir dir;
  TEditorPrinter &printer = TEditorTools::of(frame)->printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("all.pdf")));
  QList<int> steps;
  {
    QPainter painter(&printer);
    printer.printInSteps(frame->lowerView(), painter, -1, -1, [&](int percent) {
      steps << percent;
      return true;
    });
  }
  // 7000 lines at 3000 a step: 3000/7000 gives 42 and 6000/7000 gives 85 when truncated, and the
  // last step reports 100.
  QCOMPARE(steps, QList<int>({42, 85, 100}));  // 3,000 lines a step
  const qint64 whole = QFileInfo(dir.filePath(QStringLiteral("all.pdf"))).size();
  printer.setOutputFileName(dir.filePath(QStringLiteral("cancelled.pdf")));
  steps.clear();
  {
    QPainter painter(&printer);
    printer.printInSteps(frame->lowerView(), painter, -1, -1, [&](int percent) {
      steps << percent;
      return false;
    });
  }
  // When the callback returns false after the first step, printing stops, so there is one report
  // and the PDF is smaller than the whole.
  QCOMPARE(steps.size(), 1);
  QVERIFY(QFileInfo(dir.filePath(QStringLiteral("cancelled.pdf"))).size() < whole);
}

void EditorToolsTest::lexerPropertiesReachEveryDocument() {
  QWidget window;
  auto *one = new TEditorFrame(&window);
  auto *two = new TEditorFrame(&window);
  auto *plain = new TEditorFrame(&window);
  one->setFilePath(QStringLiteral("a.txt"));
  two->setFilePath(QStringLiteral("b.txt"));
  // The ".css" frame is expected to have another lexer, so the change must not reach its style 0.
  plain->setFilePath(QStringLiteral("c.css"));
  QSignalSpy changed(one, &TEditorFrame::lexerPropertiesChanged);
  QVERIFY(!TEditorTools::of(one)->isLexerLibraryModified());
  // Make the headword italic and confirm.
  whenModal([](QWidget *w) {
    auto *list = w->findChild<QListWidget *>(QStringLiteral("lstStyles"));
    QVERIFY(list);
    // The list rows follow the lexer's style numbers, so the row with the Headword value is the
    // headword style.
    list->setCurrentRow(TSourceTextLexer::Headword);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Headword"));
    w->findChild<QCheckBox *>(QStringLiteral("cbItalic"))->setChecked(true);
    w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
  });
  one->runCommand(EditorCommand::LexerProperties);
  // The spy counts only on the frame that ran the dialog, and OK emits the signal once.
  QCOMPARE(changed.count(), 1);
  QVERIFY(TEditorTools::of(one)->isLexerLibraryModified());
  for (TEditorFrame *f : {one, two})
    for (QsciScintilla *v : {f->lowerView(), f->upperView()})
      QVERIFY(v->lexer()->font(TSourceTextLexer::Headword).italic());
  QVERIFY(!plain->lowerView()->lexer()->font(0).italic());
  // A document opened later with that lexer has it too.
  auto *later = new TEditorFrame(&window);
  later->setFilePath(QStringLiteral("d.txt"));
  QVERIFY(later->lowerView()->lexer()->font(TSourceTextLexer::Headword).italic());
  // Cancelling changes nothing.
  whenModal([](QWidget *w) {
    // The headword style is bold before this answer; after reject it must still be bold, and the
    // signal count stays at 1.
    w->findChild<QCheckBox *>(QStringLiteral("cbBold"))->setChecked(false);
    static_cast<QDialog *>(w)->reject();
  });
  one->runCommand(EditorCommand::LexerProperties);
  QCOMPARE(changed.count(), 1);
  QVERIFY(one->lowerView()->lexer()->font(TSourceTextLexer::Headword).bold());
}

QTEST_MAIN(EditorToolsTest)
#include "editor_tools_test.moc"
