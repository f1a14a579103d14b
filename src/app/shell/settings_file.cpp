#include "shell/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>
#include <QObject>
#include <exception>

#include "shell/property_path.h"

namespace lexiscribe::app {

namespace {

constexpr int kMaxDepth = 4;           // object-valued properties inside object-valued properties
constexpr int kMaxListItems = 100000;  // a COUNT beyond this is taken as damaged

std::optional<TSpellingEntry> spellingEntry(const std::optional<QString> &value) {
  if (!value) return std::nullopt;
  const QStringList fields = TSettingsFile::splitFields(*value);
  if (fields.size() != 4) return std::nullopt;
  return TSpellingEntry{fields.at(0) == QLatin1String("1"), fields.at(1), fields.at(2), fields.at(3)};
}

}  // namespace

TSettingsFile::TSettingsFile(const QString &path) : m_path(path), m_ini(TIniFile::read(path)) {}

int TSettingsFile::loadSection(const QString &section, const QStringList &keys, QObject *root, QObject *owner) const {
  int loaded = 0;
  for (const QString &key : keys) {
    // One key that cannot be handled never stops the others.
    try {
      if (loadKey(section, key, root, owner)) ++loaded;
    } catch (const std::exception &) {
    }
  }
  return loaded;
}

bool TSettingsFile::loadKey(const QString &section, const QString &key, QObject *root, QObject *owner) const {
  const std::optional<TPropertyTarget> target = resolvePropertyPath(root, key, owner);
  if (!target) return false;
  if (isListProperty(target->property)) return loadList(section, key, target->object, target->property);
  if (isObjectProperty(target->property)) {
    QObject *object = target->property.read(target->object).value<QObject *>();
    return object && loadObject(section, key, object, 0);
  }
  const std::optional<QString> value = m_ini.value(section, key);
  if (!value || value->isEmpty()) return false;
  return writePropertyText(target->object, target->property, *value);
}

bool TSettingsFile::loadObject(const QString &section, const QString &path, QObject *object, int depth) const {
  if (depth > kMaxDepth) return false;
  bool any = false;
  const QMetaObject *meta = object->metaObject();
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (!property.isStored()) continue;
    const QString key = path + QLatin1Char('.') + QString::fromLatin1(property.name());
    if (isObjectProperty(property)) {
      if (QObject *child = property.read(object).value<QObject *>()) any |= loadObject(section, key, child, depth + 1);
      continue;
    }
    const std::optional<QString> value = m_ini.value(section, key);
    if (value && !value->isEmpty()) any |= writePropertyText(object, property, *value);
  }
  return any;
}

bool TSettingsFile::loadList(const QString &section, const QString &key, QObject *object,
                             const QMetaProperty &property) const {
  const QString listSection = section + QLatin1Char('_') + key;
  if (!m_ini.hasSection(listSection)) return false;
  bool ok = false;
  int count = m_ini.value(listSection, QStringLiteral("COUNT")).value_or(QStringLiteral("0")).trimmed().toInt(&ok);
  if (!ok || count < 0) count = 0;
  count = std::min(count, kMaxListItems);
  QStringList items;
  for (int i = 0; i < count; ++i)
    if (const std::optional<QString> item = m_ini.value(listSection, QStringLiteral("Item%1").arg(i))) items.append(*item);
  return property.write(object, items);
}

TSpellingSettings TSettingsFile::spelling() const {
  const QString section = QStringLiteral("Dectionaries");
  TSpellingSettings settings;
  bool ok = false;
  int count = m_ini.value(section, QStringLiteral("Count")).value_or(QStringLiteral("0")).trimmed().toInt(&ok);
  if (!ok || count < 0) count = 0;
  count = std::min(count, 1000);
  settings.skipWords = spellingEntry(m_ini.value(section, QStringLiteral("SkipDict")));
  settings.userWords = spellingEntry(m_ini.value(section, QStringLiteral("UserDict")));
  for (int i = 1; i <= count; ++i)
    if (auto entry = spellingEntry(m_ini.value(section, QStringLiteral("Dectionary%1").arg(i))))
      settings.dictionaries.append(*entry);
  settings.present = settings.skipWords || settings.userWords || !settings.dictionaries.isEmpty();
  return settings;
}

QString TSettingsFile::resolvePath(const QString &file) const {
  if (file.isEmpty() || QDir::isAbsolutePath(file)) return file;
  const QString folder = m_path.isEmpty() ? QDir::currentPath() : QFileInfo(m_path).absolutePath();
  return QDir::cleanPath(QDir(folder).filePath(file));
}

void TSettingsFile::writeValue(const QString &section, const QString &key, const QString &value, const QString &target) {
  m_ini.setValue(section, key, value);
  m_ini.save(target);
  m_path = target;
}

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
