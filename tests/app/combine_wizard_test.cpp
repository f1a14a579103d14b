// The combine wizard, driven as a person would from the main window: which pages belong to it, the
// file and host lists following the tabs, the coupled controls, the previews after a change, and a
// combine run (its output equal to the command line's, and a cancelled run keeping the old output).
//
// With LEXISCRIBE_SHOTS set to a folder, the run also saves a picture of every page there.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <source_location>
#include <thread>
#include <vector>

#include "browser/dict.h"
#include "browser/entry_view.h"
#include "base/registration_store.h"
#include "browser_dict_test_support.h"
#include "browser_entry_test_support.h"
#include "combine/unite_wizard.h"
#include "jobs/progress_window.h"
#include "readers/custom_mdict.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell_test_support.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/export_commands.h"

using lexiscribe::app::Job;
using lexiscribe::app::TfrmMain;
using lexiscribe::app::TfrmUnite;

namespace {

// The page a preview shows, as the web view holds it, once the page has answered.
QString pageHtml(lexiscribe::app::TEntryView *view) {
  auto html = std::make_shared<QString>();
  auto done = std::make_shared<bool>(false);
  view->webView()->page()->toHtml([html, done](const QString &text) {
    *html = text;
    *done = true;
  });
  if (!QTest::qWaitFor([done] { return *done; }, 30000)) return QString();
  return *html;
}

// Waits until the preview's page holds Text.
bool previewShows(lexiscribe::app::TEntryView *view, const QString &text) {
  return QTest::qWaitFor([&] { return pageHtml(view).contains(text); }, 30000);
}

QStringList itemTexts(QListWidget *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
  return texts;
}

QStringList checkedTexts(QListWidget *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) texts.append(list->item(i)->text());
  return texts;
}

// Clicks an item's check box as a person would (the list's own check handling runs).
void clickCheck(QListWidget *list, int row) {
  QListWidgetItem *item = list->item(row);
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

}  // namespace

class CombineWizardTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<TfrmMain> m_window;

  // Widgets that stand in for ones the wizard lacks; gone with the test that asked for them.
  std::vector<std::unique_ptr<QWidget>> m_standIns;

  // The wizard's widget of this name. One the wizard lacks fails the test that asks for it, at
  // the asking line, and a stand-in of the type is returned so the test ends without a crash.
  template <typename T>
  T *find(const char *name, std::source_location at = std::source_location::current()) {
    if (T *widget = wizard()->findChild<T *>(QString::fromLatin1(name))) return widget;
    QTest::qFail(qPrintable(QStringLiteral("no %1 in the wizard").arg(QLatin1String(name))), at.file_name(),
                 static_cast<int>(at.line()));
    m_standIns.push_back(std::make_unique<T>());
    return static_cast<T *>(m_standIns.back().get());
  }
  TfrmUnite *wizard() { return m_window->combineWizard(); }

  QString open(const QString &name, const dict_test::Entries &entries) {
    const QString path = m_dir.filePath(name);
    if (name.endsWith(QLatin1String(".txt")))
      dict_test::makeSourceText(path, entries);
    else
      dict_test::makeMdict(path, entries);
    m_window->dictionaries().OpenDictionaryTab(path);
    if (!dict_test::waitOpened(m_window->dictionaries().currentDict())) qWarning("%s did not open", qPrintable(path));
    return path;
  }
  QString openApple() { return open(QStringLiteral("apple.mdx"), {{"apple", "<p>apple one</p>"}, {"pear", "<p>p</p>"}}); }
  QString openBanana() { return open(QStringLiteral("banana.mdx"), {{"apple", "<i>apple two</i>"}, {"kiwi", "k"}}); }
  QString openCherry() { return open(QStringLiteral("cherry.txt"), {{"apple", "apple three"}, {"fig", "f"}}); }

  void showWizard() {
    m_window->actions().find(QStringLiteral("actDtUnite"))->trigger();
    QVERIFY(wizard());
    QVERIFY(QTest::qWaitForWindowExposed(wizard()));
  }
  void next() { find<QPushButton>("cxbtnNext")->click(); }
  void back() { find<QPushButton>("cxbtnBack")->click(); }
  // Next until the wizard stands on Page; at most once per page, so a button that does nothing
  // fails the test instead of hanging it.
  void nextTo(TfrmUnite::PageIndex page) {
    for (int i = 0; i < 8 && wizard()->currentPage() != page; ++i) next();
    QCOMPARE(wizard()->currentPage(), int(page));
  }

  void shot(const QString &name) {
    const QString dir = qEnvironmentVariable("LEXISCRIBE_SHOTS");
    if (dir.isEmpty()) return;
    // The previews have drawn their pages.
    for (auto *view : {wizard()->wb(), wizard()->wbsingle()}) QVERIFY(entry_test::waitForFrames(view->webView()));
    wizard()->grab().save(QDir(dir).filePath(name));
  }

  // Runs the wizard from its current page to the end, saving into Output.
  void combineInto(const QString &output) {
    // An existing file is confirmed past the replace question, as a person answering Yes would.
    shell_test::answerDialogs(1, [output](QWidget *dialog, int) {
      auto *files = qobject_cast<QFileDialog *>(dialog);
      QVERIFY(files);
      files->selectFile(output);
      static_cast<QDialog *>(files)->done(QDialog::Accepted);
    });
    nextTo(TfrmUnite::Other);
    QCOMPARE(find<QPushButton>("cxbtnNext")->text(), QStringLiteral("&Combine"));
    next();
  }

