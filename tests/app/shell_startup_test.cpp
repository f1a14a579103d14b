// Start-up of the main window: the command line, read-only mode, the ribbon and its tab rule.

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include "shell/command_line.h"
#include "shell/editor_page.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "workspace/dictionary_workspace.h"
#include "shell/ribbon.h"
#include "shell/status_panels.h"
#include "shell_test_support.h"

using namespace lexiscribe::app;

// Each slot builds its own TfrmMain, so no window, document or dialog state carries from one slot
// to the next; every slot named with _data feeds the slot of the same name one row at a time
// through QFETCH.
class ShellStartupTest : public QObject {
  Q_OBJECT
private slots:
  // Test mode sends QStandardPaths to separate test folders, so anything the windows store through
  // standard paths stays apart from the user's own; it runs once, before the first slot.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("dictionaries");
    QTest::addColumn<int>("exitCode");  // -1: the program runs
    // The printed text is matched as a prefix of output plus error, so a row fixes only the first
    // words of a long usage or version text.
    QTest::addColumn<QString>("printed");

    QTest::newRow("nothing") << QStringList{} << QString() << false << QStringList{} << -1 << QString();
    QTest::newRow("document") << QStringList{"a.txt"} << "a.txt" << false << QStringList{} << -1 << QString();
    // The read-only flag is matched without regard to case: "R" counts as well as "r".
    QTest::newRow("read-only, upper-case R") << QStringList{"a.txt", "R"} << "a.txt" << true << QStringList{} << -1 << QString();
    // Only a second argument that is exactly one letter r counts; "rr" leaves the document
    // writable.
    QTest::newRow("second argument not r") << QStringList{"a.txt", "rr"} << "a.txt" << false << QStringList{} << -1 << QString();
    // The flag is read only in second place, so a lone "r" is taken as the document name.
    QTest::newRow("r alone is a document") << QStringList{"r"} << "r" << false << QStringList{} << -1 << QString();
    QTest::newRow("dictionaries") << QStringList{"--dictionary", "a.mdx", "--dictionary=b.mdd"} << QString() << false
                                  << QStringList{"a.mdx", "b.mdd"} << -1 << QString();
    // A first argument with a dictionary extension, in any case, goes to the dictionaries ahead of
    // the --dictionary ones and leaves the document empty: here the result is w.MDX then b.mdd.
    QTest::newRow("a dictionary as the document") << QStringList{"w.MDX", "--dictionary", "b.mdd"} << QString() << false
                                                  << QStringList{"w.MDX", "b.mdd"} << -1 << QString();
    // After "--" nothing is read as an option, so "-x.txt" becomes the document.
    QTest::newRow("a document that looks like an option") << QStringList{"--", "-x.txt"} << "-x.txt" << false
                                                          << QStringList{} << -1 << QString();
    QTest::newRow("help") << QStringList{"--help"} << QString() << false << QStringList{} << 0 << "Usage: lexiscribe";
    QTest::newRow("version") << QStringList{"--version"} << QString() << false << QStringList{} << 0
                             << "lexiscribe " LEXISCRIBE_VERSION;
    // Errors end with exit code 2, help and version with 0; the messages start with the program
    // name.
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QString() << false << QStringList{} << 2
                                    << "lexiscribe: Unknown option 'frobnicate'.";
    QTest::newRow("dictionary without a file") << QStringList{"--dictionary"} << QString() << false << QStringList{}
                                               << 2 << "lexiscribe: Missing value after '--dictionary'.";
  }
  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, document);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, dictionaries);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    // The parser gets the list in the shape QCoreApplication::arguments gives it, with the program
    // path first.
    arguments.prepend(QStringLiteral("/usr/bin/lexiscribe"));
    const CommandLine command = parseCommandLine(arguments);
    // Rows with exitCode -1 must come back with exit unset and filled options; any other row must
    // ask to exit.
    QCOMPARE(command.exit, exitCode >= 0);
    if (command.exit) {
      QCOMPARE(command.exitCode, exitCode);
      // Help and errors may go to different streams, so both are joined; the joined text is also
      // what the failure message prints.
      QVERIFY2((command.output + command.error).startsWith(printed), qPrintable(command.output + command.error));
      return;
    }
    QCOMPARE(command.options.document, document);
    QCOMPARE(command.options.readOnly, readOnly);
    QCOMPARE(command.options.dictionaries, dictionaries);
  }

  // Without arguments: one untitled, unmodified, writable document; the MDict tab in front and
  // the status bar hidden with it.
  void startsWithOneUntitledDocument() {
    // A window built without StartOptions is a start with no arguments.
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto docs = window.editorPage().documents();
    QCOMPARE(docs.size(), 1);
    QCOMPARE(window.editorPage().caption(docs.first()), QStringLiteral("Untitled"));
    QVERIFY(!docs.first()->isModified());
    QVERIFY(!docs.first()->isReadOnly());
    QCOMPARE(window.ribbon().currentIndex(), int(TfrmMain::MDictPageIndex));
    // The status bar follows the Editor tab, and at start MDict is in front.
    QVERIFY(!window.statusBar()->isVisible());
    QVERIFY(window.acceptDrops());
    QCOMPARE(window.windowTitle(), QStringLiteral("Untitled - lexiscribe"));
    // Esc closes the window only in read-only mode, so here its action is off.
    QVERIFY(!window.actions().escClose->isEnabled());
  }

  // The first argument opens as a text document whatever it is, a dictionary file included; "R"
  // as the second makes every view read-only, and Esc then closes the window.
  void startsWithADocumentReadOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.mdx"));
    // The explicit length keeps the embedded NUL bytes that a plain C string would cut off; the
    // same bytes must come back unchanged from the document.
    shell_test::writeFile(path, QByteArray("\x00\x00\x00\x10<Dictionary", 15));
    StartOptions options;
    options.document = path;
    options.readOnly = true;
    TfrmMain window(options);
    window.show();
    // The window must be active, not only exposed, because the Esc click below goes to the focus
    // widget.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto docs = window.editorPage().documents();
    QCOMPARE(docs.size(), 1);
    QCOMPARE(docs.first()->filePath(), path);
    QCOMPARE(docs.first()->text(), QByteArray("\x00\x00\x00\x10<Dictionary", 15));
    QCOMPARE(window.editorPage().caption(docs.first()), QStringLiteral("words.mdx"));
    QVERIFY(docs.first()->isReadOnly());
    QCOMPARE(window.ribbon().currentIndex(), int(TfrmMain::EditorPageIndex));

    // New documents are read-only too.
    window.actions().newDocument->trigger();
    QCOMPARE(window.editorPage().documents().size(), 2);
    // The read-only start option applies to documents made later, not only to the first one.
    QVERIFY(window.editorPage().documents().last()->isReadOnly());

    QVERIFY(window.actions().escClose->isEnabled());
    // The key goes where a user's key would go, the focus widget, and falls back to the window
    // when nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    // QTRY waits because the close is not checked at once but polled until the window is hidden.
    QTRY_VERIFY(!window.isVisible());
  }

  // A document argument that cannot be read: the error names the file, and one untitled
  // document is there afterwards.
  void missingDocumentIsReported() {
    QTemporaryDir dir;
    StartOptions options;
    options.document = dir.filePath(QStringLiteral("missing.txt"));
    // Installed before the window is built so the timer already runs when the error box appears;
    // an empty name makes findChild match any button, so the box is dismissed with the first
    // button found and recorded in seen.
    auto seen = shell_test::answerQuestions({QString()});
    TfrmMain window(options);
    window.show();
    // The error box appears only once the event loop runs, hence the wait until one dialog has
    // been seen.
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->first().objectName, QStringLiteral("ErrorMessage"));
    QVERIFY2(seen->first().text.contains(options.document), qPrintable(seen->first().text));
    QCOMPARE(window.editorPage().documents().size(), 1);
    // An empty file path is the untitled document put there in place of the unreadable one.
    QVERIFY(window.editorPage().documents().first()->filePath().isEmpty());
  }

  // --dictionary opens a tab on the MDict page; one that cannot be read is reported by name and
  // leaves no empty tab behind.
  void missingDictionaryIsReported() {
    StartOptions options;
    options.dictionaries = QStringList{QStringLiteral("/data/no-such-words.mdx")};
    auto seen = shell_test::answerQuestions({QString()});
    TfrmMain window(options);
    window.show();
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->first().objectName, QStringLiteral("ErrorMessage"));
    QVERIFY(seen->first().text.contains(QStringLiteral("/data/no-such-words.mdx")));
    // A failed dictionary leaves the MDict page in front rather than switching to the Editor.
    QCOMPARE(window.ribbon().currentIndex(), int(TfrmMain::MDictPageIndex));
    QTRY_COMPARE(window.dictionaries().dicts().size(), 0);  // the tab goes once the error is answered
  }

  // Every ribbon button with its caption, in its group; the MDict buttons wait for their page.
  void ribbonButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("enabled");
    // One table row per button keeps name, caption, group and expected state together; the loop
    // below turns each into a test row.
    const struct {
      const char *button, *caption, *group;
      bool enabled;
    } rows[] = {
        {"dxBtnEdEditNew", "New Button", "EditorFileGroup", true}, {"dxBtnEdOpen", "open", "EditorFileGroup", true},
        {"dxBtnEdSave", "save", "EditorFileGroup", true}, {"dxBtnEdSaveAs", "S&ave as ...", "EditorFileGroup", true},
        {"dxBtnEdSaveAll", "save all", "EditorFileGroup", true},
        {"dxBtnEdCloseFile", "Close", "EditorFileGroup", true}, {"dxBtnEdCloseAll", "close all", "EditorFileGroup", true},
        {"dxBtnEdPrint", "&Print", "EditorFileGroup", true}, {"dxBtnEdPreview", "Preview...", "EditorFileGroup", true},
        {"dxBtnEdLexProp", "&Lexer Properties", "EditorFileGroup", true},
        {"dxBtnEdEncoding", "Encoding", "EditorFileGroup", true},
        {"dxBtnEdRecent", "Recent", "EditorFileGroup", true}, {"dxBtnDtRecent", "Recent", "MDictFileGroup", true},
        {"dxBtnEdEditUndo", "&Undo", "EditorEditGroup", true}, {"dxBtnEdRedo", "&Redo", "EditorEditGroup", true},
        {"dxBtnEdCut", "Cu&t", "EditorEditGroup", true}, {"dxBtnEdCopy", "&Copy", "EditorEditGroup", true},
        {"dxBtnEdEditPaste", "&Paste", "EditorEditGroup", true}, {"dxBtnEdClear", "&Clear", "EditorEditGroup", true},
        {"dxBtnEdDelCusRange", "Delete range", "EditorEditGroup", true},
        {"dxBtnEdSelAll", "Select &All", "EditorEditGroup", true},
        {"dxBtnEdCopyAsRtf", "Copy As RTF", "EditorEditGroup", true},
        {"dxBtnEdSearch", "&Find...", "EditorSearchGroup", true},
        {"dxBtnEdSearchAgain", "Search Again", "EditorSearchGroup", true},
        {"dxBtnEdReplace", "&Replace ...", "EditorSearchGroup", true},
        {"dxBtnEdIncSearch", "Incremental Search", "EditorSearchGroup", true},
        {"dxBtnEdFindWordNext", "Find Current Word Next", "EditorSearchGroup", true},
        {"dxBtnEdFindWordPrev", "Find Current Word Prior", "EditorSearchGroup", true},
        {"dxBtnEdGotoLine", "Go to line...", "EditorSearchGroup", true},
        {"dxBtnEdGotoHeadword", "Go to headword...", "EditorSearchGroup", true},
        {"dxBtnEdShowNon", "Show non printed", "EditorViewGroup", true},
        {"dxBtnEdWordWrap", "Word wrap", "EditorViewGroup", true},
        {"dxBtnEdCollap", "Make collapsible", "EditorViewGroup", true},
        {"dxBtnEdRangeBottom", "Range bottom line", "EditorViewGroup", true},
        {"dxBtnEdRangeTop", "Range top line", "EditorViewGroup", true},
        {"dxBtnEdHighlight", "Highlight lines", "EditorViewGroup", true},
        {"dxBtnEdSynEdMode", "Sync Edit", "EditorViewGroup", true},
        {"dxBtnEdUnindSel", "&Unindent", "EditorViewGroup", true}, {"dxBtnEdIndSel", "&Indent", "EditorViewGroup", true},
        {"dxBtnDtOpen", "Open", "MDictFileGroup", true}, {"dxBtnDtExport", "Current", "MDictExportGroup", true},
        {"dxBtnDtExportEx", "Custom", "MDictExportGroup", true},
        {"dxBtnDtExportHeadwords", "Headwords", "MDictExportGroup", true},
        {"dxBtnDtExportMdx", "Mdx", "MDictExportGroup", true}, {"dxBtnDtExportMdd", "Mdd", "MDictExportGroup", true},
        {"dxBtnDtUnite", "Files&&Entries", "MDictCombineGroup", true},
        {"dxBtnEdSys1", "New Button", "QuickAccessToolbar", false},
        {"QuickAccessExit", "E&xit", "QuickAccessToolbar", true}, {"dxBtnEdExit", "E&xit", "BackstageMenu", true},
    };
    // The row tag is the button's objectName, so a failing row names its button.
    for (const auto &row : rows)
      QTest::newRow(row.button) << row.button << row.caption << row.group << row.enabled;
  }
  void ribbonButtons() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, group);
    QFETCH(bool, enabled);
    TfrmMain window;
    // The window is never shown: buttons, captions and parents already exist once the constructor
    // returns.
    auto *found = window.findChild<QToolButton *>(button);
    QVERIFY2(found, qPrintable(button));
    // Captions keep their mnemonic ampersands, and "&&" in Files&&Entries is one literal
    // ampersand.
    QCOMPARE(found->defaultAction()->text(), caption);
    // The group is the nearest named widget above the button (its buttons sit in an unnamed body
    // that folds into a menu button when the window is narrow).
    QWidget *owner = found->parentWidget();
    while (owner && owner->objectName().isEmpty()) owner = owner->parentWidget();
    // Climbing past the top-level window with no named widget leaves owner null and fails the row.
    QVERIFY2(owner, qPrintable(button));
    QCOMPARE(owner->objectName(), group);
    // Editor commands follow the frame's state; the MDict ones stay off until their page exists.
    if (!enabled) QVERIFY(!found->isEnabled());
    // Backstage entries are the only ones allowed to have no icon.
    QVERIFY2(!found->icon().isNull() || group.startsWith(QStringLiteral("Backstage")), "every ribbon button has an icon");
  }

  // The window's shortcuts (they act on the current view wherever the focus is in the window).
  void shortcuts_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    // Key sequences are built from portable text, which is what QAction::shortcut compares
    // against.
    QTest::newRow("undo") << "ecUndo1" << QKeySequence(QStringLiteral("Ctrl+Z"));
    QTest::newRow("redo") << "ecCommandRedo" << QKeySequence(QStringLiteral("Ctrl+Shift+Z"));
    QTest::newRow("cut") << "ecCut1" << QKeySequence(QStringLiteral("Ctrl+X"));
    QTest::newRow("copy") << "ecCopy1" << QKeySequence(QStringLiteral("Ctrl+C"));
    QTest::newRow("paste") << "ecPaste1" << QKeySequence(QStringLiteral("Ctrl+V"));
    QTest::newRow("clear") << "ecClear1" << QKeySequence(QStringLiteral("Ctrl+Del"));
    QTest::newRow("select all") << "ecSelectAll1" << QKeySequence(QStringLiteral("Ctrl+A"));
    QTest::newRow("indent") << "ecCommandAction2" << QKeySequence(QStringLiteral("Ctrl+Tab"));
    QTest::newRow("unindent") << "ecCommandAction1" << QKeySequence(QStringLiteral("Shift+Tab"));
    QTest::newRow("find") << "ecSearch1" << QKeySequence(QStringLiteral("Ctrl+F"));
    QTest::newRow("search again") << "ecSearchAgain1" << QKeySequence(QStringLiteral("F3"));
    QTest::newRow("replace") << "ecReplace1" << QKeySequence(QStringLiteral("Ctrl+R"));
    QTest::newRow("incremental") << "ecIncrementalSearch1" << QKeySequence(QStringLiteral("Ctrl+E"));
    QTest::newRow("word next") << "ecFindCurrentWordNextAction1" << QKeySequence(QStringLiteral("Ctrl+Shift+Down"));
    QTest::newRow("word prior") << "ecFindCurrentWordPriorAction1" << QKeySequence(QStringLiteral("Ctrl+Shift+Up"));
    QTest::newRow("templates") << "ecCodeTemplateAction1" << QKeySequence(QStringLiteral("Ctrl+J"));
    QTest::newRow("save") << "actSave" << QKeySequence(QStringLiteral("Ctrl+S"));
    QTest::newRow("save as") << "actSaveAs" << QKeySequence(QStringLiteral("Ctrl+Shift+S"));
    QTest::newRow("go to line") << "ecGotoLine" << QKeySequence(QStringLiteral("Ctrl+G"));
    QTest::newRow("go to headword") << "ecGotoHeadword" << QKeySequence(QStringLiteral("Ctrl+Shift+G"));
  }
  void shortcuts() {
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    TfrmMain window;
    QAction *found = window.actions().find(action);
    QVERIFY(found);
    // QCOMPARE on QKeySequence checks the exact keys, so a different modifier or an extra chord
    // fails the row.
    QCOMPARE(found->shortcut(), keys);
    // Menus name the keys as the keyboard does: "Shift+Tab", never "Shift+Backtab".
    QVERIFY(!found->shortcut().toString(QKeySequence::NativeText).contains(QStringLiteral("Backtab")));
    // Looking up by name through actions() and through the object tree must give the same QAction,
    // so an action has one objectName and one owner.
    QVERIFY(window.actions().find(action) == window.findChild<QAction *>(action));
  }

  // Typing the window's shortcuts into the editor reaches the current view: Ctrl+A then Ctrl+Del
  // empties it, Ctrl+Z brings the text back.
  void shortcutsActOnTheCurrentView() {
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The Editor page must be in front so the view is visible and can take focus.
    window.ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
    TEditorFrame *doc = window.editorPage().documents().first();
    QsciScintilla *view = doc->lowerView();
    // Focus reaches the view only after the page change is processed, hence the wait.
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClicks(view, QStringLiteral("abc"));
    // The document text is compared as bytes, so plain typing must add exactly the three
    // characters.
    QCOMPARE(doc->text(), QByteArray("abc"));
    QTest::keySequence(view, QKeySequence(QStringLiteral("Ctrl+A")));
    // With everything selected, Ctrl+Del removes the whole text; both keys reach the window's
    // actions through their window-wide shortcuts.
    QTest::keySequence(view, QKeySequence(QStringLiteral("Ctrl+Del")));
    QCOMPARE(doc->text(), QByteArray());
    QTest::keySequence(view, QKeySequence(QStringLiteral("Ctrl+Z")));
    // One undo restores all three characters, so the clear is undone as a single step.
    QCOMPARE(doc->text(), QByteArray("abc"));
  }

  // Switching ribbon tabs brings the page of the same index to the front; the status bar shows
  // exactly with the Editor tab. The application button opens the backstage page and Esc leaves it.
  void tabsPagesAndBackstage() {
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *pages = window.findChild<QStackedWidget *>(QStringLiteral("PageArea"));
    QVERIFY(pages);
    // At start the page stack shows the MDict page, matching the ribbon's MDict tab.
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("MDictPage"));
    QTabBar *tabs = window.ribbon().tabBar();
    QCOMPARE(tabs->tabText(0), QStringLiteral("Editor"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("MDict"));
    // Clicking the tab centre goes through the tab bar as a user would, rather than setting the
    // ribbon index directly.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    // The documents with the Problems panel under them.
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("EditorArea"));
    // The Editor tab shows EditorArea, which holds the documents with the panel under them.
    QVERIFY(pages->currentWidget()->isAncestorOf(&window.editorPage()));
    QVERIFY(window.statusBar()->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // Going back to MDict hides the status bar again, so it is tied to the tab, not only shown
    // once.
    QVERIFY(!window.statusBar()->isVisible());

    QTest::mouseClick(window.ribbon().applicationButton(), Qt::LeftButton);
    auto *backstage = window.findChild<QWidget *>(QStringLiteral("Backstage"));
    QVERIFY(backstage->isVisible());
    // The backstage holds the About text, which must name the program.
    QVERIFY(backstage->findChild<QLabel *>(QStringLiteral("AboutText"))->text().contains(QStringLiteral("lexiscribe")));
    QTest::keyClick(backstage, Qt::Key_Escape);
    // Esc on the backstage only closes it; the window stays because this start is writable.
    QVERIFY(!backstage->isVisible());
    QVERIFY(window.isVisible());  // Esc closes the window only in read-only mode

    QTest::mouseClick(window.ribbon().applicationButton(), Qt::LeftButton);
    // The Exit button inside the backstage closes the whole window, polled below until it is
    // hidden.
    QTest::mouseClick(backstage->findChild<QToolButton *>(QStringLiteral("dxBtnEdExit")), Qt::LeftButton);
    QTRY_VERIFY(!window.isVisible());
  }
};

// QTEST_MAIN builds the QApplication the widgets need and runs the private slots in declaration
// order; the moc include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(ShellStartupTest)
#include "shell_startup_test.moc"
