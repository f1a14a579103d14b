#pragma once

// Helpers of the dictionary-page tests: small dictionaries made by the project's own writer, and
// waiting for a view's worker thread.

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QString>
#include <QtTest>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

#include "browser/dict.h"
#include "browser/headword_list.h"
#include "readers/mdict_writer.h"

namespace dict_test {

using Entries = std::vector<std::pair<std::string, std::string>>;

inline std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(path.toStdString()); }

// An .mdx (or .mdd with Kind Mdd) holding the entries, in key order.
inline void makeMdict(const QString &path, const Entries &entries, lexiscribe::MDictKind kind = lexiscribe::MDictKind::Mdx,
                      const std::string &encoding = "UTF-8") {
  lexiscribe::MDictWriterOptions options;
  options.Kind = kind;
  options.Encoding = encoding;
  lexiscribe::MemoryRecords records;
  lexiscribe::MDictWriter writer(options);
  for (const auto &[key, record] : entries) writer.Add(key, records.Add(record));
  writer.Write(fsPath(path), records.Reader());
}

// A dictionary source text with the entries in the order given.
inline void makeSourceText(const QString &path, const Entries &entries) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  for (const auto &[key, body] : entries) file.write(QByteArray::fromStdString(key + "\r\n" + body + "\r\n</>\r\n"));
}

// The real samples folder ("" when absent).
inline QString realData() {
  const QString dir = QStringLiteral(LEXISCRIBE_TESTDATA "/real");
  return QDir(dir).exists() ? dir : QString();
}

// Waits until the view's open job has ended; true when the dictionary opened.
inline bool waitOpened(lexiscribe::app::TDict *dict) {
  if (dict->isReady()) return true;
  QSignalSpy spy(dict, &lexiscribe::app::TDict::opened);
  if (!spy.wait(30000)) return false;
  return spy.first().first().toBool();
}

// Waits until no job runs on the view (the job's end has been handled on the window's thread).
inline bool waitIdle(lexiscribe::app::TDict *dict) {
  return QTest::qWaitFor([dict] { return !dict->isBusy(); }, 30000);
}

// The texts of the rows, as the list shows them.
inline QStringList rows(lexiscribe::app::TDict *dict) {
  QStringList texts;
  QAbstractItemModel *model = dict->VTree()->model();
  for (int i = 0; i < model->rowCount(); ++i) texts.append(model->index(i, 0).data().toString());
  return texts;
}

}  // namespace dict_test

// QTEST_MAIN with what the entry pages' web engine needs before the application object exists:
// shared GL contexts, and no sandbox when running as root (it refuses to start there).
#define DICT_TEST_MAIN(TestObject)                                   \
  int main(int argc, char **argv) {                                  \
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); \
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);      \
    QApplication app(argc, argv);                                    \
    TestObject test;                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                       \
    return QTest::qExec(&test, argc, argv);                          \
  }
