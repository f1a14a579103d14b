/*
 * Reads one section of a settings file into the program through a table of typed entries. The
 * setting:: factories build each entry from a check, which turns the value's text into a QVariant
 * or refuses it, and a setter, which applies that value. TSettingsTable::load first goes through
 * the file's lines to report unknown, repeated and misplaced keys, then walks the table in its own
 * order, checking and applying each value, and hands List entries to loadList, which reads COUNT
 * and Item0, Item1, ... from a section of their own. Warnings gather in the Result and are sorted
 * by line before it is returned.
 */
#include "base/settings_table.h"

#include <QColor>
#include <QHash>
#include <algorithm>
#include <exception>

#include "base/ini_file.h"

namespace lexiscribe::app {

namespace {

// Once COUNT is clamped to this, every Item key at or above it is reported as beyond COUNT.
constexpr int kMaxListItems = 100000;  // a COUNT beyond this is taken as damaged

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString enumNames(const QMetaEnum &meta) {
  QStringList names;
  for (int i = 0; i < meta.keyCount(); ++i) names.append(QString::fromLatin1(meta.key(i)));
  return names.join(QStringLiteral(", "));
}

std::optional<int> enumValue(const QMetaEnum &meta, const QString &name) {
  bool ok = false;
  // Only surrounding spaces are dropped; keyToValue compares names with the letter case they were
  // declared with.
  const int value = meta.keyToValue(name.trimmed().toLatin1().constData(), &ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

TSettingEntry valueEntry(const QString &key, const QString &builtIn, const QString &form,
                         std::function<std::optional<QVariant>(const QString &)> check,
                         std::function<void(const QVariant &)> set) {
  return TSettingEntry{key, builtIn, form, TSettingEntry::Kind::Value, std::move(check), std::move(set)};
}

}  // namespace

QString TSettingWarning::toString() const {
  QString where = file;
  if (line > 0) where += (where.isEmpty() ? QString() : QStringLiteral(":")) + QString::number(line);
  QString text = where.isEmpty() ? QString() : where + QStringLiteral(": ");
  if (!section.isEmpty()) text += QLatin1Char('[') + section + QStringLiteral("] ");
  if (!key.isEmpty()) text += key + QStringLiteral(": ");
  return text + problem;
}

namespace setting {

TSettingEntry boolean(const QString &key, const QString &builtIn, std::function<void(bool)> set) {
  return valueEntry(
      key, builtIn, QStringLiteral("True or False"),
      [](const QString &text) -> std::optional<QVariant> {
        if (sameName(text, QStringLiteral("True"))) return QVariant(true);
        if (sameName(text, QStringLiteral("False"))) return QVariant(false);
        return std::nullopt;
      },
      [set = std::move(set)](const QVariant &value) { set(value.toBool()); });
}

TSettingEntry integer(const QString &key, const QString &builtIn, std::function<void(int)> set) {
  return valueEntry(
      key, builtIn, QStringLiteral("a whole number"),
      [](const QString &text) -> std::optional<QVariant> {
        bool ok = false;
        // Base 10: "010" reads as 10, while "0x10" and numbers outside the int range are refused.
        const int value = text.toInt(&ok, 10);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
      },
      [set = std::move(set)](const QVariant &value) { set(value.toInt()); });
}

TSettingEntry text(const QString &key, const QString &builtIn, std::function<void(const QString &)> set,
                   std::function<bool(const QString &)> valid, const QString &form) {
  return valueEntry(
      key, builtIn, form.isEmpty() ? QStringLiteral("a text") : form,
      [valid = std::move(valid)](const QString &text) -> std::optional<QVariant> {
        // Without valid any text passes; load never calls a check with an empty text, since it
        // skips empty values.
        if (valid && !valid(text)) return std::nullopt;
        return QVariant(text);
      },
      [set = std::move(set)](const QVariant &value) { set(value.toString()); });
}

TSettingEntry colour(const QString &key, const QString &builtIn, std::function<void(const QColor &)> set) {
  return valueEntry(
      key, builtIn, QStringLiteral("a colour name or #rrggbb"),
      [](const QString &text) -> std::optional<QVariant> {
        // Spaces around the name are dropped before parsing, so " red " is accepted.
        const QColor color = QColor::fromString(text.trimmed());
        return color.isValid() ? std::optional<QVariant>(color) : std::nullopt;
      },
      [set = std::move(set)](const QVariant &value) { set(value.value<QColor>()); });
}

TSettingEntry enumeration(const QString &key, const QString &builtIn, const QMetaEnum &meta, std::function<void(int)> set) {
  return valueEntry(
      key, builtIn, QStringLiteral("one of ") + enumNames(meta),
      [meta](const QString &text) -> std::optional<QVariant> {
        const std::optional<int> value = enumValue(meta, text);
        return value ? std::optional<QVariant>(*value) : std::nullopt;
      },
      [set = std::move(set)](const QVariant &value) { set(value.toInt()); });
}

TSettingEntry flags(const QString &key, const QString &builtIn, const QMetaEnum &meta, std::function<void(int)> set) {
  return valueEntry(
      key, builtIn, QStringLiteral("a set in [ ] of ") + enumNames(meta),
      [meta](const QString &text) -> std::optional<QVariant> {
        const QString trimmed = text.trimmed();
        // Example: "[Bold, Italic]" splits into "Bold" and " Italic", each trimmed by enumValue,
        // and the value is their bits ORed together; "[]" and "[,]" both give 0, and a single
        // unknown name refuses the whole value.
        if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']'))) return std::nullopt;
        int value = 0;
        for (const QString &name : trimmed.mid(1, trimmed.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
          const std::optional<int> bit = enumValue(meta, name);
          if (!bit) return std::nullopt;
          value |= *bit;
        }
        return QVariant(value);
      },
      [set = std::move(set)](const QVariant &value) { set(value.toInt()); });
}

TSettingEntry list(const QString &key, std::function<void(const QStringList &)> set) {
  // No check: load sends List entries to loadList before it would call one.
  return TSettingEntry{key, QString(), QStringLiteral("a list in its own section"), TSettingEntry::Kind::List, {},
                       [set = std::move(set)](const QVariant &value) { set(value.toStringList()); }};
}

TSettingEntry ignored(const QString &key) {
  // Neither check nor setter; load skips these entries before it uses either.
  return TSettingEntry{key, QString(), QString(), TSettingEntry::Kind::Ignored, {}, {}};
}

}  // namespace setting

TSettingsTable::TSettingsTable(QString section, QList<TSettingEntry> entries)
    : m_section(std::move(section)), m_entries(std::move(entries)) {}

// A linear scan, so if the table listed a key twice only its first entry would ever be found.
const TSettingEntry *TSettingsTable::find(const QString &key) const {
  for (const TSettingEntry &entry : m_entries)
    if (sameName(entry.key, key)) return &entry;
  return nullptr;
}

TSettingsTable::Result TSettingsTable::load(const TIniFile &ini, const QString &file) const {
  Result result;
  auto warn = [&](int line, const QString &key, const QString &problem) {
    result.warnings.append(TSettingWarning{file, line, m_section, key, problem});
  };

  // What the file holds that the table cannot take: unknown keys and keys given twice.
  const std::vector<TIniFile::Entry> lines = ini.entries(m_section);
  // Case-folded key to the line it first appears on; the second loop takes its warning lines from
  // here as well.
  QHash<QString, int> firstLine;
  for (const TIniFile::Entry &line : lines) {
    const QString folded = line.key.toCaseFolded();
    // "Font.Name" and "font.name" count as the same key, and the warning for the later one cites
    // the first one's line.
    if (firstLine.contains(folded)) {
      warn(line.line, line.key, QStringLiteral("repeated; line %1 counts").arg(firstLine.value(folded)));
      continue;
    }
    firstLine.insert(folded, line.line);
    const TSettingEntry *entry = find(line.key);
    if (!entry) {
      // "Font" alone: the table has its parts ("Font.Name", ...), not the group.
      const bool group = std::any_of(m_entries.cbegin(), m_entries.cend(), [&line](const TSettingEntry &e) {
        return e.key.startsWith(line.key + QLatin1Char('.'), Qt::CaseInsensitive);
      });
      warn(line.line, line.key,
           group ? QStringLiteral("names no value of its own; its parts are set as %1.Name and so on").arg(line.key)
                 : QStringLiteral("names nothing"));
    } else if (entry->kind == TSettingEntry::Kind::List && !line.value.isEmpty()) {
      warn(line.line, line.key,
           QStringLiteral("a list is read from its own section [%1_%2]").arg(m_section, entry->key));
    }
  }

  for (const TSettingEntry &entry : m_entries) {
    if (entry.kind == TSettingEntry::Kind::Ignored) continue;
    if (entry.kind == TSettingEntry::Kind::List) {
      loadList(ini, entry, file, result);
      continue;
    }
    const std::optional<QString> value = ini.value(m_section, entry.key);
    // A missing key or an empty value leaves the object as it was, with no warning and no entry in
    // applied.
    if (!value || value->isEmpty()) continue;
    const int line = firstLine.value(entry.key.toCaseFolded());
    // A refused value is reported and the setter is not called, so the object keeps what it had.
    const std::optional<QVariant> typed = entry.check(*value);
    if (!typed) {
      warn(line, entry.key, QStringLiteral("%1 is not %2").arg(quoted(*value), entry.form));
      continue;
    }
    // One key that cannot be applied never stops the others.
    try {
      // A setter refuses a value by throwing a std::exception; its message becomes the warning's
      // problem.
      entry.set(*typed);
      result.applied.append(entry.key);
    } catch (const std::exception &error) {
      warn(line, entry.key, QString::fromUtf8(error.what()));
    }
  }
  // In the order of the file, as a reader goes through it.
  std::stable_sort(result.warnings.begin(), result.warnings.end(),
                   [](const TSettingWarning &a, const TSettingWarning &b) { return a.line < b.line; });
  return result;
}

void TSettingsTable::loadList(const TIniFile &ini, const TSettingEntry &entry, const QString &file,
                              Result &result) const {
  // Example: section "Window" with the list key "Recent" reads from [Window_Recent]; without that
  // section the list is not touched and the key is not in applied.
  const QString listSection = m_section + QLatin1Char('_') + entry.key;
  if (!ini.hasSection(listSection)) return;
  auto warn = [&](int line, const QString &key, const QString &problem) {
    result.warnings.append(TSettingWarning{file, line, listSection, key, problem});
  };
  const std::vector<TIniFile::Entry> lines = ini.entries(listSection);
  int count = 0;
  bool counted = false;
  for (const TIniFile::Entry &line : lines) {
    // Only the first COUNT is read; the second loop passes over every COUNT key, later ones
    // included, without a warning.
    if (!sameName(line.key, QStringLiteral("COUNT"))) continue;
    bool ok = false;
    count = line.value.trimmed().toInt(&ok);
    // A bad or negative COUNT reads as 0: nothing is read, yet the list is still replaced by an
    // empty one below.
    if (!ok || count < 0) {
      warn(line.line, line.key, QStringLiteral("%1 is not a whole number of items").arg(quoted(line.value)));
      count = 0;
    }
    counted = true;
    break;
  }
  count = std::min(count, kMaxListItems);
  for (const TIniFile::Entry &line : lines) {
    if (sameName(line.key, QStringLiteral("COUNT"))) continue;
    bool ok = false;
    // The text after "Item" must be a whole number: "Item03" is 3, while "Item", "Itemx" and
    // "Item-1" are reported as naming nothing.
    const int index = line.key.startsWith(QLatin1String("Item"), Qt::CaseInsensitive) ? line.key.mid(4).toInt(&ok) : -1;
    // Without COUNT, count stays 0, so every ItemN in the section is reported as not read.
    if (!ok || index < 0)
      warn(line.line, line.key, QStringLiteral("names nothing"));
    else if (index >= count)
      warn(line.line, line.key,
           counted ? QStringLiteral("beyond COUNT=%1, not read").arg(count) : QStringLiteral("not read: the section has no COUNT"));
  }
  QStringList items;
  // Gaps are skipped, not filled: COUNT=3 with only Item0 and Item2 gives a list of two items.
  for (int i = 0; i < count; ++i)
    if (const std::optional<QString> item = ini.value(listSection, QStringLiteral("Item%1").arg(i))) items.append(*item);
  try {
    entry.set(QVariant(items));
    result.applied.append(entry.key);
  } catch (const std::exception &error) {
    // A setter failure here has no line or key, so the warning shows only the file and the list
    // section.
    warn(0, QString(), QString::fromUtf8(error.what()));
  }
}

}  // namespace lexiscribe::app
