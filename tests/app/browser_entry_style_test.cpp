// The header's numbered styles applied to entry text.

#include <QtTest>

#include "browser/entry_style.h"

using lexiscribe::app::TEntryStyles;

// Checks TEntryStyles against a table of cases: a sheet of number, opening-string and
// closing-string lines is parsed once per case, and apply replaces each `n` mark with that style's
// opening string and closes its run at the next mark, before a line break or at the text's end.
class EntryStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void apply_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("page");
    // Each style takes three lines: its number, the text put where its mark stands, and the text
    // that closes its run.
    const QByteArray sheet = "1\n<b>\n</b>\n2\n<i>\n</i>\n3\n(\n)\n";
    QTest::newRow("runs up to the next mark") << sheet << QByteArray("`1`word`2`noun") << QByteArray("<b>word</b><i>noun</i>");
    QTest::newRow("text before the first mark") << sheet << QByteArray("see `3`x") << QByteArray("see (x)");
    QTest::newRow("end string before the line break")
        << sheet << QByteArray("`1`head\r\n`2`body\n") << QByteArray("<b>head</b>\r\n<i>body</i>\n");
    QTest::newRow("unknown number stays") << sheet << QByteArray("`9`x `1`y") << QByteArray("`9`x <b>y</b>");
    QTest::newRow("not a number stays") << sheet << QByteArray("a `code` b") << QByteArray("a `code` b");
    QTest::newRow("lone backquote") << sheet << QByteArray("`1`x`") << QByteArray("<b>x`</b>");
    QTest::newRow("no marks") << sheet << QByteArray("<p>plain</p>") << QByteArray("<p>plain</p>");
    QTest::newRow("empty sheet") << QByteArray() << QByteArray("`1`x") << QByteArray("`1`x");
    // Style 2 has no closing line, so the run of a gets nothing after it, while b still closes
    // with </u>.
    QTest::newRow("CR LF sheet, last end missing")
        << QByteArray("1\r\n<u>\r\n</u>\r\n2\r\n<s>") << QByteArray("`2`a`1`b") << QByteArray("<s>a<u>b</u>");
  }

  void apply() {
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, page);
    const TEntryStyles styles(sheet.toStdString());
    QCOMPARE(QByteArray::fromStdString(styles.apply(text.toStdString())), page);
  }
};

QTEST_GUILESS_MAIN(EntryStyleTest)
#include "browser_entry_style_test.moc"