private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void cleanup() {
    for (auto *dict : m_window->dictionaries().dicts()) QVERIFY(dict_test::waitIdle(dict));
    m_window.reset();
    m_standIns.clear();
  }

  // With one dictionary pages 1 and 2 never belong to the wizard; Next from page 3 goes to page 4,
  // and the combination preview shows the one entry once (it showed it twice, united with itself).
  void oneDictionary() {
    openApple();
    showWizard();
    QCOMPARE(wizard()->windowTitle(), QStringLiteral("Combine"));
    QVERIFY(!wizard()->pageBelongs(TfrmUnite::Files));
    QVERIFY(!wizard()->pageBelongs(TfrmUnite::HowToCombine));
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::BigHeadword));
    QVERIFY(!find<QPushButton>("cxbtnBack")->isEnabled());
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("apple one")));
    QCOMPARE(pageHtml(wizard()->wb()).count(QStringLiteral("apple one")), 1);
    QVERIFY(previewShows(wizard()->wbsingle(), QStringLiteral("apple one")));
    QCOMPARE(pageHtml(wizard()->wbsingle()).count(QStringLiteral("apple one")), 1);
    QVERIFY(!find<QCheckBox>("cxcbxFilesOnly")->isEnabled());
    shot(QStringLiteral("screenshot-combine-page3-big-head-word.png"));
    next();
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::Jumpers));
    QVERIFY(find<QPushButton>("cxbtnBack")->isEnabled());
    shot(QStringLiteral("screenshot-combine-page4-jumpers.png"));
    next();
    shot(QStringLiteral("screenshot-combine-page5-subtitles.png"));
    next();
    QCOMPARE(find<QPushButton>("cxbtnNext")->text(), QStringLiteral("&Combine"));
    shot(QStringLiteral("screenshot-combine-page6-other-settings.png"));
    back();
    back();
    back();
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::BigHeadword));
    QVERIFY(!find<QPushButton>("cxbtnBack")->isEnabled());
    QCOMPARE(find<QPushButton>("cxbtnNext")->text(), QStringLiteral("&Next"));
  }

  // Several dictionaries: page 1 joins and is shown first; Next without a checked file says so and
  // stays; one checked file skips page 2; two bring it in. The host list holds the checked files in
  // list order, at most one host is checked, and the chosen host survives other files' changes but not
  // its own unchecking.
  void severalDictionariesAndHost() {
    const QString a = openApple();
    showWizard();
    const QString b = openBanana();  // opened while the wizard is open: page 1 joins and is shown
    QVERIFY(wizard()->pageBelongs(TfrmUnite::Files));
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::Files));
    const QString c = openCherry();
    auto *files = find<QListWidget>("cxclbFileNames");
    auto *hosts = find<QListWidget>("cxclbHost");
    QCOMPARE(itemTexts(files), (QStringList{a, b, c}));

    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(1, [](QWidget *dialog, int) { static_cast<QDialog *>(dialog)->accept(); }, seen);
    next();
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->at(0).text, QStringLiteral("No file is selected. You need to select at least one file."));
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::Files));

    clickCheck(files, 1);
    next();
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::BigHeadword));
    back();
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::Files));
    QVERIFY(!find<QPushButton>("cxbtnBack")->isEnabled());
    clickCheck(files, 0);
    // The previews follow the checked files: both first entries, united on the left.
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("apple two")));
    QVERIFY(pageHtml(wizard()->wb()).contains(QStringLiteral("apple one")));
    shot(QStringLiteral("screenshot-combine-page1-files.png"));
    next();
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::HowToCombine));
    QCOMPARE(itemTexts(hosts), (QStringList{a, b}));
    QVERIFY(checkedTexts(hosts).isEmpty());

    find<QRadioButton>("cxrbHostguest")->click();
    QVERIFY(!wizard()->settings().AllTogether);
    clickCheck(hosts, 1);
    clickCheck(hosts, 0);
    QCOMPARE(checkedTexts(hosts), QStringList{a});
    clickCheck(hosts, 0);  // clicking the host again keeps it
    QCOMPARE(checkedTexts(hosts), QStringList{a});
    shot(QStringLiteral("screenshot-combine-page2-how.png"));
    clickCheck(files, 2);  // another file: the host stays
    QCOMPARE(itemTexts(hosts), (QStringList{a, b, c}));
    QCOMPARE(checkedTexts(hosts), QStringList{a});
    clickCheck(files, 0);  // the host's file: its item goes
    QCOMPARE(itemTexts(hosts), (QStringList{b, c}));
    clickCheck(files, 0);  // back, unchecked: no host until the user picks one
    QCOMPARE(itemTexts(hosts), (QStringList{a, b, c}));
    QVERIFY(checkedTexts(hosts).isEmpty());
    next();
    QVERIFY(find<QCheckBox>("cxcbxFilesOnly")->isEnabled());

    // A closed tab leaves the list (compared without regard to case) and the wizard refreshes.
    m_window->dictionaries().closeTab(1);
    QCOMPARE(itemTexts(files), (QStringList{a, c}));
    find<QPushButton>("cxbtnSelNone")->click();
    QVERIFY(hosts->count() == 0);
    find<QPushButton>("cxbtnSelAll")->click();
    QCOMPARE(checkedTexts(hosts).size(), 0);
    QCOMPARE(itemTexts(hosts), (QStringList{a, c}));
  }

  // "Parts of speech" and "Subtitles" mirror each other; typing in a pattern memo unchecks what it
  // belongs to; "Space between" repeats the line break; a cancelled list dialog empties the list.
  void coupledControls() {
    openApple();
    showWizard();
    auto *parts = find<QCheckBox>("cxcbxParts");
    auto *subtitle = find<QCheckBox>("cxcbxSubtitle");
    for (int round = 0; round < 2; ++round) {
      for (QCheckBox *box : {parts, subtitle}) {
        box->click();
        QVERIFY(parts->isChecked() != subtitle->isChecked());
        QCOMPARE(wizard()->settings().JumperParts, parts->isChecked());
        QCOMPARE(wizard()->settings().JumperSubtitles, subtitle->isChecked());
      }
    }

    auto *jumpers = find<QGroupBox>("dxgrpJumperAHead");
    next();  // the page shown: its controls are usable before the group is checked
    QVERIFY(parts->isEnabled() && find<QLineEdit>("cxedWithin")->isEnabled());
    jumpers->setChecked(true);
    QVERIFY(wizard()->settings().Jumpers);
    QVERIFY(parts->isEnabled());
    QTest::keyClicks(find<QPlainTextEdit>("mmParts"), QStringLiteral("n\\."));
    QVERIFY(!jumpers->isChecked());
    QVERIFY(!wizard()->settings().Jumpers);
    QVERIFY(parts->isEnabled());  // the group's inner controls stay usable
    auto *delOld = find<QCheckBox>("cxcbDelOldHeadword");
    delOld->click();
    QVERIFY(wizard()->settings().DeleteOldHeadword);
    QTest::keyClicks(find<QPlainTextEdit>("mmReplace"), QStringLiteral("x"));
    QVERIFY(!delOld->isChecked());
    QVERIFY(!wizard()->settings().DeleteOldHeadword);
    QCOMPARE(wizard()->memos().Parts, std::vector<std::string>{"n\\."});

    auto *space = find<QComboBox>("cxcbxSpaceBetween");
    space->setCurrentText(QStringLiteral("0"));
    QCOMPARE(wizard()->settings().SpaceBetween, std::string());
    space->setCurrentText(QStringLiteral("4"));
    QCOMPARE(wizard()->settings().SpaceBetween, std::string("<br><br><br><br>"));
    QVERIFY(!space->isEditable());

    find<QCheckBox>("cxcbAddLine")->click();
    QVERIFY(!wizard()->settings().AddLine);
    QCOMPARE(wizard()->settings().LineMarkup, std::string());

    auto *list = find<QLineEdit>("cxbtnedCompareList");
    const QString listFile = m_dir.filePath(QStringLiteral("list.txt"));
    shell_test::writeFile(listFile, "apple\r\n");
    auto *compare = find<QGroupBox>("dxgrpCompare");
    QVERIFY(!find<QToolButton>("cxbtnedCompareListButton")->isEnabled());  // usable only while checked
    compare->setChecked(true);
    QVERIFY(wizard()->settings().UseReferenceList);
    shell_test::answerDialogs(1, [listFile](QWidget *dialog, int) { shell_test::answerFileDialog(dialog, listFile); });
    find<QToolButton>("cxbtnedCompareListButton")->click();
    QCOMPARE(list->text(), listFile);
    QCOMPARE(wizard()->settings().ReferenceListFile, listFile.toStdString());
    shell_test::answerDialogs(1, [](QWidget *dialog, int) { shell_test::answerFileDialog(dialog, QString()); });
    find<QToolButton>("cxbtnedCompareListButton")->click();
    QVERIFY(list->text().isEmpty());
    QVERIFY(wizard()->settings().ReferenceListFile.empty());
  }

  void charactorsWithin_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("within");
    QTest::newRow("letters") << "abc" << 120;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("number") << "35" << 35;
    QTest::newRow("blanks around") << " 7 " << 7;
    QTest::newRow("empty") << "" << 120;
    QTest::newRow("digits then letters") << "12a" << 120;
    QTest::newRow("too large") << "99999999999" << 120;
  }
  void charactorsWithin() {
    QFETCH(QString, typed);
    QFETCH(int, within);
    openApple();
    showWizard();
    auto *edit = find<QLineEdit>("cxedWithin");
    QCOMPARE(edit->text(), QStringLiteral("120"));
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(wizard()->settings().Within, within);
  }

  // A delete pattern the expression engine rejects is reported when the preview first uses it, and
  // again by "&Combine" before anything is asked or written. The box says its sentence once (the
  // details used to repeat it), and the previews show what the uniting pass wrote before the error
  // (here nothing) instead of keeping the old pages as if the setting had no effect.
  void badPatternIsReported() {
    openApple();
    showWizard();
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("apple one")));
    // The pattern quotes markup: the box shows it as typed (it rendered it, and <p class="Header">
    // vanished).
    QTest::keyClicks(find<QPlainTextEdit>("mmDelOld"), QStringLiteral("<p class=\"Header\">(apple"));
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    auto details = std::make_shared<QStringList>();
    auto plain = std::make_shared<bool>(true);
    shell_test::answerDialogs(
        2,
        [details, plain](QWidget *dialog, int) {
          if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            details->append(box->informativeText());
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
            *plain = *plain && label && label->textFormat() == Qt::PlainText;
          }
          static_cast<QDialog *>(dialog)->accept();
        },
        seen);
    find<QCheckBox>("cxcbDelOldHeadword")->click();
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->at(0).objectName, QStringLiteral("RegexErrorBox"));
    QCOMPARE(seen->at(0).text, QStringLiteral("There might be errors in your regular expression."));
    QVERIFY2(!details->at(0).contains(QStringLiteral("There might be errors")), qPrintable(details->at(0)));
    QVERIFY2(details->at(0).contains(QStringLiteral("<p class=\"Header\">(apple")), qPrintable(details->at(0)));
    QVERIFY(*plain);
    QTRY_VERIFY_WITH_TIMEOUT(!pageHtml(wizard()->wb()).contains(QStringLiteral("apple one")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!pageHtml(wizard()->wbsingle()).contains(QStringLiteral("apple one")), 20000);
    nextTo(TfrmUnite::Other);
    next();
    QTRY_COMPARE(seen->size(), 2);
    QCOMPARE(seen->at(1).objectName, QStringLiteral("RegexErrorBox"));
    QVERIFY(wizard()->isVisible());
    QVERIFY(!m_window->exports().progressWindow()->isVisible());
  }

  // Dictionaries of different encodings are refused on the first page, naming the files and their
  // encodings (it used to take all six pages and the save question); the page stays.
  void differentEncodingsAreSaidOnTheFirstPage() {
    const QString a = openApple();
    const QString gbk = m_dir.filePath(QStringLiteral("gbk.mdx"));
    dict_test::makeMdict(gbk, {{"apple", "gbk apple"}}, lexiscribe::MDictKind::Mdx, "GBK");
    m_window->dictionaries().OpenDictionaryTab(gbk);
    QVERIFY(dict_test::waitOpened(m_window->dictionaries().currentDict()));
    showWizard();
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::Files));
    find<QPushButton>("cxbtnSelAll")->click();
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(1, [](QWidget *dialog, int) { static_cast<QDialog *>(dialog)->accept(); }, seen);
    next();
    QTRY_COMPARE(seen->size(), 1);
    QCOMPARE(seen->at(0).objectName, QStringLiteral("ErrorMessage"));
    for (const QString &part : {a, gbk, QStringLiteral("GBK"), QStringLiteral("UTF-8")})
      QVERIFY2(seen->at(0).text.contains(part), qPrintable(seen->at(0).text));
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::Files));
    // One of them alone can be combined.
    clickCheck(find<QListWidget>("cxclbFileNames"), 1);
    next();
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::BigHeadword));
  }

  // A tab being filtered when the wizard is first made is offered to its list (it used to be left
  // out). The previews read the dictionary through a reader of their own, so a tab that is busy (its
  // reader the job's alone) or filtered still gives the dictionary's first entry.
  void filteredOrBusyTabIsOfferedAndPreviewed() {
    dict_test::Entries entries{{"apple", "<p>apple one</p>"}};
    for (int i = 0; i < 200; ++i) entries.emplace_back("word" + std::to_string(i), "<p>w</p>");
    const QString path = open(QStringLiteral("long.mdx"), entries);
    lexiscribe::app::TDict *dict = m_window->dictionaries().currentDict();
    QTest::keyClicks(dict->edEntry(), QStringLiteral("word1"));
    dict->filter();
    // Made before the filter's end reaches the window: the tab is being filtered.
    m_window->actions().find(QStringLiteral("actDtUnite"))->trigger();
    QVERIFY(wizard());
    QCOMPARE(itemTexts(find<QListWidget>("cxclbFileNames")), QStringList{path});
    QVERIFY(QTest::qWaitForWindowExposed(wizard()));
    QVERIFY(dict_test::waitIdle(dict));
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("apple one")));

    std::atomic<bool> release{false};
    QVERIFY(dict->runJob(
        [&release](lexiscribe::TCustomMDict &, std::stop_token) {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [](Job::Outcome, const QString &) {}));
    const auto letGo = qScopeGuard([&] {
      release = true;
      dict_test::waitIdle(dict);
    });
    find<QGroupBox>("dxgrpHead")->setChecked(true);  // a refresh while the tab is busy
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("color=\"Navy\">Combination</font>")));
    QVERIFY(pageHtml(wizard()->wb()).contains(QStringLiteral("apple one")));
  }

  // A change marked for the preview shows at once: the big head word, then its colour.
  void previewFollowsChanges() {
    openApple();
    showWizard();
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("apple one")));
    QVERIFY(!pageHtml(wizard()->wb()).contains(QStringLiteral("Combination")));
    find<QGroupBox>("dxgrpHead")->setChecked(true);
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("color=\"Navy\">Combination</font>")));
    find<QComboBox>("cxcbxHeadFontcolor")->setCurrentText(QStringLiteral("Maroon"));
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("color=\"Maroon\">Combination</font>")));
    QCOMPARE(wizard()->settings().HeadColor, std::string("Maroon"));
    QCOMPARE(find<QComboBox>("cxcbxHeadFontcolor")->count(), 16);
    // Nothing checked among several files: the previews are blank.
    openBanana();
    QTRY_COMPARE(wizard()->currentPage(), int(TfrmUnite::Files));
    find<QPushButton>("cxbtnSelNone")->click();
    QVERIFY(previewShows(wizard()->wb(), QStringLiteral("<body></body>")));
  }

  // The window's run writes what the command line writes for the same settings, and reports in the
  // progress window.
  void combineMatchesCommandLine() {
    const QString a = openApple();
    showWizard();
    const QString c = openCherry();
    find<QPushButton>("cxbtnSelAll")->click();
    next();
    find<QRadioButton>("cxrbHostguest")->click();
    clickCheck(find<QListWidget>("cxclbHost"), 1);
    find<QGroupBox>("dxgrpHead")->setChecked(true);
    find<QComboBox>("cxcbxHeadFontcolor")->setCurrentText(QStringLiteral("Maroon"));
    find<QGroupBox>("dxgrpSubHead")->setChecked(true);
    find<QComboBox>("cxcbxSpaceBetween")->setCurrentText(QStringLiteral("2"));
    find<QGroupBox>("dxgrpJumperAHead")->setChecked(true);

    const QString output = m_dir.filePath(QStringLiteral("combined.txt"));
    QSignalSpy finished(wizard(), &TfrmUnite::combineFinished);
    combineInto(output);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().value<Job::Outcome>(), Job::Outcome::Done);
    QVERIFY(!wizard()->isVisible());
    auto *progress = m_window->exports().progressWindow();
    QTRY_COMPARE(progress->button()->text(), QStringLiteral("Finished"));
    QVERIFY(progress->mmInfo()->toPlainText().contains(QStringLiteral("Headwords after united: ")));

    const QString expected = m_dir.filePath(QStringLiteral("cli.txt"));
    QProcess cli;
    cli.start(QStringLiteral(LEXISCRIBE_CLI_BINARY),
              {QStringLiteral("combine"), QStringLiteral("-o"), expected, a, c, QStringLiteral("--host"), c,
               QStringLiteral("--big-headword"), QStringLiteral("--head-color"), QStringLiteral("Maroon"),
               QStringLiteral("--subtitles"), QStringLiteral("--space-between"), QStringLiteral("2"),
               QStringLiteral("--jumpers")});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    const QByteArray written = shell_test::readAll(output);
    QVERIFY(written.contains("color=Maroon>apple</font>"));
    QCOMPARE(written, shell_test::readAll(expected));
  }

  // A run that fails (an input gone after the first page) says why, keeps the previous output, and
  // the wizard comes back with its settings (it used to close with them lost); the bar does not
  // claim 100 %.
  void failedRunKeepsPreviousOutput() {
    const QString input = openCherry();
    showWizard();
    find<QGroupBox>("dxgrpHead")->setChecked(true);
    find<QComboBox>("cxcbxHeadFontcolor")->setCurrentText(QStringLiteral("Maroon"));
    const QString output = m_dir.filePath(QStringLiteral("kept.txt"));
    shell_test::writeFile(output, "previous\r\n");
    nextTo(TfrmUnite::Other);
    QVERIFY(QFile::remove(input));
    QSignalSpy finished(wizard(), &TfrmUnite::combineFinished);
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(
        2,
        [output](QWidget *dialog, int n) {
          if (n == 0) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            files->selectFile(output);
            static_cast<QDialog *>(files)->done(QDialog::Accepted);
          } else {
            static_cast<QDialog *>(dialog)->accept();
          }
        },
        seen);
    next();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().value<Job::Outcome>(), Job::Outcome::Failed);
    QCOMPARE(seen->size(), 2);
    QCOMPARE(seen->at(1).objectName, QStringLiteral("ErrorMessage"));
    QVERIFY2(seen->at(1).text.contains(QStringLiteral("cherry.txt")), qPrintable(seen->at(1).text));
    QVERIFY(seen->at(1).text.contains(QStringLiteral("previous output file was kept")));
    QCOMPARE(shell_test::readAll(output), QByteArray("previous\r\n"));
    QVERIFY(wizard()->isVisible());
    QCOMPARE(wizard()->currentPage(), int(TfrmUnite::Other));
    QVERIFY(find<QGroupBox>("dxgrpHead")->isChecked());
    QCOMPARE(wizard()->settings().HeadColor, std::string("Maroon"));
    QVERIFY(m_window->exports().progressWindow()->pg()->value() < 100);
  }

  // "&Cancel" in the progress window stops the run; the previous output stays and the user is told.
  void cancelKeepsPreviousOutput() {
    openApple();
    showWizard();
    const QString output = m_dir.filePath(QStringLiteral("kept.txt"));
    shell_test::writeFile(output, "previous\r\n");
    auto *progress = m_window->exports().progressWindow();
    // The run waits at its first progress point until the test has pressed "&Cancel".
    auto pressed = std::make_shared<std::atomic<bool>>(false);
    progress->job().setWorkerProgressHook([pressed](int) {
      while (!*pressed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const auto letGo = qScopeGuard([&] {
      *pressed = true;
      QTRY_VERIFY(!progress->job().isRunning());
      progress->job().setWorkerProgressHook({});
    });
    QSignalSpy finished(wizard(), &TfrmUnite::combineFinished);
    combineInto(output);
    QTRY_VERIFY(progress->isVisible());
    QCOMPARE(progress->button()->text(), QStringLiteral("&Cancel"));
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    shell_test::answerDialogs(1, [](QWidget *dialog, int) { static_cast<QDialog *>(dialog)->accept(); }, seen);
    progress->button()->click();
    *pressed = true;
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().value<Job::Outcome>(), Job::Outcome::Cancelled);
    QTRY_COMPARE(seen->size(), 1);
    QVERIFY(seen->at(0).text.contains(QStringLiteral("cancelled")));
    QCOMPARE(shell_test::readAll(output), QByteArray("previous\r\n"));
  }

  // A dictionary locked to its owner is combined with the registration its tab was opened with: the
  // engine's own reader of the file needs it too.
  void lockedInputUsesTabRegistration() {
    const QString sample = qEnvironmentVariable("LEXISCRIBE_TESTDATA", QStringLiteral(LEXISCRIBE_TESTDATA)) +
                           QStringLiteral("/real/wm_v2.0_enc1_hdrkey.mdx");
    if (!QFileInfo::exists(sample)) QSKIP("the real sample dictionaries are absent");
    const QString path = m_dir.filePath(QStringLiteral("locked.mdx"));
    QVERIFY(QFile::copy(sample, path));
    m_window->dictionaries().setRegistrationStore(std::make_shared<lexiscribe::app::MemoryRegistrationStore>());
    shell_test::answerDialogs(1, [](QWidget *dialog, int) {
      dialog->findChild<QLineEdit *>(QStringLiteral("edUserId"))->setText(QStringLiteral("example@example.com"));
      dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    m_window->dictionaries().OpenDictionaryTab(path);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->dictionaries().currentDict()->isReady(), 20000);
    showWizard();
    const QString output = m_dir.filePath(QStringLiteral("locked.txt"));
    QSignalSpy finished(wizard(), &TfrmUnite::combineFinished);
    combineInto(output);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().value<Job::Outcome>(), Job::Outcome::Done);
    QVERIFY(shell_test::readAll(output).contains("Letter <b>beta</b>"));
  }

  // Each sample's pictures and style sheet come from its own dictionary, as its own tab shows them,
  // whichever dictionary is last. A long notice (many missing pictures) never widens the wizard.
  // Caught: the previews looked beside the last dictionary only, and a notice grew the wizard past
  // the screen with Back and Next out of reach.
  void previewsServeEachDictionarysResources() {
    const QString first = m_dir.filePath(QStringLiteral("first"));
    const QString second = m_dir.filePath(QStringLiteral("second"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    const QString logo = QStringLiteral(LEXISCRIBE_FIXTURES "/sample-res/img/logo.png");
    QVERIFY(QFile::copy(logo, first + QStringLiteral("/one.png")));
    QVERIFY(QFile::copy(logo, second + QStringLiteral("/two.png")));
    shell_test::writeFile(first + QStringLiteral("/one.css"), ".one { color: rgb(1, 2, 3); }");
    dict_test::makeMdict(first + QStringLiteral("/one.mdx"),
                         {{"apple", "<link rel=\"stylesheet\" href=\"one.css\"><p class=\"one\" id=\"styled\">first</p><img id=\"one\" src=\"one.png\">"}});
    dict_test::makeMdict(second + QStringLiteral("/two.mdx"), {{"apple", "<p>second</p><img id=\"two\" src=\"two.png\">"}});
    for (const QString &file : {first + QStringLiteral("/one.mdx"), second + QStringLiteral("/two.mdx")}) {
      m_window->dictionaries().OpenDictionaryTab(file);
      QVERIFY(dict_test::waitOpened(m_window->dictionaries().currentDict()));
    }
    showWizard();
    auto *files = find<QListWidget>("cxclbFileNames");
    clickCheck(files, 0);
    clickCheck(files, 1);
    lexiscribe::app::TEntryView *view = wizard()->wb();
    QVERIFY(previewShows(view, QStringLiteral("second")));
    QVERIFY(entry_test::waitUntilSettled(view->webView()));
    for (const char *id : {"one", "two"})
      QTRY_VERIFY2_WITH_TIMEOUT(
          entry_test::runScript(view->webView(), QStringLiteral("document.getElementById('%1').naturalWidth").arg(QLatin1String(id))).toInt() > 0,
          id, 20000);
    QCOMPARE(entry_test::runScript(view->webView(), QStringLiteral("getComputedStyle(document.getElementById('styled')).color")).toString(),
             QStringLiteral("rgb(1, 2, 3)"));
    QVERIFY2(view->message().isEmpty(), qPrintable(view->message()));
    shot(QStringLiteral("screenshot-combine-previews-resources.png"));

    // Many pictures that are nowhere: the notice says so within the wizard's width.
    wizard()->resize(900, wizard()->height());
    QTRY_COMPARE(wizard()->width(), 900);
    QString many = QStringLiteral("<p>many</p>");
    for (int i = 0; i < 60; ++i) many += QStringLiteral("<img src=\"a-long-folder/a-long-picture-name-%1.png\">").arg(i);
    view->showHtml(many.toUtf8(), QStringLiteral("UTF-8"));
    QTRY_VERIFY_WITH_TIMEOUT(view->message().contains(QStringLiteral("a-long-picture-name-59.png")), 20000);
    QApplication::processEvents();
    QCOMPARE(wizard()->width(), 900);
    QVERIFY(wizard()->minimumSizeHint().width() <= 900);
    QVERIFY(find<QPushButton>("cxbtnNext")->geometry().right() <= wizard()->width());
    shot(QStringLiteral("screenshot-combine-long-notice.png"));
  }
};

DICT_TEST_MAIN(CombineWizardTest)
#include "combine_wizard_test.moc"
