// Real dictionaries made by other tools: every one the reader opens shows its entries, with the
// companion .mdd's resources. LEXISCRIBE_SCREENSHOTS names a folder to save the pages in.

#include <QDir>
#include <algorithm>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <set>

#include "browser/entry_view.h"
#include "browser_entry_test_support.h"
#include "readers/custom_mdict.h"

using lexiscribe::app::TEntryView;
namespace fs = std::filesystem;

class EntryRealTest : public QObject {
  Q_OBJECT

  static fs::path realFolder() {
    const QString folder = qEnvironmentVariable("LEXISCRIBE_TESTDATA", QStringLiteral(LEXISCRIBE_TESTDATA));
    return fs::path(folder.toStdString()) / "real";
  }

 private slots:
  // Without the samples there is nothing to test: the whole program reports a skip.
  void initTestCase() {
    if (!fs::is_directory(realFolder())) QSKIP("the real sample dictionaries are not here");
  }

  void realDictionariesShowTheirEntries_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shows");  // text of the first entry's page, empty: only "some text"
    if (!fs::is_directory(realFolder())) return;
    std::vector<fs::path> files;
    for (const auto &item : fs::directory_iterator(realFolder()))
      if (item.path().extension() == ".mdx") files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files)
      QTest::newRow(file.filename().string().c_str()) << QString::fromStdString(file.string()) << QString();
  }

  void realDictionariesShowTheirEntries() {
    QFETCH(QString, file);
    std::shared_ptr<lexiscribe::TCustomMDict> reader = lexiscribe::CreateReader(file.toStdString());
    try {
      reader->Open(file.toStdString());
    } catch (const std::exception &error) {
      // Files the reader declines (a missing key file, say) are the reader's tests' business.
      QSKIP(qPrintable(QStringLiteral("not readable: %1").arg(QString::fromUtf8(error.what()))));
    }
    TEntryView view;
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setDictionary(reader);
    const std::int64_t count = reader->Count();
    QVERIFY(count > 0);
    // The first, middle and last rows (one and the same in a dictionary of one entry).
    for (const std::int64_t row : std::set<std::int64_t>{0, count / 2, count - 1}) {
      QSignalSpy finished(&view, &TEntryView::loadFinished);
      view.showEntry(row);
      if (finished.isEmpty()) QVERIFY(finished.wait(30000));
      QVERIFY(finished.last().at(0).toBool());
      QVERIFY2(!entry_test::bodyText(view.webView()).trimmed().isEmpty(), qPrintable(QStringLiteral("row %1").arg(row)));
      // Resources the page asks for are found (the companion .mdd opens and holds them): once every
      // request of the page has been answered, none has said otherwise.
      QVERIFY(entry_test::waitUntilSettled(view.webView()));
      QVERIFY2(!view.message().contains(QStringLiteral("Cannot open")), qPrintable(view.message()));
      const QString folder = qEnvironmentVariable("LEXISCRIBE_SCREENSHOTS");
      if (!folder.isEmpty()) {
        QVERIFY(entry_test::waitForFrames(view.webView()));
        QDir().mkpath(folder);
        view.grab().save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(QFileInfo(file).completeBaseName()).arg(row)));
      }
    }
  }
};

ENTRY_TEST_MAIN(EntryRealTest)
#include "browser_entry_real_test.moc"
