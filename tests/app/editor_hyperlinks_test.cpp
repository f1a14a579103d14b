// Hyperlink highlighting: what the rules match, which links may ever be opened, and Ctrl+click.
#include "editor_test_support.h"

#include "editor/gutter.h"
#include "editor/hyperlinks.h"

#include <QDesktopServices>

using namespace lexiscribe::app;
using namespace lexiscribe::app::test;

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  // Each URL the handler receives is appended in order, so a test can check both how many links
  // were opened and which ones; the tests clear it before each check.
  QList<QUrl> opened;
public slots:
  // The slot is registered with QDesktopServices by the name "open" in initTestCase, so renaming
  // it breaks the registration.
  void open(const QUrl &url) { opened.append(url); }
};

class EditorHyperlinksTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void rules_data();
  void rules();
  void onlyWebAndMailAreOpened_data();
  void onlyWebAndMailAreOpened();
  void ctrlClickOpensTheLink();
  void highlightingCanBeSwitchedOff();
  void ctrlClickOnAnEntryLinkGoesToItsEntry();

private:
  // One catcher is shared by every test function; it is registered once for the whole run, and
  // each test clears its list before it counts.
  UrlCatcher m_catcher;
};

void EditorHyperlinksTest::initTestCase() {
  // The file scheme is registered too, so a file URL that got through openLink would be recorded
  // here and fail the count check instead of going to the real desktop.
  for (const char *scheme : {"http", "https", "ftp", "mailto", "file"})
    QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
}

void EditorHyperlinksTest::cleanupTestCase() {
  // This removes the handlers, so later code in the process goes back to the desktop's own
  // handling.
  for (const char *scheme : {"http", "https", "ftp", "mailto", "file"})
    QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void EditorHyperlinksTest::rules_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("matched");
  QTest::addColumn<QString>("rule");
  QTest::addColumn<QString>("target");
  // An empty "matched" means no link may be found at all; "rule" and "target" are then not
  // checked.
  QTest::newRow("http with port, path, query, fragment")
      << "see http://ex-ample.org:8080/a/b.html?x=1&y=2#top now" << "http://ex-ample.org:8080/a/b.html?x=1&y=2#top"
      << "http & ftp" << "http://ex-ample.org:8080/a/b.html?x=1&y=2#top";
  QTest::newRow("https") << "https://example.com/" << "https://example.com/" << "http & ftp" << "https://example.com/";
  QTest::newRow("ftp") << "ftp://files.example.net/pub" << "ftp://files.example.net/pub" << "http & ftp"
                       << "ftp://files.example.net/pub";
  QTest::newRow("www gets http") << "go to www.example.com." << "www.example.com" << "http (www)"
                                 << "http://www.example.com";
  QTest::newRow("in an attribute") << "<a href=\"http://example.com/x\">" << "http://example.com/x" << "http & ftp"
                                   << "http://example.com/x";
  // The blank after "mailto:" is part of the highlighted text but is dropped from the target.
  QTest::newRow("mailto with blank") << "mailto: jo.doe@mail.example.org" << "mailto: jo.doe@mail.example.org"
                                     << "e-mail (mailto)" << "mailto:jo.doe@mail.example.org";
  QTest::newRow("bare address") << "write to a_b-c@example.co.uk!" << "a_b-c@example.co.uk" << "e-mail"
                                << "mailto:a_b-c@example.co.uk";
  QTest::newRow("host needs a dot") << "http://localhost/x" << "" << "" << "";
  QTest::newRow("file scheme") << "file:///etc/passwd" << "" << "" << "";
  QTest::newRow("javascript") << "javascript:alert(1)" << "" << "" << "";
  // The quotes mark where the link ends, so the blank inside "Pear Tree" stays in both the match
  // and the target.
  QTest::newRow("entry link in quotes, blanks kept") << "<a href=\"entry://Pear Tree#use\">see</a>"
                                                     << "entry://Pear Tree#use" << "entry" << "entry://Pear Tree#use";
  // Without quotes, the trailing dot stays in the entry link, unlike in the www row.
  QTest::newRow("bare entry link") << "see entry://dog." << "entry://dog." << "entry" << "entry://dog.";
  QTest::newRow("redirect line") << "@@@LINK=相思子 " << "相思子" << "entry" << "entry://相思子";
  QTest::newRow("redirect not at the start") << "x @@@LINK=dog" << "" << "" << "";
}

void EditorHyperlinksTest::rules() {
  QFETCH(QString, line);
  QFETCH(QString, matched);
  QFETCH(QString, rule);
  QFETCH(QString, target);
  const QList<TLinkMatch> found = findLinks(line);
  if (matched.isEmpty()) {
    QVERIFY(found.isEmpty());
    return;
  }
  // Every row with a link expects exactly one match in the whole line.
  QCOMPARE(found.size(), 1);
  QCOMPARE(line.mid(found[0].start, found[0].length), matched);
  QCOMPARE(found[0].rule, rule);
  QCOMPARE(found[0].target, target);
}

