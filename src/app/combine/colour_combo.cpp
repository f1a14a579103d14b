#include "combine/colour_combo.h"

#include <QColor>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace lexiscribe::app {

namespace {

// The sixteen standard colours, in the order colour pickers traditionally list them. Each name is
// also the colour's HTML name, so what the user picks is what the markup says.
const char *const kStandardColours[] = {"Black", "Maroon", "Green", "Olive", "Navy",  "Purple", "Teal",    "Gray",
                                        "Silver", "Red",   "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White"};

QPixmap swatch(const QString &name) {
  QPixmap pixmap(16, 12);
  pixmap.fill(QColor::fromString(name.toLower()));
  QPainter painter(&pixmap);
  painter.setPen(Qt::darkGray);
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return pixmap;
}

}  // namespace

QComboBox *makeColourCombo(QWidget *parent, const QString &objectName, const QString &name) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  for (const char *colour : kStandardColours) {
    const QString text = QString::fromLatin1(colour);
    combo->addItem(QIcon(swatch(text)), text);
  }
  combo->setCurrentText(name);
  return combo;
}

QComboBox *makeFixedCombo(QWidget *parent, const QString &objectName, const QStringList &values, const QString &current) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  combo->addItems(values);
  combo->setCurrentText(current);
  return combo;
}

}  // namespace lexiscribe::app
