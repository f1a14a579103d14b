#pragma once

#include <QString>
#include <QStringList>

namespace lexiscribe::app {

// Where the configuration files lie. Each file is looked up in the portable folder (the
// executable's folder) first, then in the user's folder ($XDG_CONFIG_HOME/lexiscribe, else
// ~/.config/lexiscribe). Language files are also looked up where an installation keeps them
// (<prefix>/share/lexiscribe beside <prefix>/bin).
class TConfigFiles {
public:
  // The standard folders of this program.
  TConfigFiles();
  // Explicit folders, for tests and portable set-ups: portable first, then the user's folder.
  TConfigFiles(QString portableFolder, QString userFolder, QStringList languageFolders = {});

  // The fixed file names.
  static QString settingsName() { return QStringLiteral("lexiscribe.ini"); }
  static QString userStylesName() { return QStringLiteral("lexiscribe.ecs"); }
  static QString autoReplaceName() { return QStringLiteral("lexiscribe.ari"); }
  static QString lexerLibraryName() { return QStringLiteral("LexLib.LXL"); }

  // The first existing file of that name, or "" when there is none.
  QString find(const QString &name) const;
  // Where a file of that name is written: where it was read when that folder is writable, else in
  // the user's folder.
  QString writePath(const QString &name) const;
  // Every entry matching "*.lng" (folders with such names included), sorted by name; the first of a
  // name wins.
  QStringList languageFiles() const;

  QString portableFolder() const { return m_portable; }
  QString userFolder() const { return m_user; }

private:
  QString m_portable;
  QString m_user;
  QStringList m_languageFolders;
};

}  // namespace lexiscribe::app
