#pragma once

#include <QList>
#include <QMetaEnum>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QColor;

namespace lexiscribe::app {

class TIniFile;

// Something in a settings file that the program could not use: where it is and what was wrong.
struct TSettingWarning {
  QString file;     // the settings file (empty when the text came from elsewhere)
  int line = 0;     // of the key, counted from 1; 0 when no one line is to blame
  QString section;
  QString key;
  QString problem;  // "names nothing", "\"wide\" is not a whole number", ...
  // "FILE:LINE: [Section] key: problem", the parts that are known.
  QString toString() const;
};

// One key of a settings section: the key as written in the file (letter case ignored), its built-in
// value in the file's form (empty when it is the editor's or the desktop's own), the check that turns
// a value's text into a typed value (nothing when the text has the wrong form; `form` says what it
// should be), and the setter that applies the typed value to the object it belongs to.
struct TSettingEntry {
  enum class Kind {
    Value,    // key=value
    List,     // items in a section of their own, "Section_key", with COUNT and Item0, Item1, ...
    Ignored,  // a key that files written for other programs hold: accepted, no effect here
  };
  QString key;
  QString builtIn;
  QString form;
  Kind kind = Kind::Value;
  std::function<std::optional<QVariant>(const QString &text)> check;
  std::function<void(const QVariant &value)> set;
};

// Entries for the value forms of the settings file.
namespace setting {
// "True" or "False", letter case ignored.
TSettingEntry boolean(const QString &key, const QString &builtIn, std::function<void(bool)> set);
// A whole number in decimal.
TSettingEntry integer(const QString &key, const QString &builtIn, std::function<void(int)> set);
// Any text, as it stands; `valid`, when given, refuses texts the setter could not use.
TSettingEntry text(const QString &key, const QString &builtIn, std::function<void(const QString &)> set,
                   std::function<bool(const QString &)> valid = {}, const QString &form = {});
// A colour name or "#rrggbb".
TSettingEntry colour(const QString &key, const QString &builtIn, std::function<void(const QColor &)> set);
// The name of one value of `meta` (letter case as declared).
TSettingEntry enumeration(const QString &key, const QString &builtIn, const QMetaEnum &meta, std::function<void(int)> set);
// Names of values of the flag type `meta` in square brackets, separated by commas: "[a, b]"; "[]" is none.
TSettingEntry flags(const QString &key, const QString &builtIn, const QMetaEnum &meta, std::function<void(int)> set);
// A list of texts read from its own section (the list is replaced, even by an empty one).
TSettingEntry list(const QString &key, std::function<void(const QStringList &)> set);
// A key the file format has and this program has no use for.
TSettingEntry ignored(const QString &key);
}  // namespace setting

// The keys of one settings section, each listed once with its check and setter. Reading a section
// goes through the table in its order; a key of the file that the table lacks, a value of the wrong
// form and a repeated key are reported as warnings and the other keys are still read.
class TSettingsTable {
public:
  TSettingsTable(QString section, QList<TSettingEntry> entries);

  const QString &section() const { return m_section; }
  const QList<TSettingEntry> &entries() const { return m_entries; }
  // The entry of key, letter case ignored; null when there is none.
  const TSettingEntry *find(const QString &key) const;

  struct Result {
    QStringList applied;  // keys (as the table spells them) whose value was set
    QList<TSettingWarning> warnings;
  };
  // Applies the section of ini. A missing key or an empty value leaves its object unchanged; the
  // first of repeated keys counts. A setter that throws is reported like a value of the wrong form.
  // `file` names the file in the warnings, which come in the order of their lines.
  Result load(const TIniFile &ini, const QString &file) const;

private:
  void loadList(const TIniFile &ini, const TSettingEntry &entry, const QString &file, Result &result) const;

  QString m_section;
  QList<TSettingEntry> m_entries;
};

}  // namespace lexiscribe::app
