// The files that make the desktop know lexiscribe: the file types and the launcher entries.

#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "shell_test_support.h"

namespace {
const QString kDesktopDir = QStringLiteral(LEXISCRIBE_FIXTURES "/../../src/app/resources/desktop");
const QByteArray kMdxHeader("\0\0\0\x20<\0D\0i\0c\0t\0i\0o\0n\0a\0r\0y\0 \0", 28);
const QByteArray kMddHeader("\0\0\0\x20<\0L\0i\0b\0r\0a\0r\0y\0_\0D\0a\0t\0a\0 \0", 32);

// Key=value lines of the [Desktop Entry] group (QSettings would read ";" lists as comments).
QMap<QString, QString> desktopEntry(const QString &path) {
  QMap<QString, QString> entry;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entry;
  for (const QByteArray &line : file.readAll().split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) entry.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
  }
  return entry;
}
}  // namespace

class ShellDesktopFilesTest : public QObject {
  Q_OBJECT
  QTemporaryDir m_data;
  QStringList m_declared;

private slots:
  // The type definitions go through the real shared-mime-info compiler into a data folder of their
  // own, which the MIME database of this process then reads beside the system's.
  void initTestCase() {
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (compiler.isEmpty()) QSKIP("update-mime-database is not installed (package shared-mime-info)");
    QVERIFY(QDir().mkpath(m_data.filePath(QStringLiteral("mime/packages"))));
    QVERIFY(QFile::copy(kDesktopDir + QStringLiteral("/lexiscribe-mime.xml"),
                        m_data.filePath(QStringLiteral("mime/packages/lexiscribe.xml"))));
    QProcess run;
    run.start(compiler, {m_data.filePath(QStringLiteral("mime"))});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    qputenv("XDG_DATA_DIRS", (m_data.path() + QStringLiteral(":/usr/local/share:/usr/share")).toLocal8Bit());
    for (const char *type : {"application/x-mdict-mdx", "application/x-mdict-mdd", "text/x-mdict-source"})
      m_declared.append(QString::fromLatin1(type));
  }

  void fileTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QByteArray sample = shell_test::readAll(QStringLiteral(LEXISCRIBE_FIXTURES "/sample.txt"));
    QTest::newRow("mdx by name") << "words.mdx" << kMdxHeader << "application/x-mdict-mdx";
    QTest::newRow("mdx by content") << "words.download" << kMdxHeader << "application/x-mdict-mdx";
    QTest::newRow("mdd by name") << "words.mdd" << kMddHeader << "application/x-mdict-mdd";
    QTest::newRow("mdd by content") << "words" << kMddHeader << "application/x-mdict-mdd";
    // A name ending in ".txt" is plain text by its name alone (the editor's launcher claims text/plain
    // too); without a telling name the content decides.
    QTest::newRow("source text, CR LF") << "words" << QByteArray("apple\r\n<b>apple</b>\r\n</>\r\n") << "text/x-mdict-source";
    QTest::newRow("source text, LF") << "words.dict" << QByteArray("apple\n<b>apple</b>\n</>\n") << "text/x-mdict-source";
    QTest::newRow("bundled sample") << "sample" << sample << "text/x-mdict-source";
    QTest::newRow("source text named .txt") << "words.txt" << sample << "text/plain";
    QTest::newRow("other text") << "notes" << QByteArray("just some notes\n") << "text/plain";
  }
  void fileTypes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    shell_test::writeFile(path, bytes);
    const QMimeType found = QMimeDatabase().mimeTypeForFile(path);
    QCOMPARE(found.name(), type);
    if (type == QStringLiteral("text/x-mdict-source")) QVERIFY(found.inherits(QStringLiteral("text/plain")));
  }

  // The launchers start the installed program with the file, claim only declared types, and name
  // the installed icon.
  void launchers_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("exec");
    QTest::newRow("editor") << "lexiscribe.desktop" << "lexiscribe %f";
    QTest::newRow("dictionaries") << "lexiscribe-dictionary.desktop" << "lexiscribe --dictionary %f";
  }
  void launchers() {
    QFETCH(QString, file);
    QFETCH(QString, exec);
    const auto entry = desktopEntry(kDesktopDir + QLatin1Char('/') + file);
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Exec")), exec);
    QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("lexiscribe"));
    QVERIFY(QFile::exists(kDesktopDir + QStringLiteral("/../lexiscribe.png")));
    const QStringList types = entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVERIFY(!types.isEmpty());
    for (const QString &type : types)
      QVERIFY2(m_declared.contains(type) || type == QStringLiteral("text/plain"), qPrintable(type));
  }
};

QTEST_MAIN(ShellDesktopFilesTest)
#include "shell_desktop_files_test.moc"
