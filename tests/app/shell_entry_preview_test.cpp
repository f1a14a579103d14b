// The Editor page's entry preview: the entry at the caret as its page will look, beside the editor,
// following the caret and the typing; redirects show their target; entry links move the editor and
// Back brings it back; hidden, it does nothing at all.

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include "browser_entry_test_support.h"

#include "base/session_state.h"
#include "browser/entry_view.h"
#include "shell/editor_page.h"
#include "shell/entry_preview.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell/ribbon.h"

using namespace lexiscribe::app;
using Sci = QsciScintillaBase;

namespace {

// A long entry (its page scrolls), a redirect, a link to another entry, and a picture beside the text.
QByteArray sourceText() {
  QByteArray longBody;
  for (int i = 0; i < 80; ++i) longBody += "<p>line " + QByteArray::number(i) + " of the long entry</p>\r\n";
  return "apple\r\n<p id=\"a\">An apple.</p><img id=\"pic\" src=\"pic.png\">\r\n"
         "<a id=\"go\" href=\"entry://banana\">see banana</a>\r\n</>\r\n"
         "long\r\n" + longBody + "</>\r\n"
         "colour\r\n@@@LINK=color\r\n</>\r\n"
         "banana\r\n<p>A banana.</p>\r\n</>\r\n"
         "color\r\n<p>The color.</p>\r\n</>\r\n";
}

}  // namespace

class ShellEntryPreviewTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<TfrmMain> m_window;
  QsciScintilla *m_view = nullptr;

  EditorPage &page() { return m_window->editorPage(); }
  TEntryPreview &preview() { return *page().preview(); }
  QAction *toggle() { return m_window->actions().entryPreview; }
  QWebEngineView *web() { return preview().entryView()->webView(); }
  long positionOf(const QByteArray &text) { return static_cast<long>(sourceText().indexOf(text)); }
  void caretTo(const QByteArray &text) { m_view->SendScintilla(Sci::SCI_GOTOPOS, positionOf(text)); }
  long caret() { return m_view->SendScintilla(Sci::SCI_GETCURRENTPOS); }
  bool pageShows(const QString &text) { return entry_test::waitForText(web(), text); }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QFile text(m_dir.filePath(QStringLiteral("words.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(sourceText());
    text.close();
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("pic.png"))));
  }

  void init() {
    m_window = std::make_unique<TfrmMain>();
    m_window->resize(1000, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->ribbon().setCurrentIndex(TfrmMain::EditorPageIndex);
    TEditorFrame *doc = page().OpenDocument(m_dir.filePath(QStringLiteral("words.txt")));
    QVERIFY(doc);
    m_view = doc->lowerView();
  }

  void cleanup() {
    for (TEditorFrame *doc : page().documents()) doc->setModified(false);
    m_window.reset();
  }

  // The page shows the caret's entry (its picture found beside the text), follows the caret to
  // another entry, and shows what is typed once the typing pauses, where the page was scrolled to.
  void showsTheEntryAtTheCaret() {
    toggle()->trigger();
    QVERIFY(preview().isVisible());
    QVERIFY(pageShows(QStringLiteral("An apple.")));
    QVERIFY(entry_test::waitUntilSettled(web()));
    QCOMPARE(entry_test::runScript(web(), QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 12);

    caretTo("<p>A banana.");
    QVERIFY(pageShows(QStringLiteral("A banana.")));
    QVERIFY(!entry_test::bodyText(web()).contains(QStringLiteral("An apple.")));

    caretTo("3 of the long");
    QVERIFY(pageShows(QStringLiteral("line 79 of the long entry")));
    entry_test::runScript(web(), QStringLiteral("window.scrollTo(0, 400)"));
    QTRY_COMPARE(entry_test::runScript(web(), QStringLiteral("window.scrollY")).toInt(), 400);
    m_view->setFocus();
    QTest::keyClicks(m_view, "ZZ");
    QVERIFY(preview().refreshPending());
    QVERIFY(pageShows(QStringLiteral("line ZZ3 of the long entry")));
    QTRY_VERIFY(qAbs(entry_test::runScript(web(), QStringLiteral("window.scrollY")).toDouble() - 400) < 2);
  }

  // A redirect shows the entry it leads to, found among the text's headwords.
  void aRedirectShowsItsTarget() {
    caretTo("@@@LINK=color");
    toggle()->trigger();
    QVERIFY(pageShows(QStringLiteral("The color.")));
    QVERIFY(preview().holdsHeadwords());
    // A target written after the headwords were gathered is found once they are gathered again.
    const QByteArray added = "fresh\r\n<p>Written since.</p>\r\n</>\r\n";
    m_view->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(added.size()), added.constData());
    const long target = positionOf("@@@LINK=color") + 8;
    m_view->SendScintilla(Sci::SCI_SETSEL, target, target + 5);
    m_view->SendScintilla(Sci::SCI_REPLACESEL, 0UL, "fresh");
    QVERIFY(pageShows(QStringLiteral("Written since.")));
  }

  // A link clicked in the page takes the editor to its headword's entry; Back takes it back to
  // where the caret was.
  void anEntryLinkMovesTheEditorAndBackReturns() {
    caretTo("An apple.");
    const long before = caret();
    toggle()->trigger();
    QVERIFY(pageShows(QStringLiteral("An apple.")));
    QVERIFY(entry_test::clickElement(web(), QStringLiteral("go")));
    QTRY_COMPARE(caret(), positionOf("banana\r\n<p>"));
    QVERIFY(pageShows(QStringLiteral("A banana.")));
    auto *back = preview().findChild<QToolButton *>(QStringLiteral("entryBack"));
    QVERIFY(back && back->isEnabled());
    back->click();
    QTRY_COMPARE(caret(), before);
    QVERIFY(pageShows(QStringLiteral("An apple.")));
  }

  // Hidden, the preview follows nothing: no page made, no pause timed, no headwords kept. Its state
  // is remembered for the next start.
  void aHiddenPreviewDoesNoWork() {
    m_view->setFocus();
    QTest::keyClicks(m_view, "x");
    QVERIFY(!preview().entryView());
    QVERIFY(!preview().refreshPending());

    caretTo("@@@LINK=color");
    toggle()->trigger();
    QVERIFY(pageShows(QStringLiteral("The color.")));
    toggle()->trigger();
    QVERIFY(!preview().isVisible());
    QVERIFY(!preview().holdsHeadwords());
    QVERIFY(!preview().findChild<QTimer *>(QStringLiteral("EntryPreviewPause")));
    QTest::keyClicks(m_view, "y");
    caretTo("<p>A banana.");
    QVERIFY(!preview().refreshPending());
    QVERIFY(!preview().holdsHeadwords());

    const QString stateFile = m_dir.filePath(QStringLiteral("state/session.ini"));
    for (const bool shown : {true, false}) {
      {
        TfrmMain window;
        window.setSessionState(std::make_shared<SessionState>(stateFile));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.actions().entryPreview->setChecked(shown);
        QVERIFY(window.close());
      }
      TfrmMain window;
      window.setSessionState(std::make_shared<SessionState>(stateFile));
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QCOMPARE(window.actions().entryPreview->isChecked(), shown);
      QCOMPARE(window.editorPage().previewShown(), shown);
    }
  }
};

ENTRY_TEST_MAIN(ShellEntryPreviewTest)
#include "shell_entry_preview_test.moc"
