/*
 * Shows a modal question box with the buttons Yes, No, Cancel and, if asked, All, each with its
 * own object name, and maps the button that was clicked to a SaveAnswer.
 */
#include "shell/save_question.h"

#include <QMessageBox>
#include <QPushButton>

namespace lexiscribe::app {

SaveAnswer askSaveQuestion(QWidget *parent, const QString &text, bool offerAll) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("SaveQuestion"));
  // One role for all buttons keeps them in the order given, whatever the desktop's button layout.
  auto add = [&box](const QString &caption, const char *name) {
    QPushButton *button = box.addButton(caption, QMessageBox::ActionRole);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };
  QPushButton *yes = add(QStringLiteral("&Yes"), "Yes");
  QPushButton *no = add(QStringLiteral("&No"), "No");
  QPushButton *cancel = add(QStringLiteral("Cancel"), "Cancel");
  QPushButton *all = offerAll ? add(QStringLiteral("&All"), "All") : nullptr;
  // Enter picks Yes. Escape clicks Cancel, so dismissing the box without a choice also maps to
  // Cancel.
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  box.exec();
  const auto *clicked = box.clickedButton();
  if (clicked == yes) return SaveAnswer::Yes;
  if (clicked == no) return SaveAnswer::No;
  // The null check matters when offerAll is false: if no button was clicked, clickedButton is null
  // and would otherwise equal the null All button and return All.
  if (all && clicked == all) return SaveAnswer::All;
  return SaveAnswer::Cancel;
}

}  // namespace lexiscribe::app