void EditorHyperlinksTest::onlyWebAndMailAreOpened_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("allowed");
  QTest::newRow("http") << "http://a.example/" << true;
  QTest::newRow("https") << "https://a.example/" << true;
  QTest::newRow("ftp") << "ftp://a.example/" << true;
  QTest::newRow("mailto") << "mailto:a@b.example" << true;
  QTest::newRow("upper-case scheme") << "HTTP://a.example/" << true;
  QTest::newRow("file") << "file:///etc/passwd" << false;
  QTest::newRow("javascript") << "javascript:alert(1)" << false;
  QTest::newRow("custom handler") << "steam://run/1" << false;
  // The scheme alone is not enough: an http URL with an empty host and a mailto with no address
  // are both refused.
  QTest::newRow("no host") << "http:///x" << false;
  QTest::newRow("empty mailto") << "mailto:" << false;
}

void EditorHyperlinksTest::onlyWebAndMailAreOpened() {
  QFETCH(QString, url);
  QFETCH(bool, allowed);
  // The check function and the real open path must agree; openLink takes the text and reports
  // whether it handed the URL on.
  QCOMPARE(isOpenableUrl(QUrl(url)), allowed);
  m_catcher.opened.clear();
  QCOMPARE(openLink(url), allowed);
  // A call count of 0 or 1 shows that refused URLs never reach QDesktopServices, while allowed
  // ones reach it once.
  QCOMPARE(m_catcher.opened.size(), allowed ? 1 : 0);
}

void EditorHyperlinksTest::ctrlClickOpensTheLink() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "head\r\nvisit www.example.org today\r\n");
  QsciScintilla *v = frame->lowerView();
  const long at = posOf(v, 1, 10);
  QTRY_VERIFY(indicatorAt(v, gutter::kLinkIndicator, at));
  QVERIFY(!indicatorAt(v, gutter::kLinkIndicator, posOf(v, 1, 2)));
  // The +4 pixels move the point down from the line's top edge into the text row, so the click
  // lands on the linked character.
  const QPoint point(static_cast<int>(v->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at)),
                     static_cast<int>(v->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at)) + 4);
  m_catcher.opened.clear();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  QVERIFY(m_catcher.opened.isEmpty());  // a plain click only places the caret
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
  QCOMPARE(m_catcher.opened, QList<QUrl>({QUrl(QStringLiteral("http://www.example.org"))}));
}

void EditorHyperlinksTest::highlightingCanBeSwitchedOff() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "mail me: someone@example.com\r\n");
  QsciScintilla *v = frame->lowerView();
  const long at = posOf(v, 0, 12);
  QTRY_VERIFY(indicatorAt(v, gutter::kLinkIndicator, at));
  // Turning the highlight off removes the marks that exist at once, so no waiting is needed.
  frame->setHyperlinkHighlight(false);
  QVERIFY(!indicatorAt(v, gutter::kLinkIndicator, at));
  // Columns 12 and 13 both lie inside the address, which starts at column 9, so the check still
  // hits it after one character is typed.
  QTest::keyClicks(v, "x");  // later changes add none either
  QApplication::processEvents();
  QVERIFY(!indicatorAt(v, gutter::kLinkIndicator, posOf(v, 0, 13)));
  frame->setHyperlinkHighlight(true);
  QVERIFY(indicatorAt(v, gutter::kLinkIndicator, posOf(v, 0, 13)));
}

// Ctrl+click on entry://word or a redirect line jumps to that headword's entry in the same text;
// nothing goes to the desktop.
void EditorHyperlinksTest::ctrlClickOnAnEntryLinkGoesToItsEntry() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame,
                           "cat\r\n<div>A <a href=\"entry://dog\">dog</a> sat.</div>\r\n</>\r\n"
                           "hound\r\n@@@LINK=dog\r\n</>\r\n"
                           "dog\r\n<b>dog</b> barks\r\n</>\r\n");
  QsciScintilla *v = frame->lowerView();
  // The extra pixel on x keeps the click inside the character at "at" rather than on its left
  // edge.
  const auto ctrlClick = [v](long at) {
    QTRY_VERIFY(indicatorAt(v, gutter::kLinkIndicator, at));
    const QPoint point(static_cast<int>(v->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at)) + 1,
                       static_cast<int>(v->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at)) + 4);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
  };
  m_catcher.opened.clear();
  ctrlClick(posOf(v, 1, 18));  // inside "entry://dog"
  QTRY_COMPARE(v->SendScintilla(Sci::SCI_GETCURRENTPOS), posOf(v, 6, 0));
  caretTo(v, 0, 0);
  ctrlClick(posOf(v, 4, 9));  // the "dog" of "@@@LINK=dog"
  QTRY_COMPARE(v->SendScintilla(Sci::SCI_GETCURRENTPOS), posOf(v, 6, 0));
  QVERIFY(m_catcher.opened.isEmpty());
  // The scheme and the "#" fragment are stripped; a link that is not an entry link gives a null
  // string.
  QCOMPARE(entryLinkHeadword(QStringLiteral("entry://Pear Tree#use")), QStringLiteral("Pear Tree"));
  QCOMPARE(entryLinkHeadword(QStringLiteral("http://a.example/")), QString());
}

QTEST_MAIN(EditorHyperlinksTest)
#include "editor_hyperlinks_test.moc"
