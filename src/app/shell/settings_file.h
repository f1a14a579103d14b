#pragma once

#include <QList>
#include <optional>
#include <QString>
#include <QStringList>

#include "base/ini_file.h"
#include "base/settings_table.h"

namespace lexiscribe::app {

// One entry of the "Dectionaries" section: "1" (on) or anything else (off), the word-list file
// (relative to the settings file's folder, or a full path) and two descriptive texts.
struct TSpellingEntry {
  bool on = false;
  QString file;
  QString language;
  QString description;
};

// The spelling dictionaries the settings file names; `present` is false when it names none, so the
// built-in choice (the system's dictionary for the user's language) stays.
struct TSpellingSettings {
  bool present = false;
  std::optional<TSpellingEntry> skipWords;
  std::optional<TSpellingEntry> userWords;
  QList<TSpellingEntry> dictionaries;
};

// The settings file lexiscribe.ini. Its sections are read through tables of their keys (see
// TSettingsTable): what cannot be used is returned as warnings naming the file, the line and the
// problem, and the other keys are still read.
class TSettingsFile {
public:
  TSettingsFile() = default;
  // Reads path; a missing or unreadable file reads as empty.
  explicit TSettingsFile(const QString &path);

  QString path() const { return m_path; }
  const TIniFile &ini() const { return m_ini; }

  // Applies table's section of the file.
  TSettingsTable::Result loadSection(const TSettingsTable &table) const;

  // The "Dectionaries" section; what it holds that cannot be used is added to warnings.
  TSpellingSettings spelling(QList<TSettingWarning> *warnings = nullptr) const;
  // A path from the file made absolute against the settings file's folder.
  QString resolvePath(const QString &file) const;

  // Sets one value and writes the file back (atomically, keeping its other lines) to `target`.
  // Throws lexiscribe::Error when the file cannot be written.
  void writeValue(const QString &section, const QString &key, const QString &value, const QString &target);

  // Splits a delimited value at ";" outside double quotes; quotes around a field are removed ("" is
  // one quote inside them).
  static QStringList splitFields(const QString &value);

private:
  QString m_path;
  TIniFile m_ini;
};

}  // namespace lexiscribe::app
