#pragma once

#include <QList>
#include <optional>
#include <QString>
#include <QStringList>

#include "base/ini_file.h"

class QObject;
class QMetaProperty;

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

// The settings file lexiscribe.ini. Its sections are read into objects by property paths: every key
// of a section's list is resolved from the section's object (see resolvePropertyPath) and the
// value is converted to the property's type. Keys that name nothing and values of the wrong form are
// skipped without a message; the other keys are still read. An object-valued property reads each of
// its sub-properties from "key.Name"; a list-valued one from its own section "Section_key" with
// "COUNT" and "Item0", "Item1", ...
class TSettingsFile {
public:
  TSettingsFile() = default;
  // Reads path; a missing or unreadable file reads as empty.
  explicit TSettingsFile(const QString &path);

  QString path() const { return m_path; }
  const TIniFile &ini() const { return m_ini; }

  // Reads section's keys into root; owner is the object whose children a first name may select.
  // Returns the number of keys that set something.
  int loadSection(const QString &section, const QStringList &keys, QObject *root, QObject *owner) const;

  // The "Dectionaries" section.
  TSpellingSettings spelling() const;
  // A path from the file made absolute against the settings file's folder.
  QString resolvePath(const QString &file) const;

  // Sets one value and writes the file back (atomically, keeping its other lines) to `target`.
  // Throws lexiscribe::Error when the file cannot be written.
  void writeValue(const QString &section, const QString &key, const QString &value, const QString &target);

  // Splits a delimited value at ";" outside double quotes; quotes around a field are removed ("" is
  // one quote inside them).
  static QStringList splitFields(const QString &value);

private:
  bool loadKey(const QString &section, const QString &key, QObject *root, QObject *owner) const;
  bool loadObject(const QString &section, const QString &path, QObject *object, int depth) const;
  bool loadList(const QString &section, const QString &key, QObject *object, const QMetaProperty &property) const;

  QString m_path;
  TIniFile m_ini;
};

}  // namespace lexiscribe::app
