// A headword stored several times (a full entry plus redirects to its variants, which redirect back,
// as CJK dictionaries do), in the dictionary view: a page reached by a link, a redirect or the search
// box shows every entry of the headword; a row shows its own record; the list follows the page.
// Before, such pages ran round "the redirects run in a loop" and rows showed the raw "@@@LINK=".

#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

#include "browser/dict.h"
#include "browser/entry_view.h"
#include "browser/headword_list.h"
#include "browser_dict_test_support.h"
#include "browser_entry_test_support.h"
#include "readers/custom_mdict.h"

using lexiscribe::app::TDict;
using lexiscribe::app::TEntryView;

namespace {

const std::string kOne = "\xE4\xB8\x80";  // 一
const std::string kVar = "\xE5\xBC\x8C";  // 弌
const std::string kCap = "\xE5\xA3\xB9";  // 壹

}  // namespace

class EntryVariantsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<TDict> m_dict;

  TEntryView *view() const { return m_dict->entryView(); }
  int currentRow() const { return m_dict->VTree()->currentIndex().row(); }

  // The row holding this record (key and entry text as stored).
  int rowOf(const std::string &key, const std::string &text) const {
    auto reader = m_dict->Reader();
    for (std::int64_t row = 0; row < reader->Count(); ++row) {
      std::string got;
      reader->GetEntryByIndex(row, got);
      if (reader->HeadWords.GetKey(row) == key && got == text) return int(row);
    }
    return -1;
  }

  // Waits until the page holds every one of parts and none of absent.
  bool pageShows(const QStringList &parts, const QStringList &absent = {}) const {
    const bool shown = QTest::qWaitFor(
        [&] {
          const QString text = entry_test::bodyText(view()->webView());
          return std::all_of(parts.begin(), parts.end(), [&](const QString &part) { return text.contains(part); }) &&
                 std::none_of(absent.begin(), absent.end(), [&](const QString &part) { return text.contains(part); });
        },
        30000);
    if (!shown) qWarning() << "page:" << entry_test::bodyText(view()->webView());
    return shown;
  }

  void clickRow(int row) {
    const QModelIndex index = m_dict->VTree()->model()->index(row, 0);
    m_dict->VTree()->scrollTo(index);
    QTest::mouseClick(m_dict->VTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_dict->VTree()->visualRect(index).center());
  }

private Q_SLOTS:
  void init() {
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("variants.mdx"));
    dict_test::makeMdict(path, {{"start", "<p>start</p><a id=\"cap\" href=\"entry://" + kCap + "\">cap</a>"},
                                {kOne, "<p>ONE-FULL</p>"},
                                {kOne, "@@@LINK=" + kCap},
                                {kOne, "@@@LINK=" + kVar},
                                {kVar, "<p>VARIANT-FULL</p>"},
                                {kVar, "@@@LINK=" + kCap},
                                {kVar, "@@@LINK=" + kOne},
                                {kCap, "@@@LINK=" + kOne}});
    m_dict = std::make_unique<TDict>();
    m_dict->resize(900, 600);
    m_dict->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dict.get()));
    m_dict->OpenDictionary(path);
    QVERIFY(dict_test::waitOpened(m_dict.get()));
  }
  void cleanup() { m_dict.reset(); }

  // A link to 壹 lands on every entry of 一 and 弌 (壹's only record redirects to 一), the list on the
  // first entry's row; back and forward take the list along.
  void aLinkShowsEveryEntryAndTheListFollowsBackAndForward() {
    const int start = rowOf("start", "<p>start</p><a id=\"cap\" href=\"entry://" + kCap + "\">cap</a>");
    clickRow(start);
    QCOMPARE(currentRow(), start);
    QVERIFY(pageShows({QStringLiteral("start")}));
    QVERIFY(entry_test::clickElement(view()->webView(), QStringLiteral("cap")));
    QVERIFY(pageShows({QStringLiteral("ONE-FULL"), QStringLiteral("VARIANT-FULL")}, {QStringLiteral("@@@LINK")}));
    QVERIFY(view()->message().isEmpty());
    const int first = rowOf(kOne, "<p>ONE-FULL</p>");
    QTRY_COMPARE(currentRow(), first);
    // ONE-FULL comes first: the page's entries stand in the order they were reached.
    const QString text = entry_test::bodyText(view()->webView());
    QVERIFY(text.indexOf(QStringLiteral("ONE-FULL")) < text.indexOf(QStringLiteral("VARIANT-FULL")));

    QTest::mouseClick(view()->findChild<QToolButton *>(QStringLiteral("entryBack")), Qt::LeftButton);
    QVERIFY(pageShows({QStringLiteral("start")}, {QStringLiteral("ONE-FULL")}));
    QCOMPARE(currentRow(), start);
    QTest::mouseClick(view()->findChild<QToolButton *>(QStringLiteral("entryForward")), Qt::LeftButton);
    QVERIFY(pageShows({QStringLiteral("ONE-FULL"), QStringLiteral("VARIANT-FULL")}));
    QCOMPARE(currentRow(), first);
  }

  // Clicking a row shows that row's record, its redirect followed; the list stays on the row.
  void aRowShowsItsOwnRecord_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("first");   // the entry on top of the page
    QTest::addColumn<QString>("second");  // empty: the page holds one entry
    QTest::newRow("full entry") << "<p>ONE-FULL</p>" << "ONE-FULL" << "";
    QTest::newRow("redirect to the variant") << QString::fromStdString("@@@LINK=" + kVar) << "VARIANT-FULL" << "ONE-FULL";
    QTest::newRow("redirect to the third") << QString::fromStdString("@@@LINK=" + kCap) << "ONE-FULL" << "VARIANT-FULL";
  }
  void aRowShowsItsOwnRecord() {
    QFETCH(QString, record);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const int row = rowOf(kOne, record.toStdString());
    QVERIFY(row >= 0);
    clickRow(row);
    QStringList absent{QStringLiteral("@@@LINK")};
    if (second.isEmpty()) absent << QStringLiteral("VARIANT-FULL");
    QVERIFY(pageShows(second.isEmpty() ? QStringList{first} : QStringList{first, second}, absent));
    const QString text = entry_test::bodyText(view()->webView());
    if (!second.isEmpty()) QVERIFY(text.indexOf(first) < text.indexOf(second));
    QVERIFY2(view()->message().isEmpty(), qPrintable(view()->message()));
    QCOMPARE(currentRow(), row);
  }

  // The search box finds the headword and shows all its entries; the list stands on its first row.
  void theSearchBoxShowsEveryEntry() {
    clickRow(0);
    m_dict->edEntry()->setText(QString::fromStdString(kVar));  // QTest types Latin-1 keys only
    QTest::keyClick(m_dict->edEntry(), Qt::Key_Return);
    QVERIFY(pageShows({QStringLiteral("VARIANT-FULL"), QStringLiteral("ONE-FULL")}, {QStringLiteral("@@@LINK")}));
    const QString text = entry_test::bodyText(view()->webView());
    QVERIFY(text.indexOf(QStringLiteral("VARIANT-FULL")) < text.indexOf(QStringLiteral("ONE-FULL")));
    QCOMPARE(currentRow(), rowOf(kVar, "<p>VARIANT-FULL</p>"));
  }
};

ENTRY_TEST_MAIN(EntryVariantsTest)
#include "browser_entry_variants_test.moc"
