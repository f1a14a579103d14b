// The configuration files: the settings file read into the window's objects by property paths, the
// lexer library written back at exit after the question, user styles, the auto-replace list and the
// spelling dictionaries. Every test works in folders of its own, never the user's configuration.

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include "editor/editor_frame.h"
#include "editor/editor_tools.h"
#include "editor/search_dialog.h"
#include "shell/ribbon.h"
#include "editor/source_text_lexer.h"
#include "editor/spell_dictionary.h"
#include "shell/config_files.h"
#include "shell/editor_page.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell/settings_file.h"
#include "shell/template_editor.h"
#include "shell/window_options.h"
#include "shell_test_support.h"

using namespace lexiscribe::app;
using Sci = QsciScintillaBase;

namespace {

const QString kExample = QStringLiteral(LEXISCRIBE_FIXTURES "/../../docs/lexiscribe.ini");
const QString kLanguages = QStringLiteral(LEXISCRIBE_FIXTURES "/../../src/app/resources/languages");

// A portable folder and a user folder below one temporary folder.
struct ConfigFolders {
  QTemporaryDir dir;
  QString portable() const { return dir.filePath(QStringLiteral("portable")); }
  QString user() const { return dir.filePath(QStringLiteral("user")); }
  ConfigFolders() {
    QDir().mkpath(portable());
    QDir().mkpath(user());
  }
  TConfigFiles files() const { return TConfigFiles(portable(), user(), {}); }
  void write(const QString &name, const QByteArray &text) const { shell_test::writeFile(QDir(user()).filePath(name), text); }
};

// The font family a view draws its plain text in.
QString viewFont(QsciScintilla *view) {
  QByteArray name(256, '\0');
  const long n = view->SendScintilla(Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(Sci::STYLE_DEFAULT), name.data());
  return QString::fromUtf8(name.constData(), static_cast<qsizetype>(std::max(0L, n)));
}

void startWindow(TfrmMain &window, const ConfigFolders &config) {
  window.setConfigFiles(config.files());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

}  // namespace

class ShellSettingsTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // No settings file: the built-in values of the window and the template editor.
  void builtInValuesWithoutSettingsFile() {
    ConfigFolders config;
    TfrmMain window;
    startWindow(window, config);
    QVERIFY(!window.MDIView());
    QVERIFY(window.HyperlinkHlt());
    QVERIFY(window.Language().isEmpty());
    TEditorFrame *doc = window.editorPage().documents().value(0);
    QVERIFY(doc);
    QCOMPARE(doc->editorFont().family(), QStringLiteral("Courier New"));
    QCOMPARE(qRound(doc->editorFont().pointSizeF() * 96.0 / 72.0), 13);
    QCOMPARE(qRound(doc->editorOptions().lineNumbersFont.pointSizeF() * 96.0 / 72.0), 9);
    for (QsciScintilla *view : {doc->lowerView(), doc->upperView()}) QCOMPARE(view->tabWidth(), 4);
    QVERIFY(doc->hyperlinkHighlight());
    const auto entries = TEditorTools::of(&window)->autoReplace().entries;
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(1).first + QLatin1Char('=') + entries.at(1).second, QStringLiteral("thsi=this"));
  }

  // Window options: each row a settings file, then what the window does. Entries that name nothing
  // or hold values of the wrong form change nothing and show no message.
  void windowOptions_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("mdiView");
    QTest::addColumn<bool>("hyperlinks");
    QTest::newRow("HyperlinkHlt False") << QByteArray("[SyntAutoReplace1]\nOwner.HyperlinkHlt=False\n") << false << false;
    QTest::newRow("MDIView True, key and section in other letter case")
        << QByteArray("[syntautoreplace1]\r\nowner.mdiview=true\r\n") << true << true;
    QTest::newRow("names nothing, wrong forms, empty value")
        << QByteArray("[SyntAutoReplace1]\nToolbar1.Visible=False\nOwner.MDIView=yes\nOwner.HyperlinkHlt=\n"
                      "SyntaxTreeView1.Width=wide\nNoSuch.Thing=1\n")
        << false << true;
    QTest::newRow("damaged and newer file")
        << QByteArray("\x00\xff\xfe garbage\n[TemplateEditor\nFont.Name\n=x\n[SyntAutoReplace1]\nOwner.MDIView=True\n"
                      "Owner.HyperlinkHlt=maybe\nOwner.MDIView=False\n[Future]\nSomething=new\n",
                      130)
        << true << true;
  }
  void windowOptions() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, mdiView);
    QFETCH(bool, hyperlinks);
    ConfigFolders config;
    config.write(QStringLiteral("lexiscribe.ini"), ini);
    TfrmMain window;
    startWindow(window, config);
    QCOMPARE(window.MDIView(), mdiView);
    QCOMPARE(window.HyperlinkHlt(), hyperlinks);
    window.actions().newDocument->trigger();
    const auto docs = window.editorPage().documents();
    QCOMPARE(docs.size(), 2);
    for (TEditorFrame *doc : docs) QCOMPARE(doc->hyperlinkHighlight(), hyperlinks);
    // Documents open in document windows from the start, or in tabs.
    auto *area = window.findChild<QMdiArea *>(QStringLiteral("MDIArea"));
    QCOMPARE(area->subWindowList().size(), mdiView ? 2 : 0);
    QCOMPARE(qobject_cast<QStackedWidget *>(area->parentWidget())->currentWidget() == area, mdiView);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // The example settings file shipped with the documentation holds every key the program reads, and
  // every one of them reaches its object: no warning, and each key's setter ran.
  void exampleSettingsFileReachesEverything() {
    ConfigFolders config;
    config.write(QStringLiteral("lexiscribe.ini"), shell_test::readAll(kExample));
    QVERIFY(QFile::copy(QDir(kLanguages).filePath(QStringLiteral("English.lng")), QDir(config.portable()).filePath(QStringLiteral("English.lng"))));
    TfrmMain window;
    startWindow(window, config);
    QStringList warnings;
    for (const TSettingWarning &warning : window.settingsWarnings()) warnings.append(warning.toString());
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QVERIFY(!window.statusBar()->findChild<QLabel *>(QStringLiteral("SettingsWarnings")));
    QCOMPARE(window.Language(), QStringLiteral("English"));

    const TSettingsFile example(kExample);
    const TSettingsTable tables[] = {window.editorPage().templateEditor().settingsTable(),
                                     windowOptionsTable(window, *TEditorTools::of(&window))};
    for (const TSettingsTable &table : tables) {
      const TSettingsTable::Result result = example.loadSection(table);
      QVERIFY(result.warnings.isEmpty());
      QStringList live;
      for (const TSettingEntry &entry : table.entries())
        // A file cannot give blanks, which the built-in separators hold: the example leaves them be.
        if (entry.kind != TSettingEntry::Kind::Ignored && entry.key != QLatin1String("Separator")) live.append(entry.key);
      QCOMPARE(result.applied, live);
    }
    QList<TSettingWarning> spelling;
    QVERIFY(example.spelling(&spelling).present);
    QVERIFY(spelling.isEmpty());
  }

  // What cannot be used is reported by file, line and key, and the other keys still apply; keys of
  // other programs' files that this one has no use for are accepted quietly. The report is a note in
  // the status bar, never a box that stops the start.
  void settingsThatCannotBeUsedAreReported_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("expected");  // "line|key|part of the problem"
    QTest::newRow("a renamed key") << QByteArray("[SyntAutoReplace1]\nOwner.HyperlinkHlt=False\nOwner.HyperLinkHighlight=True\n")
                                   << QStringList{"3|Owner.HyperLinkHighlight|names nothing"};
    QTest::newRow("values of the wrong form")
        << QByteArray("[TemplateEditor]\nRightMargin=wide\nFont.Height=0\nColor=no colour\nReplaceMode=Overwrite\n")
        << QStringList{"2|RightMargin|\"wide\" is not a whole number", "3|Font.Height|from 1 to 400",
                       "4|Color|is not a colour name", "5|ReplaceMode|one of rmInsert, rmOverwrite"};
    QTest::newRow("a group given a value") << QByteArray("[TemplateEditor]\nLineNumbers.Font=Arial\n")
                                           << QStringList{"2|LineNumbers.Font|its parts are set as LineNumbers.Font.Name"};
    QTest::newRow("a key given twice") << QByteArray("[SyntAutoReplace1]\nOwner.HyperlinkHlt=False\nowner.hyperlinkhlt=True\n")
                                       << QStringList{"3|owner.hyperlinkhlt|repeated; line 2 counts"};
    QTest::newRow("a history without a usable count")
        << QByteArray("[SyntAutoReplace1_SyntFindDialog1.History]\nCOUNT=two\nItem0=a\nItems=b\n")
        << QStringList{"2|COUNT|is not a whole number", "3|Item0|beyond COUNT=0", "4|Items|names nothing"};
    QTest::newRow("spelling entries") << QByteArray("[Dectionaries]\nCount=1\nDectionary1=1;x\nDectionary2=1;a;b;c\n")
                                      << QStringList{"3|Dectionary1|is not four fields", "4|Dectionary2|names nothing"};
    QTest::newRow("keys of other programs' files")
        << QByteArray("[SyntAutoReplace1]\nToolbar1.Visible=False\nSyntaxTreeView1.Width=wide\nCorrCurKey=1\n"
                      "[TemplateEditor]\nUndoLimit=5\nCollapseLevel=x\n[Future]\nSomething=new\n")
        << QStringList{};
  }
  void settingsThatCannotBeUsedAreReported() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, expected);
    ConfigFolders config;
    config.write(QStringLiteral("lexiscribe.ini"), ini);
    TfrmMain window;
    startWindow(window, config);
    QVERIFY(!QApplication::activeModalWidget());
    const QList<TSettingWarning> &warnings = window.settingsWarnings();
    QStringList seen;
    for (const TSettingWarning &warning : warnings) seen.append(warning.toString());
    QCOMPARE(warnings.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      const QStringList parts = expected.at(i).split(QLatin1Char('|'));
      const TSettingWarning &warning = warnings.at(i);
      QVERIFY2(warning.line == parts.at(0).toInt() && warning.key == parts.at(1) && warning.problem.contains(parts.at(2)),
               qPrintable(seen.at(i)));
      QCOMPARE(warning.file, QDir(config.user()).filePath(QStringLiteral("lexiscribe.ini")));
    }
    auto *note = window.statusBar()->findChild<QLabel *>(QStringLiteral("SettingsWarnings"));
    if (expected.isEmpty()) {
      QVERIFY(!note || note->isHidden());
      return;
    }
    QVERIFY(note && !note->isHidden());
    QCOMPARE(note->text(), QStringLiteral("Settings not applied: %1").arg(expected.size()));
    QCOMPARE(note->toolTip(), seen.join(QLatin1Char('\n')));
    // The key next to the renamed one still applies.
    if (QByteArray(QTest::currentDataTag()) == "a renamed key") QVERIFY(!window.HyperlinkHlt());
  }

  // A settings "file" that is a folder starts like no file at all.
  void settingsFileThatIsAFolder() {
    ConfigFolders config;
    QDir().mkpath(QDir(config.user()).filePath(QStringLiteral("lexiscribe.ini")));
    TfrmMain window;
    startWindow(window, config);
    QCOMPARE(window.editorPage().documents().size(), 1);
    QVERIFY(!window.MDIView());
    QVERIFY(!QApplication::activeModalWidget());
  }

  // Font keys: the font's parts come from "Font.Name" and its siblings; "Font" itself names nothing.
  // Every view takes them, in documents made before and after, with or without a lexer.
  void editorFontFromItsParts_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("tabWidth");
    QTest::newRow("Font.Name and Height") << QByteArray("[TemplateEditor]\nFont.Name=DejaVu Sans Mono\nFont.Height=-20\nTabList.AsString=8 16\n")
                                          << "DejaVu Sans Mono" << 20 << 8;
    QTest::newRow("Font alone has no effect") << QByteArray("[TemplateEditor]\nFont=DejaVu Sans Mono\nTabList.AsString=none\n")
                                              << "Courier New" << 13 << 4;
  }
  void editorFontFromItsParts() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(int, tabWidth);
    ConfigFolders config;
    config.write(QStringLiteral("lexiscribe.ini"), ini);
    const QString text = config.dir.filePath(QStringLiteral("words.txt"));
    shell_test::writeFile(text, "apple\nfruit\n</>\n");
    TfrmMain window;
    startWindow(window, config);
    window.actions().newDocument->trigger();
    window.OpenDocument(text);
    const auto docs = window.editorPage().documents();
    QCOMPARE(docs.size(), 3);
    for (TEditorFrame *doc : docs) {
      QCOMPARE(doc->editorFont().family(), family);
      QCOMPARE(qRound(doc->editorFont().pointSizeF() * 96.0 / 72.0), pixels);
      for (QsciScintilla *view : {doc->lowerView(), doc->upperView()}) {
        QCOMPARE(view->tabWidth(), tabWidth);
        if (view->lexer())
          QCOMPARE(view->lexer()->font(0).family(), family);
        else
          QCOMPARE(viewFont(view), family);
      }
    }
  }

  // Enumerations by name and sets in brackets; a set with an unknown name is skipped whole.
  void enumerationsAndSets() {
    ConfigFolders config;
    config.write(QStringLiteral("lexiscribe.ini"),
                 "[TemplateEditor]\nReplaceMode=rmOverwrite\nTabMode=tmSpaces\nOptions=[soAutoIndentMode, soDrawCurLineFocus]\n"
                 "Font.Style=[fsBold, fsItalic]\nLineNumbers.Font.Style=[fsBold, fsNoSuchStyle]\nLineNumbers.Visible=False\n"
                 "ShowRightMargin=True\nRightMargin=72\nGutter.Color=#204060\n");
    TfrmMain window;
    startWindow(window, config);
    TEditorFrame *doc = window.editorPage().documents().value(0);
    QVERIFY(doc->editorFont().bold());
    QVERIFY(doc->editorFont().italic());
    QVERIFY(!doc->editorOptions().lineNumbersFont.bold());
    for (QsciScintilla *view : {doc->lowerView(), doc->upperView()}) {
      QVERIFY(view->overwriteMode());
      QVERIFY(!view->indentationsUseTabs());
      QVERIFY(view->autoIndent());
      QVERIFY(!view->backspaceUnindents());
      QCOMPARE(view->edgeMode(), QsciScintilla::EdgeLine);
      QCOMPARE(view->edgeColumn(), 72);
      QCOMPARE(view->marginWidth(0), 0);
    }
    QCOMPARE(doc->editorOptions().gutterColor, QColor(0x20, 0x40, 0x60));
  }

  // Find and replace histories come from sections of their own, in order; the lists are replaced.
  // The key mapping's text form binds keys in every view.
  void histories() {
    ConfigFolders config;
    config.write(QStringLiteral("lexiscribe.ini"),
                 "[SyntAutoReplace1]\nEnabled=False\n"
                 "SyntKeyMapping1.AsString=DeleteCurrentLine=Ctrl+Shift+K|NoSuchCommand=Ctrl+Q|SelectAll=Ctrl+A,Ctrl+B,Ctrl+C\n\n"
                 "[SyntAutoReplace1_SyntFindDialog1.History]\nCOUNT=2\nItem0=alpha\nItem1=beta gamma\nItem2=not counted\n\n"
                 "[SyntAutoReplace1_SyntReplaceDialog1.History]\nItem0=no count, no items\n");
    TfrmMain window;
    startWindow(window, config);
    TEditorTools &tools = *TEditorTools::of(&window);
    QCOMPARE(tools.findHistory(), QStringList({"alpha", "beta gamma"}));
    QVERIFY(tools.replaceHistory().isEmpty());
    QVERIFY(!tools.autoReplace().enabled);
    // The key mapping reaches every view; an entry with three keys is skipped.
    TEditorFrame *doc = window.editorPage().documents().value(0);
    for (QsciScintilla *view : {doc->lowerView(), doc->upperView()}) {
      QCOMPARE(view->standardCommands()->find(QsciCommand::LineDelete)->key(), (Qt::CTRL | Qt::SHIFT | Qt::Key_K).toCombined());
      // (Ctrl+A itself belongs to the window's "Select All", which the component's map leaves to it.)
      QVERIFY(view->standardCommands()->find(QsciCommand::SelectAll)->key() != (Qt::CTRL | Qt::Key_B).toCombined());
      QVERIFY(view->standardCommands()->find(QsciCommand::SelectAll)->alternateKey() != (Qt::CTRL | Qt::Key_C).toCombined());
    }
    window.ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
    window.actions().editorAction(EditorCommand::Find)->trigger();
    auto *combo = tools.findDialog()->findChild<QComboBox *>(QStringLiteral("cbFindText"));
    QTRY_VERIFY(tools.findDialog()->isVisible());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("alpha"));
    QCOMPARE(combo->itemText(1), QStringLiteral("beta gamma"));
    tools.findDialog()->reject();
  }

  // The lexer library: changed through "&Lexer Properties", the question at exit decides. "No" keeps
  // the file, "Yes" writes it (and the next start reads it back), "Cancel" keeps the window open, and
  // a place that cannot be written is reported with the window left open.
  void lexerLibraryAtExit_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("unwritable");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("No") << "No" << false << true << false;
    QTest::newRow("Yes") << "Yes" << false << true << true;
    QTest::newRow("Cancel") << "Cancel" << false << false << false;
    QTest::newRow("Yes, unwritable place") << "Yes" << true << false << false;
  }
  void lexerLibraryAtExit() {
    QFETCH(QString, answer);
    QFETCH(bool, unwritable);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    ConfigFolders config;
    const QString text = config.dir.filePath(QStringLiteral("words.txt"));
    shell_test::writeFile(text, "apple\nfruit\n</>\n");
    const QByteArray old("; kept\n[LexLib]\nVersion=1\n\n[Dictionary source text]\nExtensions=txt\n\n[A lexer from a newer version]\nExtensions=new\n");
    const QString library = QDir(config.portable()).filePath(QStringLiteral("LexLib.LXL"));
    TConfigFiles files = config.files();
    if (unwritable) {
      // No library yet, and the user's folder cannot be made: a file takes its place (this holds
      // for root too).
      const QString blocked = config.dir.filePath(QStringLiteral("blocked"));
      shell_test::writeFile(blocked, "a file, not a folder");
      files = TConfigFiles(config.portable(), blocked + QStringLiteral("/lexiscribe"), {});
    } else {
      shell_test::writeFile(library, old);
    }

    auto window = std::make_unique<TfrmMain>();
    window->setConfigFiles(files);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    TEditorFrame *doc = window->OpenDocument(text);
    QVERIFY(doc->lowerView()->lexer());
    QVERIFY(!TEditorTools::of(window.get())->isLexerLibraryModified());

    // Make the headword italic through the dialog, as a person would.
    shell_test::answerDialogs(1, [](QWidget *dialog, int) {
      auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstStyles"));
      QVERIFY2(list, qPrintable(dialog->objectName() + QLatin1Char(' ') + dialog->metaObject()->className()));
      list->setCurrentRow(TSourceTextLexer::Headword);
      dialog->findChild<QCheckBox *>(QStringLiteral("cbItalic"))->setChecked(true);
      dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QVERIFY(window->actions().editorAction(EditorCommand::LexerProperties)->isEnabled());
    window->actions().editorAction(EditorCommand::LexerProperties)->trigger();
    QVERIFY(TEditorTools::of(window.get())->isLexerLibraryModified());

    QStringList answers{answer};
    if (unwritable) answers.append(QString());  // the error message, closed with its only button
    auto seen = shell_test::answerQuestions(answers);
    window->close();
    QTRY_COMPARE(seen->size(), answers.size());
    QCOMPARE(seen->first().text, QStringLiteral("Save changes to LexLib.lxl?"));
    QCOMPARE(seen->first().buttons, QStringList({"Yes", "No", "Cancel"}));
    if (unwritable) {
      QCOMPARE(seen->at(1).objectName, QStringLiteral("ErrorMessage"));
      QVERIFY2(seen->at(1).text.contains(QStringLiteral("LexLib.LXL")), qPrintable(seen->at(1).text));
    }
    QCOMPARE(!window->isVisible(), closes);
    const QByteArray now = shell_test::readAll(library);
    if (!written) {
      QCOMPARE(now, unwritable ? QByteArray("<missing>") : old);
      if (!closes) {
        // Closed after all: the question is asked again; "No" lets it go.
        auto again = shell_test::answerQuestions({QStringLiteral("No")});
        window->close();
        QTRY_VERIFY(!window->isVisible());
      }
      return;
    }
    // What this version does not know is kept; the changed style is there.
    QVERIFY(now.startsWith("; kept\n[LexLib]\nVersion=1\n"));
    QVERIFY(now.contains("[A lexer from a newer version]\nExtensions=new\n"));
    QVERIFY2(now.contains(QStringLiteral("Style%1.Italic=True").arg(TSourceTextLexer::Headword).toUtf8()), now.constData());
    window.reset();

    TfrmMain next;
    startWindow(next, config);
    QVERIFY(!TEditorTools::of(&next)->isLexerLibraryModified());
    TEditorFrame *reopened = next.OpenDocument(text);
    QVERIFY(reopened->lowerView()->lexer()->font(TSourceTextLexer::Headword).italic());
  }

  // A lexer library that is not one is reported and start-up goes on with the built-in lexers; its
  // extensions decide which lexer a file gets.
  void lexerLibraryLoading() {
    ConfigFolders config;
    config.write(QStringLiteral("LexLib.LXL"), "just some text\n");
    auto seen = shell_test::answerQuestions({QString()});
    {
      TfrmMain window;
      startWindow(window, config);
      QTRY_COMPARE(seen->size(), 1);
      QCOMPARE(seen->first().objectName, QStringLiteral("ErrorMessage"));
      QVERIFY2(seen->first().text.contains(QStringLiteral("LexLib.LXL")), qPrintable(seen->first().text));
      QCOMPARE(window.editorPage().documents().size(), 1);
    }
    config.write(QStringLiteral("LexLib.LXL"), "[LexLib]\nVersion=1\n[CSS]\nExtensions=css dsl\n");
    const QString dsl = config.dir.filePath(QStringLiteral("card.dsl"));
    shell_test::writeFile(dsl, "a { color: red }\n");
    TfrmMain window;
    startWindow(window, config);
    TEditorFrame *doc = window.OpenDocument(dsl);
    QCOMPARE(doc->lexerName(), QStringLiteral("CSS"));
  }

  // The auto-replace list and user styles come from their files; a list that cannot be read is
  // reported and start-up still makes the document read-only and opens it.
  void autoReplaceListAndUserStyles() {
    ConfigFolders config;
    config.write(QStringLiteral("lexiscribe.ari"), "teh=the\nno equals sign\nrecieve=receive\n");
    config.write(QStringLiteral("lexiscribe.ecs"), "[HighlightLines]\nPaper=#102030\n[Links]\nColor=not a colour\n");
    {
      TfrmMain window;
      startWindow(window, config);
      TEditorTools &tools = *TEditorTools::of(&window);
      QCOMPARE(tools.autoReplace().entries.size(), 2);
      QCOMPARE(tools.autoReplace().replacementFor(QStringLiteral("Teh")).value_or(QString()), QStringLiteral("The"));
      QCOMPARE(tools.userStyles().highlightLines, QColor(0x10, 0x20, 0x30));
      QCOMPARE(tools.userStyles().links, QColor(Qt::blue));
    }
    QFile::remove(QDir(config.user()).filePath(QStringLiteral("lexiscribe.ari")));
    QDir().mkpath(QDir(config.user()).filePath(QStringLiteral("lexiscribe.ari")));
    const QString text = config.dir.filePath(QStringLiteral("words.txt"));
    shell_test::writeFile(text, "apple\n");
    StartOptions options;
    options.document = text;
    options.readOnly = true;
    auto seen = shell_test::answerQuestions({QString()});
    TfrmMain window(options);
    startWindow(window, config);
    QTRY_COMPARE(seen->size(), 1);
    QVERIFY2(seen->first().text.contains(QStringLiteral("lexiscribe.ari")), qPrintable(seen->first().text));
    QTRY_COMPARE(window.editorPage().documents().value(0)->filePath(), text);
    QVERIFY(window.readOnlyMode());
    QVERIFY(window.editorPage().documents().value(0)->isReadOnly());
    QCOMPARE(TEditorTools::of(&window)->autoReplace().entries.size(), 3);
  }

  // Spelling dictionaries: a dictionary and the user's word list from the section "Dectionaries";
  // an entry without exactly four fields configures nothing.
  void spellingDictionaries() {
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic"))) QSKIP("hunspell-en-us is not installed");
    ConfigFolders config;
    shell_test::writeFile(QDir(config.user()).filePath(QStringLiteral("mine.txt")), "zzyzx\nqwertyuiop\n");
    config.write(QStringLiteral("lexiscribe.ini"),
                 "[Dectionaries]\nCount=2\nDectionary1=1;/usr/share/hunspell/en_US.dic;English;\"United States; Hunspell\"\n"
                 "Dectionary2=1;three;fields\nUserDict=1;mine.txt;User;words\nSkipDict=0;mine.txt;Skipped;words\n");
    TfrmMain window;
    startWindow(window, config);
    TSpellDictionary *dictionary = TEditorTools::of(&window)->dictionary();
    QVERIFY(dictionary);
    QCOMPARE(dictionary->basePath(), QStringLiteral("/usr/share/hunspell/en_US"));
    QCOMPARE(dictionary->userWords(), QStringList({"zzyzx", "qwertyuiop"}));
    QVERIFY(dictionary->skippedWords().isEmpty());
    QVERIFY(dictionary->isCorrect(QStringLiteral("zzyzx")));
    QVERIFY(!dictionary->isCorrect(QStringLiteral("zzyzxq")));
  }
};

QTEST_MAIN(ShellSettingsTest)
#include "shell_settings_test.moc"
