// The editor inside the main window: the window's keys reach their commands whatever the editor
// component binds, documents in document windows share the window's editor tools, and the Editor
// tab of the ribbon shows its captions as written with every group in reach.

#include <QAction>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include "shell_test_support.h"

#include "editor/editor_tools.h"
#include "editor/key_mapping.h"
#include "editor/search_dialog.h"
#include "shell/editor_page.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell/ribbon.h"

using namespace lexiscribe::app;
using Sci = QsciScintillaBase;

namespace {
// Start state of each key's row: the text, then what is done before the key is pressed.
const QByteArray kText = "alpha beta gamma\r\n    delta\r\n";
enum class Before { SelectBeta, CaretOnIndentedLine, Edited, EditedAndUndone };
}  // namespace

class ShellDocumentsEditorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmMain> m_window;

  EditorPage &page() { return m_window->editorPage(); }
  QAction *action(const char *name) { return m_window->actions().find(QLatin1String(name)); }

private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
  }
  void cleanup() {
    for (TEditorFrame *doc : page().documents()) doc->setModified(false);
    m_window.reset();
  }

  // Every key of the window's key list runs its command from inside the text, whatever the editor
  // component binds to it. Caught: Ctrl+Del deleted the next word and left the selection (the
  // component's "delete word right"), Shift+Tab unindented a single line only with the caret in
  // its indentation, Ctrl+Shift+Up/Down moved lines.
  void windowKeysRunTheirCommands_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("before");
    const auto row = [](const char *name, QKeySequence keys, const char *command, Before before) {
      QTest::newRow(name) << keys << QString::fromLatin1(command) << static_cast<int>(before);
    };
    row("Ctrl+Z undo", QKeySequence(Qt::CTRL | Qt::Key_Z), "ecUndo1", Before::Edited);
    row("Ctrl+Shift+Z redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "ecCommandRedo", Before::EditedAndUndone);
    row("Ctrl+X cut", QKeySequence(Qt::CTRL | Qt::Key_X), "ecCut1", Before::SelectBeta);
    row("Ctrl+C copy", QKeySequence(Qt::CTRL | Qt::Key_C), "ecCopy1", Before::SelectBeta);
    row("Ctrl+V paste", QKeySequence(Qt::CTRL | Qt::Key_V), "ecPaste1", Before::SelectBeta);
    row("Ctrl+Del clear", QKeySequence(Qt::CTRL | Qt::Key_Delete), "ecClear1", Before::SelectBeta);
    row("Ctrl+A select all", QKeySequence(Qt::CTRL | Qt::Key_A), "ecSelectAll1", Before::SelectBeta);
    row("Ctrl+Tab indent", QKeySequence(Qt::CTRL | Qt::Key_Tab), "ecCommandAction2", Before::CaretOnIndentedLine);
    row("Shift+Tab unindent", QKeySequence(Qt::SHIFT | Qt::Key_Backtab), "ecCommandAction1", Before::CaretOnIndentedLine);
    row("Ctrl+F find", QKeySequence(Qt::CTRL | Qt::Key_F), "ecSearch1", Before::SelectBeta);
    row("F3 search again", QKeySequence(Qt::Key_F3), "ecSearchAgain1", Before::SelectBeta);
    row("Ctrl+R replace", QKeySequence(Qt::CTRL | Qt::Key_R), "ecReplace1", Before::SelectBeta);
    row("Ctrl+E incremental search", QKeySequence(Qt::CTRL | Qt::Key_E), "ecIncrementalSearch1", Before::SelectBeta);
    row("Ctrl+Shift+Down word next", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), "ecFindCurrentWordNextAction1", Before::SelectBeta);
    row("Ctrl+Shift+Up word prior", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), "ecFindCurrentWordPriorAction1", Before::SelectBeta);
    row("Ctrl+J code templates", QKeySequence(Qt::CTRL | Qt::Key_J), "ecCodeTemplateAction1", Before::SelectBeta);
  }
  void windowKeysRunTheirCommands() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, command);
    QFETCH(int, before);
    TEditorFrame *doc = page().currentDocument();
    QsciScintilla *v = doc->lowerView();
    doc->setText(kText);
    v->setFocus();
    QTRY_VERIFY(v->hasFocus());
    switch (static_cast<Before>(before)) {
      case Before::SelectBeta: v->SendScintilla(Sci::SCI_SETSEL, 6L, 10L); break;
      case Before::CaretOnIndentedLine: v->SendScintilla(Sci::SCI_GOTOPOS, 27L); break;  // after "delta"
      case Before::Edited: QTest::keyClicks(v, QStringLiteral("x")); break;
      case Before::EditedAndUndone:
        QTest::keyClicks(v, QStringLiteral("x"));
        v->undo();
        break;
    }
    if (command == QLatin1String("ecPaste1")) QApplication::clipboard()->setText(QStringLiteral("beta"));
    QApplication::processEvents();
    QAction *expected = m_window->actions().find(command);
    QVERIFY(expected);
    QVERIFY2(expected->isEnabled(), qPrintable(command));
    QSignalSpy triggered(expected, &QAction::triggered);
    QTest::keySequence(v, keys);
    QCOMPARE(triggered.size(), 1);

    // What the command did, where the text shows it.
    const QByteArray text = doc->text();
    if (command == QLatin1String("ecClear1")) QCOMPARE(text, QByteArray("alpha  gamma\r\n    delta\r\n"));
    if (command == QLatin1String("ecCommandAction1")) QCOMPARE(text, QByteArray("alpha beta gamma\r\ndelta\r\n"));
    if (command == QLatin1String("ecCommandAction2")) QCOMPARE(v->indentation(1), 8);
    if (command == QLatin1String("ecSelectAll1")) QCOMPARE(v->selectedText().size(), QString::fromUtf8(kText).size());
    if (command == QLatin1String("ecUndo1")) QCOMPARE(text, kText);
    if (command == QLatin1String("ecCommandRedo")) QVERIFY(text.contains('x'));
    if (command == QLatin1String("ecFindCurrentWordNextAction1") || command == QLatin1String("ecFindCurrentWordPriorAction1"))
      QCOMPARE(text, kText);  // the lines stay where they are

    // Leave nothing open for the next row.
    v->SendScintilla(Sci::SCI_AUTOCCANCEL);
    TEditorTools *tools = TEditorTools::of(doc);
    tools->findDialog()->hide();
    tools->replaceDialog()->hide();
  }

  // Caught: with document windows, each document made its own set of editor tools, so the find
  // dialog lost its history and the window's key mapping and lexer library did not reach it.
  void documentWindowsShareTheWindowsTools() {
    TEditorTools *tools = TEditorTools::of(m_window.get());
    tools->setFindHistory({QStringLiteral("remembered")});
    page().setMDIView(true);
    TEditorFrame *doc = page().NewDocument();
    QVERIFY(doc->window() == m_window.get());
    QCOMPARE(TEditorTools::of(doc), tools);
    QCOMPARE(m_window->findChildren<TEditorTools *>().size(), 1);

    doc->lowerView()->setFocus();
    QTRY_VERIFY(doc->lowerView()->hasFocus());
    QTest::keySequence(doc->lowerView(), QKeySequence(Qt::CTRL | Qt::Key_F));
    TSearchDialog *dialog = tools->findDialog();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->findText(), QStringLiteral("remembered"));
    dialog->hide();

    // The window's key mapping reaches the views of a document window.
    auto mapping = TKeyMapping::fromString(QStringLiteral("DeleteCurrentLine=Ctrl+Shift+K"));
    QVERIFY(mapping);
    tools->setKeyMapping(*mapping);
    bool mapped = false;
    for (QsciCommand *c : doc->lowerView()->standardCommands()->commands())
      mapped = mapped || c->key() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_K).toCombined();
    QVERIFY(mapped);

    // Back to tabs: still the same tools.
    page().setMDIView(false);
    QCOMPARE(TEditorTools::of(doc), tools);
  }

  // The Editor tab's buttons show their captions as written ("..." kept, "&" marking the access
  // key), and at the window's starting width every group is reached without scrolling: groups
  // that do not fit fold into one button whose menu holds their commands.
  void ribbonCaptionsAndGroupsInReach_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    const QStringList rows = {
        "dxBtnEdEditNew=New Button", "dxBtnEdOpen=open", "dxBtnEdSave=save", "dxBtnEdSaveAll=save all",
        "dxBtnEdCloseFile=Close", "dxBtnEdCloseAll=close all", "dxBtnEdPrint=&Print", "dxBtnEdPreview=Preview...",
        "dxBtnEdLexProp=&Lexer Properties", "dxBtnEdEditUndo=&Undo", "dxBtnEdRedo=&Redo", "dxBtnEdCut=Cu&t",
        "dxBtnEdCopy=&Copy", "dxBtnEdEditPaste=&Paste", "dxBtnEdClear=&Clear", "dxBtnEdDelCusRange=Delete range",
        "dxBtnEdSelAll=Select &All", "dxBtnEdCopyAsRtf=Copy As RTF", "dxBtnEdSearch=&Find...",
        "dxBtnEdSearchAgain=Search Again", "dxBtnEdReplace=&Replace ...", "dxBtnEdIncSearch=Incremental Search",
        "dxBtnEdFindWordNext=Find Current Word Next", "dxBtnEdFindWordPrev=Find Current Word Prior",
        "dxBtnEdShowNon=Show non printed", "dxBtnEdWordWrap=Word wrap", "dxBtnEdCollap=Make collapsible",
        "dxBtnEdRangeBottom=Range bottom line", "dxBtnEdRangeTop=Range top line",
        "dxBtnEdHighlight=Highlight lines", "dxBtnEdSynEdMode=Sync Edit", "dxBtnEdUnindSel=&Unindent",
        "dxBtnEdIndSel=&Indent"};
    for (const QString &row : rows) {
      const qsizetype eq = row.indexOf(QLatin1Char('='));
      QTest::newRow(qPrintable(row.left(eq))) << row.left(eq) << row.mid(eq + 1);
    }
  }
  void ribbonCaptionsAndGroupsInReach() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QCOMPARE(m_window->width(), 713);
    auto *tool = m_window->findChild<QToolButton *>(button);
    QVERIFY(tool);
    QCOMPARE(tool->text(), caption);

    auto *row = m_window->findChild<QWidget *>(QStringLiteral("EditorTab"));
    QVERIFY(row);
    auto *scroll = qobject_cast<QScrollArea *>(row->parentWidget()->parentWidget());
    QVERIFY(scroll);
    QTRY_COMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    // The button is either on screen or in the menu of its folded group.
    auto *group = qobject_cast<RibbonGroup *>(tool->parentWidget()->parentWidget());
    QVERIFY(group);
    if (group->isCollapsed()) {
      auto *menu = group->findChild<QMenu *>(QStringLiteral("CollapsedGroupMenu"));
      QVERIFY(menu && menu->actions().contains(tool->defaultAction()));
      QCOMPARE(tool->defaultAction()->text(), caption);
    } else {
      QVERIFY(tool->isVisible());
      const QRect shown(tool->mapTo(scroll->viewport(), QPoint()), tool->size());
      QVERIFY(scroll->viewport()->rect().contains(shown));
    }
  }

  // Texts in the encodings of dictionaries open as text, the status bar names the encoding, and a
  // save writes the encoding the text came in. Caught: GBK, Big5 and UTF-16 texts showed as raw bytes.
  void encodingsAreFoundAndKept_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("shown");  // the editor's text (UTF-8)
    QTest::addColumn<QByteArray>("typedX");  // what "X" typed at the end adds to the file
    QTest::newRow("GBK") << QByteArray("\xC4\xE3\xBA\xC3\r\n") << "GBK" << QByteArray("你好\r\n") << QByteArray("X");
    QTest::newRow("Big5") << QByteArray("\xA4\x40\xA4\x48\xA4\x6A\r\n") << "Big5" << QByteArray("一人大\r\n")
                          << QByteArray("X");
    QTest::newRow("UTF-16LE with its mark") << QByteArray("\xFF\xFEh\0i\0\r\0\n\0", 10) << "UTF-16LE"
                                            << QByteArray("hi\r\n") << QByteArray("X\0", 2);
    QTest::newRow("UTF-16BE with its mark") << QByteArray("\xFE\xFF\0h\0i\0\r\0\n", 10) << "UTF-16BE"
                                            << QByteArray("hi\r\n") << QByteArray("\0X", 2);
    QTest::newRow("UTF-16LE without a mark") << QByteArray("h\0e\0a\0d\0\r\0\n\0", 12) << "UTF-16LE"
                                             << QByteArray("head\r\n") << QByteArray("X\0", 2);
    QTest::newRow("UTF-8") << QByteArray("a\xE4\xBD\xA0\r\n") << "UTF-8" << QByteArray("a你\r\n") << QByteArray("X");
    // Neither UTF-8 nor exactly GBK or Big5: the bytes stay as they are, so nothing is lost.
    QTest::newRow("no known encoding") << QByteArray("\xC4\xE3\xFF\r\n") << "UTF-8" << QByteArray("\xC4\xE3\xFF\r\n")
                                       << QByteArray("X");
  }
  void encodingsAreFoundAndKept() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, typedX);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    shell_test::writeFile(path, bytes);
    TEditorFrame *doc = page().OpenDocument(path);
    QCOMPARE(doc->text(), shown);
    QCOMPARE(doc->encoding().name, encoding);
    auto *button = m_window->findChild<QToolButton *>(QStringLiteral("SBEncoding"));
    QVERIFY(button);
    QTRY_COMPARE(button->text(), encoding);
    QsciScintilla *v = doc->lowerView();
    v->setFocus();
    QTRY_VERIFY(v->hasFocus());
    QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(v, QStringLiteral("X"));
    action("actSave")->trigger();
    QVERIFY(!doc->isModified());
    QCOMPARE(shell_test::readAll(path), bytes + typedX);
    page().CloseDocument(doc);
  }

  // The encoding menu (status bar and ribbon): reading the file again in another encoding, saving in
  // another one, and a character the chosen one cannot hold, which leaves the file as it was.
  void chooseTheEncoding() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    const QByteArray gbk("\xC4\xE3\xBA\xC3\r\n");  // 你好
    shell_test::writeFile(path, gbk);
    TEditorFrame *doc = page().OpenDocument(path);
    QCOMPARE(doc->encoding().name, QStringLiteral("GBK"));
    QMenu *menu = m_window->findChild<QToolButton *>(QStringLiteral("SBEncoding"))->menu();
    QVERIFY(menu);
    QCOMPARE(action("actEncoding")->menu(), menu);
    auto *ribbonButton = m_window->findChild<QToolButton *>(QStringLiteral("dxBtnEdEncoding"));
    QVERIFY(ribbonButton);
    const auto command = [menu](const char *name) {
      Q_EMIT menu->aboutToShow();
      auto *found = menu->findChild<QAction *>(QLatin1String(name));
      return found;
    };
    QVERIFY(command("actEncodingReopenGBK")->isChecked());

    // Read as UTF-8: the bytes as they are.
    command("actEncodingReopenUTF8")->trigger();
    QCOMPARE(doc->encoding().name, QStringLiteral("UTF-8"));
    QCOMPARE(doc->text(), gbk);
    QTRY_COMPARE(m_window->findChild<QToolButton *>(QStringLiteral("SBEncoding"))->text(), QStringLiteral("UTF-8"));
    // Changed, then read as GBK again: asked first, since the change is lost.
    doc->lowerView()->SendScintilla(Sci::SCI_APPENDTEXT, 1UL, "Z");
    auto asked = std::make_shared<QString>();
    shell_test::answerDialogs(1, [asked](QWidget *dialog, int) {
      auto *box = qobject_cast<QMessageBox *>(dialog);
      *asked = box ? box->text() : QString();
      if (box) box->button(QMessageBox::Yes)->click();
    });
    command("actEncodingReopenGBK")->trigger();
    QCOMPARE(*asked, QStringLiteral("Reading text.txt again as GBK discards your changes. Go on?"));
    QCOMPARE(doc->text(), QByteArray("你好\r\n"));
    QVERIFY(!doc->isModified());

    // Saved as UTF-16LE, with its byte-order mark.
    command("actEncodingSaveUTF16LE")->trigger();
    QCOMPARE(doc->encoding().name, QStringLiteral("UTF-16LE"));
    QCOMPARE(shell_test::readAll(path), QByteArray("\xFF\xFE\x60\x4F\x7D\x59\r\0\n\0", 10));

    // Big5 has no Hangul: the save is refused with the character and its line, the file and the
    // encoding stay as they were.
    doc->lowerView()->SendScintilla(Sci::SCI_APPENDTEXT, 3UL, "\xED\x95\x9C");  // 한
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(1, [](QWidget *dialog, int) { static_cast<QDialog *>(dialog)->accept(); }, seen);
    command("actEncodingSaveBig5")->trigger();
    QTRY_COMPARE(seen->size(), 1);
    QVERIFY2(seen->first().text.contains(QStringLiteral("cannot be saved as Big5: \u201c한\u201d (line 2)")),
             qPrintable(seen->first().text));
    QCOMPARE(doc->encoding().name, QStringLiteral("UTF-16LE"));
    QCOMPARE(shell_test::readAll(path), QByteArray("\xFF\xFE\x60\x4F\x7D\x59\r\0\n\0", 10));
    QVERIFY(doc->isModified());
    doc->setModified(false);
    page().CloseDocument(doc);
  }

  // Save As from the ribbon and from Ctrl+Shift+S.
  void saveAsFromTheRibbonAndTheKeys() {
    auto *button = m_window->findChild<QToolButton *>(QStringLiteral("dxBtnEdSaveAs"));
    QVERIFY(button);
    QCOMPARE(button->defaultAction(), action("actSaveAs"));
    TEditorFrame *doc = page().currentDocument();
    doc->setText("saved as\r\n");
    QsciScintilla *v = doc->lowerView();
    v->setFocus();
    QTRY_VERIFY(v->hasFocus());
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("other.txt"));
    shell_test::answerDialogs(1, [target](QWidget *dialog, int) { shell_test::answerFileDialog(dialog, target); });
    QTest::keyClick(v, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(shell_test::readAll(target), QByteArray("saved as\r\n"));
    QCOMPARE(doc->filePath(), target);
  }
};

QTEST_MAIN(ShellDocumentsEditorTest)
#include "shell_documents_editor_test.moc"
