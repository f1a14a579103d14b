// The entry page of a dictionary tab as a person meets it: style sheets, pictures and fonts that sit
// beside the dictionary, the .mdd opened with the dictionary (not when a page first asks), pages that
// reach nothing on the network, links and sounds that say why they do nothing, and keyboard zoom.

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "browser/dict.h"
#include "browser/entry_sound.h"
#include "browser/entry_view.h"
#include "browser/headword_list.h"
#include "browser/page_zoom.h"
#include "browser_entry_test_support.h"
#include "common/files.h"
#include "pages/page_resources.h"
#include "readers/custom_mdict.h"
#include "readers/mdict_pack.h"

using lexiscribe::app::TDict;
using lexiscribe::app::TEntryView;
namespace fs = std::filesystem;

namespace {

// Catches what a view hands to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl &url) { urls.append(url); }
};

}  // namespace

class EntryPageTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_folder;
  QTemporaryDir m_state;
  fs::path m_withPictures;  // an .mdx whose .mdd holds only pictures; its style sheet lies beside it
  fs::path m_withoutMdd;    // an .mdx with no .mdd at all; everything lies beside it

  fs::path folder() const { return fs::path(m_folder.path().toStdString()); }

  static void writeSource(const fs::path &file, const std::string &text) {
    lexiscribe::WriteBufferToFile(text, file);
  }

  // A dictionary tab's view, shown and opened.
  static std::unique_ptr<TDict> openTab(const fs::path &file) {
    auto dict = std::make_unique<TDict>();
    dict->resize(900, 600);
    dict->show();
    if (!QTest::qWaitForWindowExposed(dict.get())) return nullptr;
    QSignalSpy opened(dict.get(), &TDict::opened);
    dict->OpenDictionary(QString::fromStdString(file.string()));
    if (!opened.wait(30000) || !opened.first().first().toBool()) return nullptr;
    return dict;
  }

  // Clicks the list's row of this headword (unless it is the row already shown) and waits until the
  // page shows text of it.
  static bool clickRow(TDict &dict, const QString &headword, const QString &shows) {
    QAbstractItemModel *model = dict.VTree()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      if (index.data().toString() != headword) continue;
      if (dict.VTree()->currentIndex() != index) {
        dict.VTree()->scrollTo(index);
        QTest::mouseClick(dict.VTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dict.VTree()->visualRect(index).center());
      }
      return entry_test::waitForText(dict.entryView()->webView(), shows);
    }
    return false;
  }

  // Waits until the picture with this id has loaded or failed; true when it shows.
  static bool waitForImage(TEntryView &view, const QString &id) {
    const QString script = QStringLiteral("(function(){var e=document.getElementById('%1');"
                                          "return e && e.complete ? e.naturalWidth : -1;})()")
                               .arg(id);
    int width = -1;
    return QTest::qWaitFor([&] { return (width = entry_test::runScript(view.webView(), script).toInt()) >= 0; }, 30000) &&
           width > 0;
  }

  static QString colourOf(TEntryView &view, const QString &id) {
    return entry_test::runScript(view.webView(), QStringLiteral("getComputedStyle(document.getElementById('%1')).color").arg(id))
        .toString();
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_folder.isValid() && m_state.isValid());
    // The session state file of these tests.
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    const fs::path logo = fs::path(LEXISCRIBE_FIXTURES) / "sample-res" / "img" / "logo.png";
    const std::string entries =
        "styled\r\n<link rel=\"stylesheet\" href=\"style.css\"><p class=\"hw\" id=\"hw\">styled</p>"
        "<img id=\"beside\" src=\"img/Pic.png\"><img id=\"cased\" src=\"IMG/PIC.PNG\">"
        "<img id=\"packed\" src=\"packed.png\"><img id=\"rooted\" src=\"\\img\\Pic.png\">\r\n</>\r\n"
        "links\r\n<p><a id=\"source\" href=\"source://somewhere/x\">source</a> "
        "<a id=\"sound\" href=\"sound://packed.wav\">sound</a></p>\r\n</>\r\n";

    // An .mdd of pictures and sounds only; the style sheet and another picture beside the .mdx.
    const fs::path pictures = folder() / "pictures";
    fs::create_directories(pictures / "img");
    fs::create_directories(folder() / "packed");
    fs::copy_file(logo, folder() / "packed" / "packed.png");
    lexiscribe::WriteBufferToFile("RIFF not really a sound", folder() / "packed" / "packed.wav");
    writeSource(folder() / "words.txt", entries);
    m_withPictures = pictures / "words.mdx";
    lexiscribe::PackSourceText(folder() / "words.txt", m_withPictures, {});
    lexiscribe::MDictWriterOptions resources;
    resources.Kind = lexiscribe::MDictKind::Mdd;
    lexiscribe::PackResourceFolder(folder() / "packed", pictures / "words.mdd", resources);
    lexiscribe::WriteBufferToFile(".hw { color: rgb(26, 68, 128); }", pictures / "style.css");
    fs::copy_file(logo, pictures / "img" / "Pic.png");

    // No .mdd at all.
    const fs::path plain = folder() / "plain";
    fs::create_directories(plain / "img");
    m_withoutMdd = plain / "words.mdx";
    lexiscribe::PackSourceText(folder() / "words.txt", m_withoutMdd, {});
    lexiscribe::WriteBufferToFile(".hw { color: rgb(26, 68, 128); }", plain / "style.css");
    fs::copy_file(logo, plain / "img" / "Pic.png");
    fs::copy_file(logo, plain / "packed.png");
  }

  // Style sheets and pictures beside the .mdx are found by the names the page gives them, after the
  // .mdd (which has only the pictures it has) and without one.
  void filesBesideTheDictionaryStyleThePage_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow(".mdd of pictures only") << QString::fromStdString(m_withPictures.string());
    QTest::newRow("no .mdd") << QString::fromStdString(m_withoutMdd.string());
  }

  void filesBesideTheDictionaryStyleThePage() {
    QFETCH(QString, file);
    auto dict = openTab(file.toStdString());
    QVERIFY(dict);
    QVERIFY(clickRow(*dict, QStringLiteral("styled"), QStringLiteral("styled")));
    TEntryView &view = *dict->entryView();
    QTRY_COMPARE_WITH_TIMEOUT(colourOf(view, QStringLiteral("hw")), QStringLiteral("rgb(26, 68, 128)"), 10000);
    for (const char *id : {"beside", "cased", "packed", "rooted"}) QVERIFY2(waitForImage(view, QLatin1String(id)), id);
    QVERIFY2(view.message().isEmpty(), qPrintable(view.message()));
  }

  // The tab's open job opens and indexes the .mdd: when the tab has opened, its pages' resources are
  // ready, and no page request opens anything on the window's thread.
  void theResourceFileOpensWithTheTab() {
    auto dict = openTab(m_withPictures);
    QVERIFY(dict);
    TEntryView &view = *dict->entryView();
    QVERIFY(view.resourcesReady());
    QVERIFY(view.resources());
    QVERIFY(view.resources()->Opened());
    QCOMPARE(view.resources()->ResourceFile(), m_withPictures.parent_path() / "words.mdd");
    std::string data;
    QVERIFY(view.resources()->FindInResourceFile("packed.png", data));
  }

  // A view given a dictionary alone opens its resources on a worker; its pages wait for them.
  void aViewOpensItsResourcesOffTheWindowThread() {
    TEntryView view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    std::shared_ptr<lexiscribe::TCustomMDict> reader = lexiscribe::CreateReader(m_withPictures);
    reader->Open(m_withPictures);
    view.setDictionary(reader);
    QVERIFY(view.resources());
    std::int64_t row = 0;
    while (row < reader->Count() && reader->HeadWords.GetKey(row) != "styled") ++row;
    view.showEntry(row);
    QTRY_VERIFY_WITH_TIMEOUT(view.resourcesReady(), 20000);
    QVERIFY(waitForImage(view, QStringLiteral("packed")));
  }

  // Nothing a page holds reaches the network: pictures, fetches, sockets, frames and a script's
  // navigation to a web address all stay unanswered by a server listening on this machine, and the
  // desktop is handed nothing.
  void pagesMakeNoNetworkRequests() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    auto dict = openTab(m_withPictures);
    QVERIFY(dict);
    TEntryView &view = *dict->entryView();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    const QString page = QStringLiteral(
        "<script>window.img='pending'; window.got='pending'; window.socket='pending';</script>"
        "<p>probe</p><img id='remote' src='%1/a.png' onerror='window.img=\"refused\"'>"
        "<link rel='stylesheet' href='%1/b.css'><iframe src='%1/c.html'></iframe>"
        "<script>fetch('%1/d').then(function(){window.got='answered'}, function(){window.got='refused'});"
        "try { var s = new WebSocket('ws://127.0.0.1:%2/e'); s.onerror = function(){window.socket='refused'}; }"
        "catch (e) { window.socket = 'refused'; }"
        "setTimeout(function(){ location.href = '%1/leak?secret';"
        " setTimeout(function(){ location.href = 'entry://after the leak'; }, 0); }, 0);</script>")
                             .arg(base)
                             .arg(server.serverPort());
    view.showHtml(page.toUtf8(), QStringLiteral("UTF-8"));
    QTRY_VERIFY_WITH_TIMEOUT(entry_test::bodyText(view.webView()).contains(QStringLiteral("probe")), 20000);
    for (const char *name : {"img", "got", "socket"})
      QTRY_COMPARE_WITH_TIMEOUT(entry_test::runScript(view.webView(), QStringLiteral("window.%1").arg(QLatin1String(name))).toString(),
                                QStringLiteral("refused"), 20000);
    // The navigation after the script's web one reaches the view: the web one has been decided.
    QTRY_VERIFY_WITH_TIMEOUT(view.message().contains(QStringLiteral("after the leak")), 30000);
    QVERIFY(!server.waitForNewConnection(0));
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(catcher.urls.isEmpty());
    QCOMPARE(view.webView()->url().scheme(), QStringLiteral("lexiscribe"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  }

  // A link of a scheme nothing opens says so above the page, and the page stays.
  void aLinkOfAnUnknownSchemeSaysSo() {
    auto dict = openTab(m_withPictures);
    QVERIFY(dict);
    QVERIFY(clickRow(*dict, QStringLiteral("links"), QStringLiteral("source")));
    TEntryView &view = *dict->entryView();
    QVERIFY(entry_test::clickElement(view.webView(), QStringLiteral("source")));
    QTRY_VERIFY_WITH_TIMEOUT(view.message().contains(QStringLiteral("source:")), 10000);
    QVERIFY2(view.message().contains(QStringLiteral("source://somewhere/x")), qPrintable(view.message()));
    QCOMPARE(view.currentHeadword(), QStringLiteral("links"));
  }

  // A sound on a computer without an audio output says so above the page.
  void aSoundWithoutAudioOutputSaysSo() {
    auto dict = openTab(m_withPictures);
    QVERIFY(dict);
    QVERIFY(clickRow(*dict, QStringLiteral("links"), QStringLiteral("source")));
    TEntryView &view = *dict->entryView();
    view.sound()->setOutputProbe([] { return false; });
    QVERIFY(entry_test::clickElement(view.webView(), QStringLiteral("sound")));
    QTRY_VERIFY_WITH_TIMEOUT(view.message().contains(QStringLiteral("no audio output")), 10000);
    QVERIFY2(view.message().contains(QStringLiteral("packed.wav")), qPrintable(view.message()));
  }

  // The setup installs a CJK font: CJK entries and the Simplified Chinese interface show their
  // characters, not empty boxes.
  void aCjkFontIsInstalled() {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QVERIFY2(!families.isEmpty(), "no font for Simplified Chinese (scripts/setup.sh installs one)");
    QVERIFY(QFontMetrics(QFont(families.first())).inFontUcs4(0x4E00));  // 一
  }

  // Ctrl++, Ctrl+- and Ctrl+0 zoom the page from the list as from the page, Ctrl+wheel too; the zoom
  // is remembered for the program: the next tab, and the next start, show pages at it.
  void keyboardZoomIsRemembered() {
    QFile::remove(lexiscribe::app::pageZoomStateFile());
    auto dict = openTab(m_withPictures);
    QVERIFY(dict);
    QVERIFY(clickRow(*dict, QStringLiteral("styled"), QStringLiteral("styled")));
    TEntryView &view = *dict->entryView();
    QCOMPARE(view.zoom(), 1.0);
    dict->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dict.get()));
    dict->VTree()->setFocus();
    QTest::keyClick(dict->VTree(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(view.zoom(), 1.1);
    QTest::keyClick(dict->VTree(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(dict->VTree(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(view.zoom(), 0.9);
    QTest::keyClick(dict->VTree(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(view.zoom(), 1.0);
    QTest::keyClick(dict->edEntry(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(view.zoom(), 1.1);
    // Ctrl+wheel over the page goes by the same steps.
    QTRY_VERIFY_WITH_TIMEOUT(view.webView()->focusProxy(), 10000);
    QWidget *surface = view.webView()->focusProxy();
    const QPointF at(surface->width() / 2.0, surface->height() / 2.0);
    QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    QCOMPARE(view.zoom(), 1.25);
    {
      QSettings state(lexiscribe::app::pageZoomStateFile(), QSettings::IniFormat);
      QCOMPARE(state.value(QStringLiteral("EntryPage/Zoom")).toDouble(), 1.25);
    }
    // Another tab, as after the next start.
    auto other = openTab(m_withoutMdd);
    QVERIFY(other);
    QVERIFY(clickRow(*other, QStringLiteral("styled"), QStringLiteral("styled")));
    QCOMPARE(other->entryView()->zoom(), 1.25);
    QTRY_COMPARE_WITH_TIMEOUT(entry_test::runScript(other->entryView()->webView(), QStringLiteral("window.devicePixelRatio")).toDouble(),
                              1.25, 10000);
    other->entryView()->zoomReset();
    QVERIFY(!QSettings(lexiscribe::app::pageZoomStateFile(), QSettings::IniFormat).contains(QStringLiteral("EntryPage/Zoom")));
  }

  // A page's script cannot open the browser: a script's navigation, a timer doing it again and
  // again, a synthetic a.click() and a dispatched click event hand nothing to the desktop, and the
  // refusal is noted once above the page. A real click on a web link opens it.
  // Caught: seven requests left through the desktop's browser without a click.
  void onlyAUsersClickOpensTheBrowser() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto dict = openTab(m_withPictures);
    QVERIFY(dict);
    TEntryView &view = *dict->entryView();
    QSignalSpy messages(&view, &TEntryView::messageChanged);
    const QString page = QStringLiteral(
        "<p><a id='web' href='http://example.invalid/clicked'>web</a> <a id='bait' href='https://example.invalid/bait'>bait</a></p>"
        "<p id='done'>probe</p><script>"
        "location.href = 'http://example.invalid/script';"
        "var n = 0; var timer = setInterval(function () { location.href = 'http://example.invalid/timer' + n;"
        " if (++n === 5) { clearInterval(timer); window.timerDone = true; } }, 60);"
        "document.getElementById('bait').click();"
        "document.getElementById('bait').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, button: 0}));"
        "window.open('http://example.invalid/popup');"
        "</script>");
    view.showHtml(page.toUtf8(), QStringLiteral("UTF-8"));
    QVERIFY(entry_test::waitForText(view.webView(), QStringLiteral("probe")));
    QTRY_VERIFY_WITH_TIMEOUT(entry_test::runScript(view.webView(), QStringLiteral("window.timerDone === true")).toBool(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(view.message().contains(QStringLiteral("only a link you click")), 10000);
    QVERIFY(catcher.urls.isEmpty());
    int notes = 0;
    for (const QList<QVariant> &message : messages) notes += message.first().toString().contains(QStringLiteral("only a link you click"));
    QCOMPARE(notes, 1);
    QCOMPARE(view.currentHeadword(), QString());

    QVERIFY(entry_test::waitForFrames(view.webView()));
    QVERIFY(entry_test::clickElement(view.webView(), QStringLiteral("web")));
    QTRY_COMPARE_WITH_TIMEOUT(catcher.urls.size(), 1, 10000);
    QCOMPARE(catcher.urls.first(), QUrl(QStringLiteral("http://example.invalid/clicked")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // Where no program opens web links, the click says so.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
      QVERIFY(entry_test::clickElement(view.webView(), QStringLiteral("web")));
      QTRY_VERIFY_WITH_TIMEOUT(view.message().contains(QStringLiteral("No web browser")), 10000);
      QVERIFY(view.message().contains(QStringLiteral("http://example.invalid/clicked")));
    }
  }

  // A long notice above the page wraps and is cut, its whole text in the tooltip; it never makes
  // the view (or the window holding it) wider than it is.
  // Caught: a list of missing files widened the wizard past the screen and squeezed the list.
  void aLongNoticeNeverWidensTheWindow() {
    auto dict = openTab(m_withPictures);
    QVERIFY(dict);
    TEntryView &view = *dict->entryView();
    const int width = dict->width();
    QString page = QStringLiteral("<p id='done'>many</p>");
    for (int i = 0; i < 60; ++i)
      page += QStringLiteral("<img src='a-rather-long-folder-name/and-a-long-picture-name-%1.png'>").arg(i);
    view.showHtml(page.toUtf8(), QStringLiteral("UTF-8"));
    QVERIFY(entry_test::waitForText(view.webView(), QStringLiteral("many")));
    QTRY_VERIFY_WITH_TIMEOUT(view.message().contains(QStringLiteral("and-a-long-picture-name-59.png")), 20000);
    QApplication::processEvents();
    auto *banner = view.findChild<QLabel *>(QStringLiteral("entryMessage"));
    QVERIFY(banner);
    QCOMPARE(banner->toolTip(), view.message());
    QVERIFY(banner->text().endsWith(QChar(0x2026)));
    QVERIFY(banner->text().count(QLatin1Char('\n')) <= 2);
    QVERIFY(banner->sizeHint().width() <= 1);
    QVERIFY(view.minimumSizeHint().width() < 300);
    QCOMPARE(dict->width(), width);
    QVERIFY(banner->width() <= view.width());
    // Wider, then narrower again: the text follows.
    dict->resize(width + 300, dict->height());
    QTRY_COMPARE(dict->width(), width + 300);
    dict->resize(width, dict->height());
    QTRY_COMPARE(dict->width(), width);
    QVERIFY(banner->width() <= view.width());
    if (const QString dir = qEnvironmentVariable("LEXISCRIBE_SHOTS"); !dir.isEmpty()) {
      QVERIFY(entry_test::waitForFrames(view.webView()));
      dict->grab().save(QDir(dir).filePath(QStringLiteral("long-notice.png")));
    }
  }

  // The page's context menu offers what works here (no "Save page" or "View page source", which do
  // nothing in this program): the entry saved as HTML, its text copied, printed. Ctrl+A selects the
  // page's text; fetch() reads the dictionary's own files as XMLHttpRequest does.
  void thePagesMenuSelectAllAndFetchWork() {
    auto dict = openTab(m_withPictures);
    QVERIFY(dict);
    QVERIFY(clickRow(*dict, QStringLiteral("styled"), QStringLiteral("styled")));
    TEntryView &view = *dict->entryView();
    QVERIFY(entry_test::waitForFrames(view.webView()));

    // A right click on the entry's headword.
    const QVariantList box = entry_test::runScript(view.webView(), QStringLiteral(
        "(function(){var r=document.getElementById('hw').getBoundingClientRect(); return [r.left + 4, r.top + r.height/2];})()")).toList();
    QCOMPARE(box.size(), 2);
    const QPoint at(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
    QTest::mouseMove(view.webView()->focusProxy(), at);
    QTest::mouseClick(view.webView()->focusProxy(), Qt::RightButton, Qt::NoModifier, at);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QStringList names;
    for (QAction *action : menu->actions()) names.append(action->objectName());
    for (const char *name : {"actSaveEntryHtml", "actCopyEntryText", "actPrintEntry"}) QVERIFY2(names.contains(QLatin1String(name)), name);
    for (QWebEnginePage::WebAction gone : {QWebEnginePage::SavePage, QWebEnginePage::ViewSource})
      QVERIFY(!menu->actions().contains(view.webView()->page()->action(gone)));
    menu->close();

    const auto action = [&view](const char *name) {
      for (QAction *a : view.pageActions())
        if (a->objectName() == QLatin1String(name)) return a;
      return static_cast<QAction *>(nullptr);
    };
    QApplication::clipboard()->clear();
    action("actCopyEntryText")->trigger();
    QTRY_VERIFY(QApplication::clipboard()->text().contains(QStringLiteral("styled")));

    const QString saved = m_folder.filePath(QStringLiteral("saved entry.html"));
    QTimer::singleShot(0, [saved] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *files = qobject_cast<QFileDialog *>(w); files && files->isVisible()) {
          files->selectFile(saved);
          static_cast<QDialog *>(files)->accept();
        }
    });
    action("actSaveEntryHtml")->trigger();
    QTRY_VERIFY(QFile::exists(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<p class=\"hw\" id=\"hw\">styled</p>"));

    auto printer = std::make_shared<QPrinter>();
    const QString pdf = m_folder.filePath(QStringLiteral("entry.pdf"));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    QSignalSpy printed(&view, &TEntryView::printed);
    view.printTo(printer);
    QVERIFY(printed.wait(30000));
    QVERIFY(printed.first().first().toBool());
    QVERIFY(QFileInfo(pdf).size() > 0);

    // Ctrl+A in the page selects its text, though the window has a Select All of its own (the
    // editor's, as the main window has).
    auto *windowSelectAll = new QAction(dict.get());
    windowSelectAll->setShortcut(QKeySequence::SelectAll);
    dict->addAction(windowSelectAll);
    QSignalSpy windowSelected(windowSelectAll, &QAction::triggered);
    QVERIFY(entry_test::clickElement(view.webView(), QStringLiteral("hw")));
    QWidget *surface = view.webView()->focusProxy();
    QVERIFY(surface);
    dict->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dict.get()));
    surface->setFocus();
    QTRY_VERIFY(surface->hasFocus());
    QTest::keyClick(surface, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(entry_test::runScript(view.webView(), QStringLiteral("window.getSelection().toString()")).toString()
                                 .contains(QStringLiteral("styled")), 10000);
    QCOMPARE(windowSelected.count(), 0);

    // fetch() of a file beside the dictionary and of one in the .mdd, as XMLHttpRequest reads them.
    entry_test::runScript(view.webView(), QStringLiteral(
        "window.fetched = 'pending'; fetch('style.css').then(function (r) { return r.text(); })"
        ".then(function (t) { return fetch('packed.png').then(function (r) { return r.arrayBuffer(); })"
        ".then(function (b) { window.fetched = t + '|' + b.byteLength; }); }, function (e) { window.fetched = 'failed ' + e; });"));
    QTRY_VERIFY_WITH_TIMEOUT(entry_test::runScript(view.webView(), QStringLiteral("window.fetched")).toString() != QStringLiteral("pending"), 20000);
    const QString fetched = entry_test::runScript(view.webView(), QStringLiteral("window.fetched")).toString();
    QVERIFY2(fetched.startsWith(QStringLiteral(".hw { color")), qPrintable(fetched));
    QVERIFY2(!fetched.endsWith(QStringLiteral("|0")), qPrintable(fetched));
  }
};

ENTRY_TEST_MAIN(EntryPageTest)
#include "browser_entry_page_test.moc"
