#pragma once

#include <QMetaProperty>
#include <QString>
#include <optional>

class QObject;

namespace lexiscribe::app {

// A property reached from an object by a path of names separated by dots.
struct TPropertyTarget {
  QObject *object = nullptr;
  QMetaProperty property;
};

// Resolves path from start. Every name before the last selects, in turn, an object-valued property
// of the current object; where there is none, "Owner" selects the current object's parent, and any
// other name the object of that objectName below `owner` (at the first step) or below the current
// object. The last name is the property. Names are compared without regard to letter case. Nothing
// when any step fails.
std::optional<TPropertyTarget> resolvePropertyPath(QObject *start, const QString &path, QObject *owner);

// The property of that name (letter case ignored), or an invalid one.
QMetaProperty findProperty(const QObject *object, const QString &name);

// Whether the property holds an object (a path goes on through it).
bool isObjectProperty(const QMetaProperty &property);

// Converts text to the property's type and writes it: numbers in decimal, Booleans as True or False,
// enumerations by the names of their values, sets as "[name, name]", colours by name or "#rrggbb",
// a character as the text's first character, texts as they stand; a list property takes the text
// split at `listSeparator` when one is given. False when the text does not fit or the write fails.
bool writePropertyText(QObject *object, const QMetaProperty &property, const QString &text,
                       QChar listSeparator = QChar());

}  // namespace lexiscribe::app
