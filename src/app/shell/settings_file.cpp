/*
 * Reads lexiscribe.ini once into a TIniFile and serves its sections from that copy. Plain sections
 * go through a caller's TSettingsTable. The "Dectionaries" section gets a table built here,
 * because its Count key decides which numbered keys exist. Relative paths from the file are
 * resolved against its folder. A write updates the in-memory copy, saves it to a target path and
 * makes that target the file's path from then on.
 */
#include "shell/settings_file.h"

#include <QDir>
#include <QFileInfo>

namespace lexiscribe::app {

namespace {

// A larger Count is clamped. For example, "5000" reads as 1000, so only Dectionary1 to
// Dectionary1000 are looked up.
constexpr int kMaxDictionaries = 1000;

// Anything but exactly four fields gives no entry. Only a first field of exactly "1" turns the
// entry on, so "1;en.dic;en;English" is on and "yes;en.dic;en;English" is off.
std::optional<TSpellingEntry> spellingEntry(const QString &value) {
  const QStringList fields = TSettingsFile::splitFields(value);
  if (fields.size() != 4) return std::nullopt;
  return TSpellingEntry{fields.at(0) == QLatin1String("1"), fields.at(1), fields.at(2), fields.at(3)};
}

// The validator accepts only values that split into four fields; the text describes that form for
// the warnings.
TSettingEntry spellingKey(const QString &key, std::function<void(const TSpellingEntry &)> set) {
  return setting::text(
      key, QString(), [set = std::move(set)](const QString &value) { set(*spellingEntry(value)); },
      [](const QString &value) { return spellingEntry(value).has_value(); },
      QStringLiteral("four fields separated by \";\" (1 for on, the word-list file, two descriptions)"));
}

}  // namespace

TSettingsFile::TSettingsFile(const QString &path) : m_path(path), m_ini(TIniFile::read(path)) {}

TSettingsTable::Result TSettingsFile::loadSection(const TSettingsTable &table) const { return table.load(m_ini, m_path); }

TSpellingSettings TSettingsFile::spelling(QList<TSettingWarning> *warnings) const {
  const QString section = QStringLiteral("Dectionaries");
  TSpellingSettings settings;
  // "Count" is read first: it decides which numbered keys the section has.
  auto countOf = [](const QString &text) -> std::optional<int> {
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    return ok && count >= 0 ? std::optional<int>(std::min(count, kMaxDictionaries)) : std::nullopt;
  };
  // A missing or unusable Count reads as 0, so no numbered dictionary keys are read at all.
  const int count = countOf(m_ini.value(section, QStringLiteral("Count")).value_or(QString())).value_or(0);
  // Count's setter does nothing; the entry exists so that a bad Count is still reported as a
  // warning.
  QList<TSettingEntry> entries{
      setting::text(
          QStringLiteral("Count"), QStringLiteral("0"), [](const QString &) {},
          [&countOf](const QString &text) { return countOf(text).has_value(); }, QStringLiteral("a number of dictionaries")),
      spellingKey(QStringLiteral("SkipDict"), [&settings](const TSpellingEntry &entry) { settings.skipWords = entry; }),
      spellingKey(QStringLiteral("UserDict"), [&settings](const TSpellingEntry &entry) { settings.userWords = entry; }),
  };
  // Keys are numbered from 1: Count 3 reads Dectionary1, Dectionary2 and Dectionary3, and
  // dictionaries are appended in that order.
  for (int i = 1; i <= count; ++i)
    entries.append(spellingKey(QStringLiteral("Dectionary%1").arg(i),
                               [&settings](const TSpellingEntry &entry) { settings.dictionaries.append(entry); }));
  const TSettingsTable::Result result = TSettingsTable(section, std::move(entries)).load(m_ini, m_path);
  if (warnings) warnings->append(result.warnings);
  // present is true as soon as any one of the three kinds was set.
  settings.present = settings.skipWords || settings.userWords || !settings.dictionaries.isEmpty();
  return settings;
}

// Empty and absolute paths come back unchanged. With no settings path, the current folder is used.
// For example, with /home/u/app/lexiscribe.ini, "dict/../en.dic" becomes /home/u/app/en.dic.
QString TSettingsFile::resolvePath(const QString &file) const {
  if (file.isEmpty() || QDir::isAbsolutePath(file)) return file;
  const QString folder = m_path.isEmpty() ? QDir::currentPath() : QFileInfo(m_path).absolutePath();
  return QDir::cleanPath(QDir(folder).filePath(file));
}

// m_path moves to target only after save returns, so later relative paths resolve against the
// folder that was written.
void TSettingsFile::writeValue(const QString &section, const QString &key, const QString &value, const QString &target) {
  m_ini.setValue(section, key, value);
  m_ini.save(target);
  m_path = target;
}

// For example, 1;"a;b";x gives 1, a;b and x. A quoted field "say ""hi""" gives say "hi". Each
// field is trimmed after its quotes are removed, an empty value gives one empty field, and a
// trailing ";" adds an empty field.
QStringList TSettingsFile::splitFields(const QString &value) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < value.size() && value.at(i + 1) == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char(';')) {
      fields.append(field.trimmed());
      field.clear();
    } else {
      field += c;
    }
  }
  fields.append(field.trimmed());
  return fields;
}

}  // namespace lexiscribe::app
