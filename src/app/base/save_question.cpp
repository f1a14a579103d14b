/*
 * Builds a modal question box with Yes, No, Cancel and optionally All, runs it and maps the
 * clicked button back to a SaveAnswer; askSaveQuestion only sets the confirm title and object name
 * and leaves the buttons to askYesNoCancel, which other boxes can use as well.
 */
#include "base/save_question.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "base/message_texts.h"
namespace lexiscribe::app {

SaveAnswer askSaveQuestion(QWidget *parent, const QString &text, bool offerAll) {
  QMessageBox box(QMessageBox::Question, TMessageTexts::of(parent).confirmTitle(), text, QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("SaveQuestion"));
  return askYesNoCancel(box, offerAll, SaveAnswer::Yes);
}

SaveAnswer askYesNoCancel(QMessageBox &box, bool offerAll, SaveAnswer preferred) {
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
  const std::pair<SaveAnswer, QPushButton *> buttons[] = {
      {SaveAnswer::Yes, yes}, {SaveAnswer::No, no}, {SaveAnswer::Cancel, cancel}, {SaveAnswer::All, all}};
  // All is null when it is not offered, so preferring All then sets no default button.
  for (const auto &[answer, button] : buttons)
    if (answer == preferred && button) box.setDefaultButton(button);
  box.setEscapeButton(cancel);
  box.exec();
  const auto *clicked = box.clickedButton();
  // Escape clicks Cancel; a box closed some other way leaves no clicked button, and since null
  // entries are skipped the loop finds nothing and the answer falls through to Cancel.
  for (const auto &[answer, button] : buttons)
    if (button && clicked == button) return answer;
  return SaveAnswer::Cancel;
}

}  // namespace lexiscribe::app
