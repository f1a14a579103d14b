/*
 * Finds where the named configuration and language files are read from and written to. find()
 * tries the portable folder and then the user folder. writePath() reuses the folder a file was
 * found in only when that folder is writable, and otherwise uses the user folder. languageFiles()
 * also searches the install folders and keeps the first entry found for each case-folded name.
 */
#include "shell/config_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace lexiscribe::app {

namespace {

// A relative or empty XDG_CONFIG_HOME is ignored, as the XDG base-directory rules require, and
// ~/.config is used in its place.
QString userConfigFolder() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/lexiscribe");
}

}  // namespace

TConfigFiles::TConfigFiles() {
  // Without an application object there is no executable folder to ask for. The portable folder
  // then stays empty, find() skips it, and no install folder for languages is added.
  m_portable = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  m_user = userConfigFolder();
  if (!m_portable.isEmpty())
    m_languageFolders.append(QDir::cleanPath(m_portable + QStringLiteral("/../share/lexiscribe")));
}

TConfigFiles::TConfigFiles(QString portableFolder, QString userFolder, QStringList languageFolders)
    : m_portable(std::move(portableFolder)), m_user(std::move(userFolder)), m_languageFolders(std::move(languageFolders)) {}

QString TConfigFiles::find(const QString &name) const {
  for (const QString &folder : {m_portable, m_user}) {
    if (folder.isEmpty()) continue;
    const QFileInfo file(QDir(folder).filePath(name));
    // exists() is also true for a folder of that name; the first folder that has the name wins.
    if (file.exists()) return file.absoluteFilePath();
  }
  return QString();
}

QString TConfigFiles::writePath(const QString &name) const {
  const QString found = find(name);
  // Writability is checked on the containing folder, not on the file. A settings file found in a
  // read-only executable folder is therefore written to the user folder, and the next find() still
  // returns the portable copy first.
  if (!found.isEmpty() && QFileInfo(QFileInfo(found).absolutePath()).isWritable()) return found;
  return QDir(m_user).filePath(name);
}

QStringList TConfigFiles::languageFiles() const {
  // The key is the case-folded name, so "EN.lng" and "en.lng" count as one entry. The folder order
  // (portable, user, then install folders) decides which one is kept, and the values come out in
  // key order.
  QMap<QString, QString> byName;  // sorted by name, letter case ignored
  QStringList folders{m_portable, m_user};
  folders += m_languageFolders;
  for (const QString &folder : folders) {
    if (folder.isEmpty()) continue;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names)
      if (!byName.contains(name.toCaseFolded())) byName.insert(name.toCaseFolded(), dir.filePath(name));
  }
  return byName.values();
}

}  // namespace lexiscribe::app
