// Spelling: misspelt words are marked, and the context menu's "Skip error" and "Add to dictoinary"
// appear for them and act on the shared dictionary.
#include "editor_test_support.h"

#include "editor/editor_tools.h"
#include "editor/gutter.h"
#include "editor/spell_dictionary.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>

using namespace lexiscribe::app;
using namespace lexiscribe::app::test;

namespace {
const QString kEnglish = QStringLiteral("/usr/share/hunspell/en_US");

bool marked(QsciScintilla *v, int line, int column) { return indicatorAt(v, gutter::kSpellIndicator, posOf(v, line, column)); }

QAction *item(TEditorFrame *f, const char *name) { return f->findChild<QAction *>(QLatin1String(name)); }

// Right-clicks the lower view on a text position, as a person does.
QMenu *rightClick(TEditorFrame *f, int line, int column) {
  QsciScintilla *v = f->lowerView();
  const long pos = posOf(v, line, column);
  const QPoint at(static_cast<int>(v->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2,
                  static_cast<int>(v->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos)) + 4);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, v->viewport()->mapToGlobal(at));
  QApplication::sendEvent(v->viewport(), &event);
  auto *menu = f->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
  return menu;
}
}  // namespace

class EditorSpellingTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void misspeltWordsAreMarked();
  void skipErrorAndAddToDictionary();
  void menuHidesSpellingItemsOnCorrectWords();
  void withoutDictionaryNothingIsMarkedOrOffered();
  void markupIsNotSpellChecked();
  void onlyTheDictionarysLanguageIsChecked();
};

// Without the English dictionary there is nothing to test: the whole program reports a skip.
void EditorSpellingTest::initTestCase() {
  if (!QFile::exists(kEnglish + QStringLiteral(".dic")))
    QSKIP("hunspell-en-us is not installed");
}

void EditorSpellingTest::misspeltWordsAreMarked() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "This sentense has one wrongg word, don't worry.\r\n");
  QsciScintilla *v = frame->lowerView();
  QTRY_VERIFY(marked(v, 0, 6));   // sentense
  QVERIFY(marked(v, 0, 23));      // wrongg
  QVERIFY(!marked(v, 0, 1));      // This
  QVERIFY(!marked(v, 0, 37));     // don't
  // Typing a new mistake marks it too; correcting it takes the mark away.
  caretTo(v, 0, 0);
  QTest::keyClick(v, Qt::Key_End);
  QTest::keyClicks(v, " Speling");
  QTRY_VERIFY(marked(v, 0, 50));
  QTest::keyClick(v, Qt::Key_Left);
  QTest::keyClick(v, Qt::Key_Left);
  QTest::keyClick(v, Qt::Key_Left);
  QTest::keyClicks(v, "l");
  QTRY_VERIFY(!marked(v, 0, 50));
}

void EditorSpellingTest::skipErrorAndAddToDictionary() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "wrongg here\r\nqwertzu there\r\nwrongg again\r\n");
  QsciScintilla *v = frame->lowerView();
  QTRY_VERIFY(marked(v, 0, 2));
  QMenu *menu = rightClick(frame, 0, 2);
  QTRY_VERIFY(menu->isVisible());
  QVERIFY(item(frame, "N4")->isVisible());
  QVERIFY(item(frame, "N5")->isVisible());
  QVERIFY(item(frame, "N6")->isVisible());
  QCOMPARE(item(frame, "N4")->text(), QStringLiteral("Skip error"));
  QCOMPARE(item(frame, "N5")->text(), QStringLiteral("Add to dictoinary"));
  QCOMPARE(frame->misspeltWordAtCaret(), QStringLiteral("wrongg"));
  item(frame, "N4")->trigger();
  menu->hide();
  // Skipped everywhere: both occurrences lose their mark.
  QVERIFY(!marked(v, 0, 2));
  QVERIFY(!marked(v, 2, 2));
  QVERIFY(marked(v, 1, 2));

  rightClick(frame, 1, 3);
  QCOMPARE(frame->misspeltWordAtCaret(), QStringLiteral("qwertzu"));
  item(frame, "N5")->trigger();
  menu->hide();
  QVERIFY(!marked(v, 1, 2));
  TSpellDictionary *d = TEditorTools::of(frame)->dictionary();
  QCOMPARE(d->userWords(), QStringList({"qwertzu"}));
  QCOMPARE(d->skippedWords(), QStringList({"wrongg"}));
  // A word a list already holds is refused and changes nothing.
  QVERIFY(!d->addUserWord(QStringLiteral("qwertzu")));
  QCOMPARE(d->userWords().size(), 1);
}

