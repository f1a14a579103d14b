/*
 * Turns a dotted path of names into an object and one of its Qt meta-properties, and writes text
 * converted to that property's type. resolvePropertyPath walks every name but the last through an
 * object-valued property, the parent for "Owner", or a descendant found by objectName, then looks
 * up the last name with findProperty. writePropertyText runs the text through convert, which picks
 * a parse by the property's meta type, and writes only a value that parsed. Names are compared
 * without regard to letter case.
 */
#include "shell/property_path.h"

#include <QColor>
#include <QMetaEnum>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace lexiscribe::app {

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QObject *objectProperty(QObject *object, const QString &name) {
  const QMetaProperty property = findProperty(object, name);
  if (!property.isValid() || !isObjectProperty(property)) return nullptr;
  return property.read(object).value<QObject *>();
}

// findChildren searches all descendants by default; the first whose objectName matches in any
// letter case wins, and an empty name matches nothing.
QObject *namedObject(QObject *owner, const QString &name) {
  if (!owner || name.isEmpty()) return nullptr;
  for (QObject *child : owner->findChildren<QObject *>())
    if (sameName(child->objectName(), name)) return child;
  return nullptr;
}

// A plain enumeration takes one key name; a flag type needs brackets, so "[A, B]" ORs the values
// of keys A and B, "[]" gives 0, and one unknown key refuses the whole text.
std::optional<QVariant> enumValue(const QMetaEnum &meta, const QString &text) {
  if (!meta.isFlag()) {
    bool ok = false;
    const int value = meta.keyToValue(text.trimmed().toLatin1().constData(), &ok);
    if (!ok) return std::nullopt;
    return QVariant(value);
  }
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']'))) return std::nullopt;
  int value = 0;
  for (const QString &name : trimmed.mid(1, trimmed.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int bit = meta.keyToValue(name.trimmed().toLatin1().constData(), &ok);
    if (!ok) return std::nullopt;
    value |= bit;
  }
  return QVariant(value);
}

// Types it does not list give nothing, so writePropertyText reports false instead of writing some
// default.
std::optional<QVariant> convert(const QMetaProperty &property, const QString &text, QChar listSeparator) {
  if (property.isEnumType()) return enumValue(property.enumerator(), text);
  bool ok = false;
  switch (property.metaType().id()) {
    case QMetaType::Bool:
      // Only the words True and False, in any letter case, are accepted; "1" or "yes" is refused.
      if (sameName(text, QStringLiteral("True"))) return QVariant(true);
      if (sameName(text, QStringLiteral("False"))) return QVariant(false);
      return std::nullopt;
    case QMetaType::Int: {
      const int value = text.toInt(&ok, 10);
      return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case QMetaType::UInt: {
      const uint value = text.toUInt(&ok, 10);
      return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case QMetaType::LongLong: {
      const qlonglong value = text.toLongLong(&ok, 10);
      return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case QMetaType::Double: {
      const double value = text.toDouble(&ok);
      return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case QMetaType::QString: return QVariant(text);
    case QMetaType::QChar:
      if (text.isEmpty()) return std::nullopt;
      return QVariant(text.at(0));
    case QMetaType::QColor: {
      const QColor color = QColor::fromString(text.trimmed());
      return color.isValid() ? std::optional<QVariant>(color) : std::nullopt;
    }
    case QMetaType::QStringList:
      // Without a separator a list property cannot be written; with ',' the text "a,b" gives two
      // items, and empty text gives one empty item.
      if (listSeparator.isNull()) return std::nullopt;
      return QVariant(text.split(listSeparator));
    default: return std::nullopt;
  }
}

}  // namespace

// Scans every property including inherited ones; the first case-insensitive match wins, so a later
// name differing only in case is never returned.
QMetaProperty findProperty(const QObject *object, const QString &name) {
  if (!object) return {};
  const QMetaObject *meta = object->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i)
    if (sameName(QString::fromLatin1(meta->property(i).name()), name)) return meta->property(i);
  return {};
}

bool isObjectProperty(const QMetaProperty &property) {
  // True only for pointer-to-QObject types, which objectProperty reads with value<QObject *>().
  return property.isValid() && (property.metaType().flags() & QMetaType::PointerToQObject);
}

std::optional<TPropertyTarget> resolvePropertyPath(QObject *start, const QString &path, QObject *owner) {
  const QStringList names = path.split(QLatin1Char('.'));
  QObject *current = start;
  // A step that yields null ends the walk, and the null is refused below; a one-name path skips
  // the loop and looks the property up on start.
  for (qsizetype i = 0; i + 1 < names.size() && current; ++i) {
    const QString &name = names.at(i);
    // An object-valued property takes precedence over "Owner" and over a descendant of the same
    // name.
    if (QObject *value = objectProperty(current, name))
      current = value;
    else if (sameName(name, QStringLiteral("Owner")))
      current = current->parent();
    else
      current = namedObject(i == 0 ? owner : current, name);
  }
  // A path ending in a dot has an empty last name and resolves to nothing.
  if (!current || names.last().isEmpty()) return std::nullopt;
  const QMetaProperty property = findProperty(current, names.last());
  if (!property.isValid()) return std::nullopt;
  return TPropertyTarget{current, property};
}

bool writePropertyText(QObject *object, const QMetaProperty &property, const QString &text, QChar listSeparator) {
  // A read-only or invalid property is refused before any conversion is tried.
  if (!object || !property.isWritable()) return false;
  const std::optional<QVariant> value = convert(property, text, listSeparator);
  // False both when the text did not parse and when QMetaProperty::write refused the value.
  return value && property.write(object, *value);
}

}  // namespace lexiscribe::app
