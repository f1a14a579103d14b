// Interface languages: one command per *.lng file in the backstage page's "Language" menu; choosing
// one translates the window, menus and dialogs made later, and is remembered in the settings file.

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <Qsci/qscilexer.h>

#include "browser/dict.h"
#include "browser/entry_view.h"
#include "browser/registration_dialog.h"
#include "browser_dict_test_support.h"
#include "combine/unite_wizard.h"
#include "editor/editor_frame.h"
#include "editor/editor_tools.h"
#include "editor/lexer_catalog.h"
#include "editor/lexer_properties_dialog.h"
#include "editor/search_dialog.h"
#include "shell/config_files.h"
#include "shell/backstage.h"
#include "shell/editor_page.h"
#include "editor/problems_panel.h"
#include "shell/build_dialog.h"
#include "shell/language.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell/ribbon.h"
#include "shell/status_panels.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/export_dialog.h"
#include "base/save_question.h"
#include "shell_test_support.h"

using namespace lexiscribe::app;

namespace {

const QString kShipped = QStringLiteral(LEXISCRIBE_FIXTURES "/../../src/app/resources/languages");
const QString kChinese = QStringLiteral("简体中文");

// The "Class.path" keys of a language file, in order.
QStringList keysOf(const QString &path) {
  QStringList keys;
  for (const QByteArray &line : shell_test::readAll(path).split('\n'))
    if (line.contains('=') && !line.startsWith(';')) keys.append(QString::fromUtf8(line.left(line.indexOf('='))));
  return keys;
}

int linesFor(const QString &path, const QString &className) {
  int n = 0;
  for (const QString &key : keysOf(path)) n += key.startsWith(className + QLatin1Char('.')) ? 1 : 0;
  return n;
}

struct Config {
  QTemporaryDir dir;
  QString portable() const { return dir.filePath(QStringLiteral("portable")); }
  QString user() const { return dir.filePath(QStringLiteral("user")); }
  Config() {
    QDir().mkpath(portable());
    QDir().mkpath(user());
    for (const QString &name : QDir(kShipped).entryList({QStringLiteral("*.lng")}))
      QFile::copy(QDir(kShipped).filePath(name), QDir(portable()).filePath(name));
  }
  TConfigFiles files() const { return TConfigFiles(portable(), user(), {}); }
};

QAction *languageCommand(TfrmMain &window, const QString &caption) {
  for (QAction *a : window.findChild<QMenu *>(QStringLiteral("LanguageMenu"))->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

QString buttonText(TfrmMain &window, const char *name) {
  return window.findChild<QToolButton *>(QLatin1String(name))->text();
}

// The captions a person sees in widget and below it: labels (rich text without its markup), buttons,
// group titles, tab and window titles, menu commands and the ribbon's group captions; each with the
// object it belongs to.
void collectCaptions(QWidget *widget, QStringList &captions) {
  const auto add = [&captions](const QObject *owner, QString text) {
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QLatin1Char('&'));
    if (!text.trimmed().isEmpty()) captions.append(owner->objectName() + QStringLiteral(": ") + text);
  };
  const auto visible = [widget](QWidget *w) { return w == widget || w->isVisibleTo(widget); };
  QList<QWidget *> widgets = widget->findChildren<QWidget *>();
  widgets.prepend(widget);
  for (QWidget *w : widgets) {
    if (!visible(w)) continue;
    if (w->isWindow()) add(w, w->windowTitle());
    if (auto *label = qobject_cast<QLabel *>(w)) add(label, label->text());
    else if (auto *button = qobject_cast<QAbstractButton *>(w)) add(button, button->text());
    else if (auto *box = qobject_cast<QGroupBox *>(w)) add(box, box->title());
    else if (auto *bar = qobject_cast<QTabBar *>(w)) {
      for (int i = 0; i < bar->count(); ++i) add(bar, bar->tabText(i));
    } else if (auto *group = qobject_cast<RibbonGroup *>(w)) add(group, group->caption());
    else if (auto *menu = qobject_cast<QMenu *>(w)) {
      for (QAction *action : menu->actions()) add(action, action->text());
    }
  }
}

// Words of Latin letters in the captions that are neither names (of the program, formats, libraries,
// files) nor values the user picks (the colour names the markup takes): English a translation missed.
QStringList englishIn(const QStringList &captions) {
  static const QStringList names = {
      QStringLiteral("MDict"), QStringLiteral("RegEx"), QStringLiteral("UTF"), QStringLiteral("Mdx"),
      QStringLiteral("Mdd"),   QStringLiteral("mdx"),   QStringLiteral("mdd"), QStringLiteral("css"),
      QStringLiteral("HTML"),  QStringLiteral("RTF"),   QStringLiteral("lexiscribe"), QStringLiteral("Qt"),
      QStringLiteral("QScintilla"), QStringLiteral("Adwaita"), QStringLiteral("CC"), QStringLiteral("BY"),
      QStringLiteral("SA"), QStringLiteral("ID"), QStringLiteral("tt")};
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  QStringList english;
  for (const QString &caption : captions) {
    const qsizetype colon = caption.indexOf(QStringLiteral(": "));
    QString text = caption.mid(colon + 2);
    // File names and folders are the user's own.
    text.remove(QRegularExpression(QStringLiteral("\\S*[./]\\S*")));
    for (auto it = word.globalMatch(text); it.hasNext();) {
      const QString found = it.next().captured();
      if (!names.contains(found)) {
        english.append(caption);
        break;
      }
    }
  }
  return english;
}

}  // namespace

class ShellLanguageTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // The two shipped files name the same texts, and every text names something that exists.
  void shippedFilesCoverTheSameTexts() {
    const QString english = QDir(kShipped).filePath(QStringLiteral("English.lng"));
    const QString chinese = QDir(kShipped).filePath(kChinese + QStringLiteral(".lng"));
    QCOMPARE(keysOf(chinese), keysOf(english));
    const TLanguageFile file = TLanguageFile::read(chinese);
    QCOMPARE(file.charset(), 134);

    Config config;
    TfrmMain window;
    window.setConfigFiles(config.files());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(file.applyToObject(&window), linesFor(chinese, QStringLiteral("TfrmMain")));
    TEditorFrame *doc = window.editorPage().documents().value(0);
    doc->contextMenu();
    QCOMPARE(file.applyToObject(doc), linesFor(chinese, QStringLiteral("TEditorFrame")));
    // The find dialog lacks the replace dialog's four texts, the replace dialog the find button.
    const int search = linesFor(chinese, QStringLiteral("TSearchDialog"));
    TSearchDialog find(false, nullptr);
    TSearchDialog replace(true, nullptr);
    QCOMPARE(file.applyToObject(&find), search - 4);
    QCOMPARE(file.applyToObject(&replace), search - 1);
    std::unique_ptr<QsciLexer> sourceText(createLexer(QStringLiteral("Dictionary source text")));
    TLexerPropertiesDialog lexer(sourceText.get(), nullptr);
    QCOMPARE(file.applyToObject(&lexer), linesFor(chinese, QStringLiteral("TLexerPropertiesDialog")));
    TfrmExportEx exportDialog(nullptr);
    QCOMPARE(file.applyToObject(&exportDialog), linesFor(chinese, QStringLiteral("TfrmExportEx")));
    TfrmBuild buildDialog(QStringLiteral("/tmp/words.txt"), TBuildSettings{}, nullptr);
    QCOMPARE(file.applyToObject(&buildDialog), linesFor(chinese, QStringLiteral("TfrmBuild")));
    // The save question's buttons, as askSaveQuestion names them.
    QMessageBox question;
    for (const char *name : {"Yes", "No", "Cancel", "All"})
      question.addButton(QString(), QMessageBox::ActionRole)->setObjectName(QLatin1String(name));
    QCOMPARE(file.applyToObject(&question), linesFor(chinese, QStringLiteral("QMessageBox")));
  }

