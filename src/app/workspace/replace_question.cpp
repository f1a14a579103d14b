#include "workspace/replace_question.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace lexiscribe::app {

std::optional<bool> askReplaceExisting(QWidget *parent, const QString &folder, std::int64_t count) {
  const QString text = count == 1 ? QStringLiteral("1 file that this export writes already exists in %1.")
                                  : QStringLiteral("%2 files that this export writes already exist in %1.");
  QMessageBox box(QMessageBox::Question, QStringLiteral("Replace files?"),
                  text.arg(QDir::toNativeSeparators(QDir::cleanPath(folder))).arg(count), QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("ReplaceExistingQuestion"));
  box.setInformativeText(QStringLiteral("Yes replaces them, No keeps them and writes only the missing files, "
                                        "Cancel exports nothing."));
  // One role for all buttons keeps them in the order given, whatever the desktop's button layout.
  auto add = [&box](const QString &caption, const char *name) {
    QPushButton *button = box.addButton(caption, QMessageBox::ActionRole);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };
  QPushButton *yes = add(QStringLiteral("&Yes"), "Yes");
  QPushButton *no = add(QStringLiteral("&No"), "No");
  QPushButton *cancel = add(QStringLiteral("Cancel"), "Cancel");
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == yes) return false;
  if (box.clickedButton() == no) return true;
  return std::nullopt;
}

}  // namespace lexiscribe::app
