// The entry page of a dictionary view: entries written through the page file, their pictures and
// style sheets served from the .mdd, links and redirects followed with back and forward, sounds,
// and pages kept away from local files.

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "browser/entry_sound.h"
#include "browser/entry_view.h"
#include "browser_entry_test_support.h"
#include "common/files.h"
#include "pages/entry_page.h"
#include "pages/page_resources.h"
#include "readers/custom_mdict.h"
#include "readers/mdict_pack.h"

using lexiscribe::app::TEntryView;
namespace fs = std::filesystem;

namespace {


// Gives the test a reader of its own, apart from the one each view is handed, so rows and stored
// entry text can be looked up while a view works on the same file. The result of Open is not
// checked.
std::shared_ptr<lexiscribe::TCustomMDict> openReader(const fs::path &file) {
  std::shared_ptr<lexiscribe::TCustomMDict> reader = lexiscribe::CreateReader(file);
  reader->Open(file);
  return reader;
}

// Scans every row in order and returns the first whose stored key equals key byte for byte, or -1
// when none does. When a key is stored more than once, only its first row is found.
std::int64_t rowOf(lexiscribe::TCustomMDict &reader, std::string_view key) {
  for (std::int64_t row = 0; row < reader.Count(); ++row)
    if (reader.HeadWords.GetKey(row) == key) return row;
  return -1;
}

// Catches what the view hands to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Every URL handed over, in the order it arrived; webLinksOpenOnTheDesktop expects exactly one.
  QList<QUrl> urls;
 public slots:
  // QDesktopServices calls the handler by the method name given to setUrlHandler ("open"), so this
  // has to stay a slot with that name and a const QUrl& parameter.
  void open(const QUrl &url) { urls.append(url); }
};

}  // namespace