  // Every line of every shipped language file reaches something in the real window, a document and
  // the dialogs the lines name; a line whose object or property was renamed fails here by its number.
  void everyShippedLineReachesSomething_data() {
    QTest::addColumn<QString>("file");
    for (const QString &name : QDir(kShipped).entryList({QStringLiteral("*.lng")}))
      QTest::newRow(qPrintable(name)) << QDir(kShipped).filePath(name);
  }
  void everyShippedLineReachesSomething() {
    QFETCH(QString, file);
    const TLanguageFile language = TLanguageFile::read(file);
    QVERIFY(!language.lines().isEmpty());
    QSet<int> reached;
    auto applyTo = [&language, &reached](QObject *object) {
      for (const TLanguageLine &line : language.lines())
        if (TLanguageFile::applyLine(object, line)) reached.insert(line.number);
    };

    Config config;
    TfrmMain window;
    window.setConfigFiles(config.files());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.editorPage().documents().value(0)->contextMenu();
    applyTo(&window);
    for (QObject *object : window.findChildren<QObject *>()) applyTo(object);
    TSearchDialog find(false, nullptr);
    TSearchDialog replace(true, nullptr);
    std::unique_ptr<QsciLexer> sourceText(createLexer(QStringLiteral("Dictionary source text")));
    TLexerPropertiesDialog lexer(sourceText.get(), nullptr);
    TfrmExportEx exportDialog(nullptr);
    TfrmBuild buildDialog(QStringLiteral("/tmp/words.txt"), TBuildSettings{}, nullptr);
    for (QObject *object : std::initializer_list<QObject *>{&find, &replace, &lexer, &exportDialog, &buildDialog})
      applyTo(object);
    // A dictionary's tab (its page among its children), the combine wizard and the locked question.
    TDict dict;
    TfrmUnite wizard;
    RegistrationDialog::Request request;
    request.lastingStore = false;
    RegistrationDialog locked(request);
    for (QObject *object : std::initializer_list<QObject *>{&dict, dict.entryView(), &wizard, &locked}) {
      applyTo(object);
      for (QObject *child : object->findChildren<QObject *>()) applyTo(child);
    }
    // The Yes/No/Cancel/All question as the program builds it.
    shell_test::answerDialogs(1, [&applyTo](QWidget *box, int) {
      applyTo(box);
      shell_test::clickButton(box, QStringLiteral("Cancel"));
    });
    QCOMPARE(askSaveQuestion(&window, QStringLiteral("Save changes to x?"), true), SaveAnswer::Cancel);

    QStringList missed;
    for (const TLanguageLine &line : language.lines())
      if (!reached.contains(line.number))
        missed.append(QStringLiteral("%1:%2: %3.%4").arg(QFileInfo(file).fileName()).arg(line.number).arg(line.className, line.path));
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("lines that reach nothing:\n") + missed.join(QLatin1Char('\n'))));
  }

  // Under Simplified Chinese no caption a person sees is English: the window, its About page, a
  // dictionary's tab (its status bar and list menu, the page's menu commands), every page of the
  // combine wizard and the "Locked dictionary" question, texts the program builds at use included.
  void noEnglishCaptionUnderChinese() {
    Config config;
    QTemporaryDir dir;
    // Named in Chinese: a tab is captioned by its file's name.
    const QString path = dir.filePath(QStringLiteral("甲.mdx"));
    dict_test::makeMdict(path, {{"apple", "<p>apple</p>"}, {"pear", "<p>pear</p>"}});
    const QString other = dir.filePath(QStringLiteral("乙.mdx"));
    dict_test::makeMdict(other, {{"apple", "<p>another apple</p>"}});
    TfrmMain window;
    window.setConfigFiles(config.files());
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    languageCommand(window, QLatin1Char('&') + kChinese)->trigger();
    QStringList captions;
    window.ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
    window.problemsPanel().show();
    collectCaptions(&window, captions);
    {
      TfrmBuild build(dir.filePath(QStringLiteral("词.txt")), TBuildSettings{}, &window);
      build.show();
      QVERIFY(QTest::qWaitForWindowExposed(&build));
      collectCaptions(&build, captions);
    }
    // A narrow window shows the ribbon's groups as buttons named by their captions.
    window.ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
    window.resize(520, 800);
    QTRY_VERIFY(window.width() < 1200);
    QApplication::processEvents();
    collectCaptions(&window, captions);
    window.resize(1200, 800);

    QTest::mouseClick(window.ribbon().applicationButton(), Qt::LeftButton);
    auto *backstage = window.findChild<QWidget *>(QStringLiteral("Backstage"));
    QTRY_VERIFY(backstage->isVisible());
    collectCaptions(backstage, captions);
    QTest::keyClick(backstage, Qt::Key_Escape);

    window.ribbon().setCurrentIndex(TfrmMain::MDictPageIndex);
    for (const QString &file : {path, other}) {
      window.dictionaries().OpenDictionaryTab(file);
      QVERIFY(dict_test::waitOpened(window.dictionaries().currentDict()));
    }
    TDict *dict = window.dictionaries().currentDict();
    collectCaptions(&window, captions);
    QMenu *listMenu = dict->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    listMenu->ensurePolished();
    for (QAction *action : listMenu->actions()) captions.append(action->objectName() + QStringLiteral(": ") + action->text());
    for (QAction *action : dict->entryView()->pageActions())
      captions.append(action->objectName() + QStringLiteral(": ") + action->text());

    window.actions().find(QStringLiteral("actDtUnite"))->trigger();
    TfrmUnite *wizard = window.combineWizard();
    QVERIFY(wizard);
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    auto *next = wizard->findChild<QPushButton *>(QStringLiteral("cxbtnNext"));
    auto *files = wizard->findChild<QListWidget *>(QStringLiteral("cxclbFileNames"));
    for (int i = 0; i < files->count(); ++i) files->item(i)->setCheckState(Qt::Checked);
    for (int page = 0; page < 8; ++page) {
      collectCaptions(wizard, captions);
      if (wizard->currentPage() == TfrmUnite::PageCount - 1) break;
      next->click();
    }
    QCOMPARE(wizard->currentPage(), int(TfrmUnite::PageCount - 1));
    wizard->close();

    for (const bool deviceId : {false, true}) {
      RegistrationDialog::Request request;
      request.fileName = path;
      request.deviceId = deviceId;
      request.lastingStore = false;
      RegistrationDialog locked(request, &window);
      locked.show();
      QVERIFY(QTest::qWaitForWindowExposed(&locked));
      collectCaptions(&locked, captions);
    }

    if (const QString dir = qEnvironmentVariable("LEXISCRIBE_SHOTS"); !dir.isEmpty())
      window.grab().save(QDir(dir).filePath(QStringLiteral("chinese-mdict.png")));
    const QStringList english = englishIn(captions);
    QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("English under Simplified Chinese:\n") + english.join(QLatin1Char('\n'))));
    // The captions were looked at at all.
    QVERIFY(captions.size() > 100);
  }

  // A language file of the user's own whose line names something the window lacks: the other lines
  // apply, and that one is logged by file, line and name instead of vanishing.
  void aWindowLineThatReachesNothingIsLogged() {
    Config config;
    shell_test::writeFile(QDir(config.portable()).filePath(QStringLiteral("Mine.lng")),
                          "0\nTfrmMain.actSave.text=Sauver\nTfrmMain.actSaveEverything.text=Tout\n");
    TfrmMain window;
    window.setConfigFiles(config.files());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Mine\\.lng:3: TfrmMain\\.actSaveEverything\\.text reaches nothing$")));
    languageCommand(window, QStringLiteral("&Mine"))->trigger();
    QCOMPARE(buttonText(window, "dxBtnEdSave"), QStringLiteral("Sauver"));
  }

  // Texts the program builds when it uses them follow the language too: a new document's caption and
  // the save question asked when it is closed.
  void textsBuiltAtUseAreTranslated() {
    Config config;
    TfrmMain window;
    window.setConfigFiles(config.files());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TEditorFrame *first = window.editorPage().documents().value(0);
    QCOMPARE(window.editorPage().caption(first), QStringLiteral("Untitled"));

    languageCommand(window, QLatin1Char('&') + kChinese)->trigger();
    window.ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
    window.actions().newDocument->trigger();
    TEditorFrame *doc = window.editorPage().documents().last();
    QCOMPARE(window.editorPage().caption(doc), QStringLiteral("未命名"));
    doc->lowerView()->setText(QStringLiteral("changed"));
    auto seen = shell_test::answerQuestions({QStringLiteral("Cancel")});
    window.actions().close->trigger();
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->first().text, QStringLiteral("是否保存对 未命名 的更改？"));
    QCOMPARE(seen->first().buttons, QStringList({"Yes", "No", "Cancel"}));
  }

  // Choosing a language translates the window, a document's menu and dialogs made later, and the
  // choice is written into the settings file, whose other lines stay; the next start comes up in it.
  void chooseAndRemember() {
    Config config;
    const QString settings = QDir(config.user()).filePath(QStringLiteral("lexiscribe.ini"));
    shell_test::writeFile(settings, "; mine\n[SyntAutoReplace1]\nOwner.HyperlinkHlt=False\n\n[Other]\nKey=1\n");
    {
      TfrmMain window;
      window.setConfigFiles(config.files());
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QStringList captions;
      for (QAction *a : window.findChild<QMenu *>(QStringLiteral("LanguageMenu"))->actions()) {
        captions.append(a->text());
        QVERIFY(a->isCheckable());
        QVERIFY(!a->isChecked());
      }
      QCOMPARE(captions, QStringList({QStringLiteral("&English"), QLatin1Char('&') + kChinese}));
      QCOMPARE(buttonText(window, "dxBtnEdSave"), QStringLiteral("save"));

      languageCommand(window, QLatin1Char('&') + kChinese)->trigger();
      QCOMPARE(window.Language(), kChinese);
      QCOMPARE(buttonText(window, "dxBtnEdSave"), QStringLiteral("保存"));
      QCOMPARE(buttonText(window, "BackstageLanguage"), QStringLiteral("语言"));
      QCOMPARE(window.ribbon().tabCaptions(), QStringList({QStringLiteral("编辑器"), QStringLiteral("MDict")}));
      QCOMPARE(window.findChild<RibbonGroup *>(QStringLiteral("EditorSearchGroup"))->caption(), QStringLiteral("搜索"));
      QCOMPARE(window.statusPanels().insertText(), QStringLiteral("插入"));

      // Made after the choice: a document's context menu and the find dialog.
      window.actions().newDocument->trigger();
      TEditorFrame *doc = window.editorPage().documents().last();
      QMenu *menu = doc->contextMenu();
      menu->ensurePolished();
      // Its editing commands are the window's own actions, translated with the window.
      QAction *copy = nullptr;
      for (QAction *a : menu->actions())
        if (a->objectName() == QStringLiteral("ecCopy1")) copy = a;
      QCOMPARE(copy, window.actions().editorAction(EditorCommand::Copy));
      QCOMPARE(copy->text(), QStringLiteral("复制(&C)"));
      window.ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
      window.actions().editorAction(EditorCommand::Find)->trigger();
      TSearchDialog *find = TEditorTools::of(&window)->findDialog();
      QTRY_VERIFY(find->isVisible());
      QCOMPARE(find->findChild<QLabel *>(QStringLiteral("lblFindText"))->text(), QStringLiteral("查找内容(&F):"));
      find->reject();

      const QByteArray written = shell_test::readAll(settings);
      QCOMPARE(written, QStringLiteral("; mine\n[SyntAutoReplace1]\nOwner.HyperlinkHlt=False\nOwner.Language=%1\n\n[Other]\nKey=1\n")
                            .arg(kChinese)
                            .toUtf8());
      window.close();
    }
    TfrmMain next;
    next.setConfigFiles(config.files());
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCOMPARE(next.Language(), kChinese);
    QVERIFY(languageCommand(next, QLatin1Char('&') + kChinese)->isChecked());
    QCOMPARE(buttonText(next, "dxBtnEdSave"), QStringLiteral("保存"));
    QVERIFY(!next.HyperlinkHlt());

    // Back to English, remembered the same way.
    languageCommand(next, QStringLiteral("&English"))->trigger();
    QCOMPARE(buttonText(next, "dxBtnEdSave"), QStringLiteral("save"));
    QCOMPARE(next.ribbon().tabCaptions(), QStringList({QStringLiteral("Editor"), QStringLiteral("MDict")}));
    QVERIFY(shell_test::readAll(settings).contains("Owner.Language=English\n"));
  }

  // Without language files the menu is empty and disabled; a remembered language whose file is gone
  // changes nothing.
  void noLanguageFiles() {
    QTemporaryDir dir;
    shell_test::writeFile(dir.filePath(QStringLiteral("lexiscribe.ini")), "[SyntAutoReplace1]\nOwner.Language=&Klingon\n");
    TfrmMain window;
    window.setConfigFiles(TConfigFiles(dir.path(), dir.path(), {}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu *menu = window.findChild<QMenu *>(QStringLiteral("LanguageMenu"));
    QVERIFY(menu->actions().isEmpty());
    QVERIFY(!menu->isEnabled());
    QVERIFY(window.Language().isEmpty());
    QCOMPARE(buttonText(window, "dxBtnEdSave"), QStringLiteral("save"));
  }

  // The menu caption is the file name up to its first dot; the whole name when the dot comes first.
  void captionOfAFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Deutsch.lng" << "Deutsch";
    QTest::newRow("two dots") << "pt.BR.lng" << "pt";
    QTest::newRow("dot first") << ".hidden.lng" << ".hidden.lng";
  }
  void captionOfAFile() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QCOMPARE(TLanguageFile::nameOf(QStringLiteral("/some/folder/") + file), name);
  }
};

QTEST_MAIN(ShellLanguageTest)
#include "shell_language_test.moc"
