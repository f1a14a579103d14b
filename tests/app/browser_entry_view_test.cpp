// The entry page of a dictionary view: entries written through the page file and shown.

#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "browser/entry_view.h"
#include "browser_entry_test_support.h"
#include "readers/custom_mdict.h"

using lexiscribe::app::TEntryView;

class EntryViewTest : public QObject {
  Q_OBJECT

 private slots:
  void showsAnEntryThroughThePageFile() {
    std::shared_ptr<lexiscribe::TCustomMDict> reader =
        lexiscribe::CreateReader(LEXISCRIBE_FIXTURES "/sample.txt");
    reader->Open(LEXISCRIBE_FIXTURES "/sample.txt");
    TEntryView view;
    view.resize(600, 400);
    view.show();
    view.setDictionary(reader);
    QSignalSpy finished(&view, &TEntryView::loadFinished);
    view.showEntry(0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QVERIFY(finished.at(0).at(0).toBool());
    QVERIFY2(entry_test::bodyText(view.webView()).contains(QStringLiteral("ap·ple")),
             qPrintable(entry_test::bodyText(view.webView())));
  }
};

ENTRY_TEST_MAIN(EntryViewTest)
#include "browser_entry_view_test.moc"