// Each test builds its own views and readers. The dictionary files are packed once by initTestCase
// into m_folder and shared by every test, so a test must not change them.
class EntryViewTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_folder;
  // Set only by initTestCase. links.mdd is written beside links.mdx under the same stem and is
  // reached only through that name, so it needs no member.
  fs::path m_sampleMdx, m_linksMdx, m_sampleMdd;

  fs::path folder() const { return fs::path(m_folder.path().toStdString()); }

  // A shown view with the dictionary and its first load waited for.
  std::unique_ptr<TEntryView> makeView(const fs::path &dictionary) {
    // The view is shown and exposed before it gets a dictionary, so the web view has a window when
    // the first page loads.
    auto view = std::make_unique<TEntryView>();
    view->resize(800, 600);
    view->show();
    // A null return lets every caller fail through QVERIFY(view) instead of dereferencing a view
    // that never appeared.
    if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
    // The view is given a reader separate from any the test opens, so the test's lookups never
    // move the view's reader.
    view->setDictionary(openReader(dictionary));
    return view;
  }

  static bool showAndWait(TEntryView &view, std::int64_t row) {
    // The spy exists before showEntry, so a loadFinished emitted while the call is still running
    // is counted. last().at(0) is the ok flag of the newest emission: a page that loaded with an
    // error gives false.
    QSignalSpy finished(&view, &TEntryView::loadFinished);
    view.showEntry(row);
    return finished.wait(30000) && finished.last().at(0).toBool();
  }

  // Gives up after the 30 seconds of entry_test::waitForText.
  static bool waitForText(TEntryView &view, const QString &text) { return entry_test::waitForText(view.webView(), text); }

  // Waits until the picture with this id has loaded or failed; true when it shows.
  static bool waitForImage(TEntryView &view, const QString &id) {
    // Returns -1 while the element is absent or still loading. Once the picture is complete it
    // returns naturalWidth: 0 for a picture that failed, its pixel width for one that loaded.
    const QString script = QStringLiteral("(function(){var e=document.getElementById('%1');"
                                          "return e && e.complete ? e.naturalWidth : -1;})()")
                               .arg(id);
    int width = -1;
    // width keeps the last value polled. The wait ends at the first value of 0 or more, and width
    // > 0 then tells loaded from failed. For example, a picture whose request failed gives 0, so
    // the result is false at once. An id the page lacks gives -1 until the 30 seconds run out,
    // also false.
    return QTest::qWaitFor([&] { return (width = entry_test::runScript(view.webView(), script).toInt()) >= 0; }, 30000) &&
           width > 0;
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_folder.isValid());
    // LEXISCRIBE_FIXTURES is a path fixed when the tests are built.
    const fs::path fixtures = LEXISCRIBE_FIXTURES;
    m_sampleMdx = folder() / "sample.mdx";
    m_sampleMdd = folder() / "sample.mdd";
    lexiscribe::PackSourceText(fixtures / "sample.txt", m_sampleMdx, {});
    lexiscribe::MDictWriterOptions resources;
    // The same options object, with Kind set to Mdd, is reused for links.mdd below.
    resources.Kind = lexiscribe::MDictKind::Mdd;
    lexiscribe::PackResourceFolder(fixtures / "sample-res", m_sampleMdd, resources);
    // A second dictionary with the same resources and a sound.
    const fs::path resourceFolder = folder() / "links-res";
    fs::create_directories(resourceFolder / "img");
    fs::copy_file(fixtures / "sample-res" / "img" / "logo.png", resourceFolder / "img" / "logo.png");
    fs::copy_file(fixtures / "sample-res" / "sample.css", resourceFolder / "sample.css");
    // The file starts like an MP3 but holds only text; soundsArePlayedFromTheResourceFile depends
    // on the player rejecting it.
    lexiscribe::WriteBufferToFile("ID3 not really a sound", resourceFolder / "hello.mp3");
    // Entries that exercise the page: the ways pages name resources, links of every kind, redirects.
    const fs::path source = fixtures / "entry-links.txt";
    m_linksMdx = folder() / "links.mdx";
    lexiscribe::PackSourceText(source, m_linksMdx, {});
    // Writing links.mdd next to links.mdx with the same stem is what lets the links dictionary
    // find its pictures, style sheet and sound.
    lexiscribe::PackResourceFolder(resourceFolder, folder() / "links.mdd", resources);
  }

  void writesThePageFileAndShowsTheEntry() {
    auto view = makeView(m_sampleMdx);
    QVERIFY(view);
    auto reader = openReader(m_sampleMdx);
    const std::int64_t row = rowOf(*reader, "orchard");
    QVERIFY(showAndWait(*view, row));
    QVERIFY(entry_test::bodyText(view->webView()).contains(QStringLiteral("A piece of land where fruit trees")));
    // The page file holds the page as built from the entry, in the page folder under tag 2.
    std::string text;
    reader->GetEntryByIndex(row, text);
    // Comparing whole bytes ties this test to BuildEntryPage: the view must write exactly what
    // BuildEntryPage produces from the stored text with "UTF-8".
    const fs::path file = lexiscribe::PageDir() / "2_broweritem.html";
    QCOMPARE(lexiscribe::ReadFileBytes(file), lexiscribe::BuildEntryPage(text, "UTF-8"));
    QCOMPARE(view->currentHeadword(), QStringLiteral("orchard"));
    QVERIFY(view->message().isEmpty());
  }

  void twoViewsEachShowTheirOwnEntry() {
    auto first = makeView(m_sampleMdx);
    auto second = makeView(m_sampleMdx);
    QVERIFY(first && second);
    auto reader = openReader(m_sampleMdx);
    QSignalSpy firstDone(first.get(), &TEntryView::loadFinished);
    QSignalSpy secondDone(second.get(), &TEntryView::loadFinished);
    // Both write the one page file of tag 2 before either has loaded.
    first->showEntry(rowOf(*reader, "zebra"));
    second->showEntry(rowOf(*reader, "river"));
    // The size check accepts a first emission that came before the wait began, when wait would
    // time out.
    QVERIFY(firstDone.wait(20000) || firstDone.size() == 1);
    QTRY_COMPARE_WITH_TIMEOUT(secondDone.size(), 1, 20000);
    QVERIFY2(entry_test::bodyText(first->webView()).contains(QStringLiteral("An African wild animal")),
             qPrintable(entry_test::bodyText(first->webView())));
    QVERIFY2(entry_test::bodyText(second->webView()).contains(QStringLiteral("A natural wide flow")),
             qPrintable(entry_test::bodyText(second->webView())));
  }

  void picturesAndStyleSheetsComeFromTheResourceFile() {
    auto view = makeView(m_linksMdx);
    QVERIFY(view);
    auto reader = openReader(m_linksMdx);
    QVERIFY(showAndWait(*view, rowOf(*reader, "pictures")));
    // The ways pages name a resource: relative, from the root, with backslashes, in another case.
    for (const char *id : {"plain", "rooted", "backslash", "cased"}) QVERIFY2(waitForImage(*view, QLatin1String(id)), id);
    // The missing picture completes with naturalWidth 0 (or never appears), and waitForImage gives
    // false either way.
    QVERIFY(!waitForImage(*view, QStringLiteral("missing")));
    // sample.css colours headwords rgb(26, 68, 128).
    QTRY_COMPARE_WITH_TIMEOUT(
        entry_test::runScript(view->webView(), QStringLiteral("getComputedStyle(document.getElementById('hw')).color"))
            .toString(),
        QStringLiteral("rgb(26, 68, 128)"), 10000);
    // The notice names the path the page asked for, not the element id.
    QTRY_VERIFY_WITH_TIMEOUT(view->message().contains(QStringLiteral("img/none.png")), 10000);
  }

  void aPictureWithoutResourceFileIsReported() {
    // The sample's source text has no .mdd beside it.
    auto view = makeView(fs::path(LEXISCRIBE_FIXTURES) / "sample.txt");
    QVERIFY(view);
    auto reader = openReader(fs::path(LEXISCRIBE_FIXTURES) / "sample.txt");
    QVERIFY(showAndWait(*view, rowOf(*reader, "dictionary")));
    QTRY_VERIFY_WITH_TIMEOUT(view->message().contains(QStringLiteral("img/logo.png")), 10000);
    // The notice says both which picture failed and why: there is no .mdd beside the source text.
    QVERIFY(view->message().contains(QStringLiteral("no resource file")));
  }

  void linksAreFollowedByClicking_data() {
    QTest::addColumn<QString>("link");
    // An empty headword selects the else branch of linksAreFollowedByClicking, which checks the
    // message instead.
    QTest::addColumn<QString>("headword");  // empty: the view stays on "links"
    QTest::addColumn<QString>("message");   // part of the message shown, empty: none
    QTest::newRow("entry link with a blank") << "word" << "target word" << "";
    QTest::newRow("redirect") << "redirect" << "target word" << "";
    QTest::newRow("non-ASCII") << "accent" << QStringLiteral("Zürich") << "";
    QTest::newRow("number sign in the word") << "sharp" << "C#" << "";
    QTest::newRow("redirect loop") << "loop" << "" << "loop";
    QTest::newRow("missing entry") << "nowhere" << "" << QStringLiteral("No entry \u201cno such word\u201d");
    QTest::newRow("missing sound") << "nosound" << "" << "none.mp3";
  }

  void linksAreFollowedByClicking() {
    QFETCH(QString, link);
    QFETCH(QString, headword);
    QFETCH(QString, message);
    auto view = makeView(m_linksMdx);
    QVERIFY(view);
    auto reader = openReader(m_linksMdx);
    QVERIFY(showAndWait(*view, rowOf(*reader, "links")));
    // The spy is set before the click, so a headwordActivated emitted at once is still counted.
    QSignalSpy activated(view.get(), &TEntryView::headwordActivated);
    QVERIFY(entry_test::clickElement(view->webView(), link));
    if (!headword.isEmpty()) {
      QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 10000);
      QCOMPARE(activated.at(0).at(0).toString(), headword);
      // Picks the text expected on the target page: "C#" gives "A language.", "target word"
      // (through a link or a redirect) gives "The target.", and the remaining row, "Zürich", gives
      // "A city.".
      const QString text = headword == "C#" ? "A language." : headword == "target word" ? "The target." : "A city.";
      QTRY_VERIFY_WITH_TIMEOUT(entry_test::bodyText(view->webView()).contains(text), 20000);
      // Following a link must push the "links" page onto the history.
      QVERIFY(view->canGoBack());
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(view->message().contains(message), 10000);
      // Failed links leave the view on "links" and emit no headwordActivated.
      QCOMPARE(view->currentHeadword(), QStringLiteral("links"));
      QVERIFY(activated.isEmpty());
    }
  }

  void backAndForward() {
    auto view = makeView(m_linksMdx);
    QVERIFY(view);
    auto reader = openReader(m_linksMdx);
    QVERIFY(showAndWait(*view, rowOf(*reader, "links")));
    // The first entry a view shows has no step behind it.
    QVERIFY(!view->canGoBack());
    QVERIFY(entry_test::clickElement(view->webView(), QStringLiteral("word")));
    QTRY_COMPARE_WITH_TIMEOUT(view->currentHeadword(), QStringLiteral("target word"), 10000);
    auto *back = view->findChild<QToolButton *>(QStringLiteral("entryBack"));
    auto *forward = view->findChild<QToolButton *>(QStringLiteral("entryForward"));
    QVERIFY(back && forward && back->isEnabled() && !forward->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    // The headword changes as soon as back is clicked, but the page text arrives later; hence the
    // wait on "nowhere" just below.
    QCOMPARE(view->currentHeadword(), QStringLiteral("links"));
    QVERIFY2(waitForText(*view, QStringLiteral("nowhere")),
             qPrintable(view->webView()->url().toString() + QLatin1Char(' ') + entry_test::bodyText(view->webView())));
    QVERIFY(forward->isEnabled() && !back->isEnabled());
    // Alt+Right in the page goes forward again.
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    view->webView()->setFocus();
    QTest::keyClick(view->webView()->focusProxy(), Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(view->currentHeadword(), QStringLiteral("target word"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(entry_test::bodyText(view->webView()).contains(QStringLiteral("The target.")), 20000);
    // Showing a list row drops the steps ahead.
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(entry_test::bodyText(view->webView()).contains(QStringLiteral("nowhere")), 20000);
    QVERIFY(showAndWait(*view, rowOf(*reader, "C#")));
    QVERIFY(!view->canGoForward());
  }

  void aDisabledViewLooksNothingUp() {
    auto view = makeView(m_linksMdx);
    QVERIFY(view);
    auto reader = openReader(m_linksMdx);
    QVERIFY(showAndWait(*view, rowOf(*reader, "links")));
    view->setEnabled(false);
    // What a page script's navigation to an entry comes down to.
    view->followLink(QStringLiteral("entry://target word"));
    QCOMPARE(view->currentHeadword(), QStringLiteral("links"));
    view->setEnabled(true);
    view->followLink(QStringLiteral("entry://target word"));
    QCOMPARE(view->currentHeadword(), QStringLiteral("target word"));
  }

  void anchorLinksScrollThePage() {
    auto view = makeView(m_linksMdx);
    QVERIFY(view);
    auto reader = openReader(m_linksMdx);
    QVERIFY(showAndWait(*view, rowOf(*reader, "links")));
    QVERIFY(entry_test::clickElement(view->webView(), QStringLiteral("anchor")));
    // 1000 pixels is only reached if the anchor's target lies far down the "links" entry.
    QTRY_VERIFY_WITH_TIMEOUT(entry_test::runScript(view->webView(), QStringLiteral("window.scrollY")).toInt() > 1000, 10000);
    QCOMPARE(view->currentHeadword(), QStringLiteral("links"));
  }

  void aRedirectRowShowsItsTarget() {
    auto view = makeView(m_sampleMdx);
    QVERIFY(view);
    auto reader = openReader(m_sampleMdx);
    QSignalSpy activated(view.get(), &TEntryView::headwordActivated);
    // Showing a redirect row emits headwordActivated once, with the target's headword "café", not
    // the row's key "cafe".
    QVERIFY(showAndWait(*view, rowOf(*reader, "cafe")));
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("café"));
    QVERIFY(entry_test::bodyText(view->webView()).contains(QStringLiteral("A small restaurant")));
    // The list then selects the row of "café": the view stays where it is.
    QVERIFY(!view->canGoBack());
    // Showing the row of the headword already on the page adds no back step.
    view->showEntry(rowOf(*reader, "café"));
    QVERIFY(!view->canGoBack());
  }

  void soundsArePlayedFromTheResourceFile() {
    auto view = makeView(m_linksMdx);
    QVERIFY(view);
    auto reader = openReader(m_linksMdx);
    QVERIFY(showAndWait(*view, rowOf(*reader, "links")));
    // As on a computer with an audio output (the test machine may have none).
    view->sound()->setOutputProbe([] { return true; });
    QVERIFY(entry_test::clickElement(view->webView(), QStringLiteral("sound")));
    // The bytes are no real sound: the player gets them and says it cannot play them; the view
    // never claims the sound is missing.
    QTRY_VERIFY_WITH_TIMEOUT(view->sound()->player() != nullptr, 10000);
    QMediaPlayer *player = view->sound()->player();
    // The sound reaches the player as a local file with the .mp3 name, not as raw bytes.
    QVERIFY(player->source().toLocalFile().endsWith(QStringLiteral(".mp3")));
    // Once the player has given its verdict on the bytes, the view has said all it will.
    QTRY_VERIFY_WITH_TIMEOUT(player->error() != QMediaPlayer::NoError || player->mediaStatus() == QMediaPlayer::InvalidMedia,
                             30000);
    QVERIFY2(!view->message().contains(QStringLiteral("no such sound")), qPrintable(view->message()));
  }

  void webLinksOpenOnTheDesktop() {
    UrlCatcher catcher;
    // The handler is registered before the view exists, so the click's https URL reaches the
    // catcher instead of a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto view = makeView(m_linksMdx);
    QVERIFY(view);
    auto reader = openReader(m_linksMdx);
    QVERIFY(showAndWait(*view, rowOf(*reader, "links")));
    QVERIFY(entry_test::clickElement(view->webView(), QStringLiteral("web")));
    QTRY_COMPARE_WITH_TIMEOUT(catcher.urls.size(), 1, 10000);
    QCOMPARE(catcher.urls.at(0), QUrl(QStringLiteral("https://example.org/page")));
    // The view stays on its own lexiscribe page, so the web link was not loaded inside it.
    QVERIFY(view->webView()->url().scheme() == QStringLiteral("lexiscribe"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  }

  void pagesCannotReadLocalFiles() {
    // A file beside the page folder, and one inside it, as a page's script would try to reach them.
    lexiscribe::EnsureFolder(lexiscribe::PageDir());
    // One file sits in the page folder's parent, outside what pages may read; the other sits
    // inside the folder, where pages may read it.
    lexiscribe::WriteBufferToFile("secret", lexiscribe::PageDir().parent_path() / "secret.txt");
    lexiscribe::WriteBufferToFile("shared", lexiscribe::PageDir() / "shared.css");
    auto view = makeView(m_linksMdx);
    QVERIFY(view);
    view->showHtml("<p>probe</p>", QStringLiteral("UTF-8"));
    QTRY_VERIFY_WITH_TIMEOUT(entry_test::bodyText(view->webView()).contains(QStringLiteral("probe")), 20000);
    // Sets window.probe to "pending", then to the response text on status 200 and to "refused" on
    // any other status, on a network error, or when open or send throws. The loop below polls it.
    const auto fetchText = [&](const QString &url) {
      entry_test::runScript(view->webView(),
                            QStringLiteral("window.probe = 'pending'; var r = new XMLHttpRequest();"
                                           "r.onload = function() { window.probe = r.status == 200 ? r.responseText : 'refused'; };"
                                           "r.onerror = function() { window.probe = 'refused'; };"
                                           "try { r.open('GET', '%1'); r.send(); } catch (e) { window.probe = 'refused'; }")
                                .arg(url));
      QString result;
      const bool answered = QTest::qWaitFor(
          [&] {
            result = entry_test::runScript(view->webView(), QStringLiteral("window.probe")).toString();
            return result != QStringLiteral("pending");
          },
          30000);
      // "no answer" keeps a timeout distinct from a refusal in the comparison's output.
      return answered ? result : QStringLiteral("no answer");
    };
    const QString secret = QUrl::fromLocalFile(QString::fromStdString((lexiscribe::PageDir().parent_path() / "secret.txt").string())).toString();
    QCOMPARE(fetchText(secret), QStringLiteral("refused"));
    // The relative forms resolve against the page's own URL: a plain parent step, dots escaped as
    // %2E, and a backslash escaped as %5C. Each must be refused.
    QCOMPARE(fetchText(QStringLiteral("../secret.txt")), QStringLiteral("refused"));
    QCOMPARE(fetchText(QStringLiteral("%2E%2E/secret.txt")), QStringLiteral("refused"));
    QCOMPARE(fetchText(QStringLiteral("..%5Csecret.txt")), QStringLiteral("refused"));
    // The dictionary's own resources and the page folder's style sheets are there.
    QCOMPARE(fetchText(QStringLiteral("shared.css")), QStringLiteral("shared"));
    // sample.css is not in the page folder; it comes from links.mdd.
    QVERIFY(fetchText(QStringLiteral("sample.css")).contains(QStringLiteral(".hw")));
  }

  void pageFolderNamesStayInside_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::newRow("plain") << "/shared.css" << true;
    QTest::newRow("escaped") << "/shared%2Ecss" << true;
    QTest::newRow("parent") << "/../secret.txt" << false;
    QTest::newRow("escaped parent") << "/%2E%2E/secret.txt" << false;
    QTest::newRow("backslash parent") << "/..\\secret.txt" << false;
    QTest::newRow("escaped backslash parent") << "/..%5Csecret.txt" << false;
    // A doubled slash that turns the name into an absolute path must not be found, even when that
    // file exists.
    QTest::newRow("absolute inside") << "//etc/hostname" << false;
    // The folder itself is not a file, so it is not found.
    QTest::newRow("folder itself") << "/" << false;
  }

  void pageFolderNamesStayInside() {
    QFETCH(QString, path);
    QFETCH(bool, found);
    lexiscribe::EnsureFolder(lexiscribe::PageDir());
    lexiscribe::WriteBufferToFile("secret", lexiscribe::PageDir().parent_path() / "secret.txt");
    lexiscribe::WriteBufferToFile("shared", lexiscribe::PageDir() / "shared.css");
    // Calls FindFolderFile directly on the raw path, with no page involved. Every row rewrites
    // both files, so the result does not depend on earlier tests.
    QCOMPARE(lexiscribe::FindFolderFile(lexiscribe::PageDir(), path.toStdString()).has_value(), found);
  }

  void resourceRowsOfAnMdd() {
    auto view = makeView(m_sampleMdd);
    QVERIFY(view);
    auto reader = openReader(m_sampleMdd);
    // A style sheet is shown as text.
    QVERIFY(showAndWait(*view, rowOf(*reader, "sample.css")));
    QVERIFY(entry_test::bodyText(view->webView()).contains(QStringLiteral(".hw { font-weight: bold;")));
    // A text resource is written to the page folder as Dic.txt and shown as text.
    QVERIFY(fs::exists(lexiscribe::PageDir() / "Dic.txt"));
    // A picture as a page with the one image.
    QVERIFY(showAndWait(*view, rowOf(*reader, "img\\logo.png")));
    QVERIFY(fs::exists(lexiscribe::PageDir() / "Dic.png"));
    // The picture resource is written as Dic.png, and the page holds it as its first image; the
    // check waits for it to load at the expected width.
    QTRY_COMPARE_WITH_TIMEOUT(entry_test::runScript(view->webView(),
                                                    QStringLiteral("document.images.length && document.images[0].naturalWidth"))
                                  .toInt(),
                              16, 10000);
  }
};

// The main from browser_entry_test_support.h turns the sandbox off when running as root, shares GL
// contexts and registers the entry schemes, all before QApplication is constructed.
ENTRY_TEST_MAIN(EntryViewTest)
#include "browser_entry_view_test.moc"