void EditorSpellingTest::menuHidesSpellingItemsOnCorrectWords() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "good words only\r\n");
  QMenu *menu = rightClick(frame, 0, 6);
  QTRY_VERIFY(menu->isVisible());
  for (const char *name : {"N4", "N5", "N6"})
    QVERIFY(!item(frame, name)->isVisible());
  menu->hide();
}

void EditorSpellingTest::withoutDictionaryNothingIsMarkedOrOffered() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "wrongg\r\n");
  QTRY_VERIFY(marked(frame->lowerView(), 0, 1));
  TEditorTools::of(frame)->setDictionary(nullptr);
  QVERIFY(!marked(frame->lowerView(), 0, 1));
  QMenu *menu = rightClick(frame, 0, 1);
  QTRY_VERIFY(menu->isVisible());
  QVERIFY(!item(frame, "N4")->isVisible());
  QVERIFY(!item(frame, "N5")->isVisible());
  menu->hide();
}

void EditorSpellingTest::markupIsNotSpellChecked() {
  TEditorFrame *frame = nullptr;
  // Caught: headwords, attribute names and values of a source text were underlined as misspelt.
  auto window = shownFrame(&frame,
                           "headwrd\r\n<div clas=\"zzq\">bodyy &nbsp;</div>\r\n</>\r\n"
                           "secnd\r\n@@@LINK=headwrd\r\n</>\r\n"
                           "thirdd\r\n<a href=\"entry://qqxz\">linkk</a>\r\n</>\r\n",
                           QStringLiteral("d.txt"));
  QsciScintilla *v = frame->lowerView();
  QTRY_VERIFY(marked(v, 1, 18));  // bodyy
  QVERIFY(marked(v, 7, 25));      // linkk: the text of a link is entry text
  QVERIFY(!marked(v, 0, 2));      // headwrd: a headword line
  QVERIFY(!marked(v, 1, 2));      // div
  QVERIFY(!marked(v, 1, 6));      // clas
  QVERIFY(!marked(v, 1, 12));     // zzq
  QVERIFY(!marked(v, 1, 26));     // nbsp
  QVERIFY(!marked(v, 2, 1));      // </>
  QVERIFY(!marked(v, 3, 1));      // secnd: a headword line
  QVERIFY(!marked(v, 4, 10));     // headwrd after @@@LINK=
  QVERIFY(!marked(v, 7, 19));     // qqxz in an attribute value
}

// Caught: the default English dictionary marked every Chinese word of a GBK or Chinese text. Words in
// another script than the dictionary's are not its to judge, and a mostly Chinese, Japanese or
// Korean text is checked only with a dictionary the user chose.
void EditorSpellingTest::onlyTheDictionarysLanguageIsChecked() {
  TEditorFrame *frame = nullptr;
  auto window = shownFrame(&frame, "wrongg 相思子 слово here\r\n");
  QsciScintilla *v = frame->lowerView();
  QVERIFY(!frame->isCjkText());
  QTRY_VERIFY(marked(v, 0, 1));     // wrongg
  QVERIFY(!marked(v, 0, 8));        // 相思子
  QVERIFY(!marked(v, 0, 18));       // слово

  TEditorFrame *chinese = nullptr;
  auto other = shownFrame(&chinese, "相思子 豆科植物 wrongg\r\n");
  QsciScintilla *w = chinese->lowerView();
  QVERIFY(chinese->isCjkText());
  QVERIFY(!TEditorTools::of(chinese)->dictionaryChosen());
  QVERIFY(TEditorTools::of(chinese)->dictionary());  // the system's default is there, and not used
  QApplication::processEvents();
  QVERIFY(!marked(w, 0, 24));  // wrongg
  auto chosen = std::make_unique<TSpellDictionary>();
  QVERIFY(chosen->load(kEnglish));
  TEditorTools::of(chinese)->setDictionary(std::move(chosen));
  QTRY_VERIFY(marked(w, 0, 24));
  QVERIFY(!marked(w, 0, 1));
}

QTEST_MAIN(EditorSpellingTest)
#include "editor_spelling_test.moc"
