#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace lexiscribe::app {

// A colour picker limited to the sixteen standard HTML colours, each listed by its name beside a
// swatch; the item text is the name written into the markup ("Navy"). Name selects the start colour.
QComboBox *makeColourCombo(QWidget *parent, const QString &objectName, const QString &name);

// A combo box that accepts only Values, showing Current.
QComboBox *makeFixedCombo(QWidget *parent, const QString &objectName, const QStringList &values, const QString &current);

}  // namespace lexiscribe::app
