#include "base/command_guard.h"

#include <QMessageBox>
#include <QString>
#include <exception>

#include "base/message_texts.h"
#include "common/error.h"

namespace lexiscribe::app {

void showError(QWidget *parent, const QString &text) {
  QMessageBox box(QMessageBox::Critical, TMessageTexts::of(parent).errorTitle(), text, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ErrorMessage"));
  // Error texts quote what the user typed (a pattern such as <p class="Header">): never markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool runGuarded(QWidget *parent, const std::function<void()> &command) { return runGuarded(parent, command, nullptr); }

bool runGuarded(QWidget *parent, const std::function<void()> &command,
                const std::function<bool(const Error &)> &handle) {
  try {
    command();
    return true;
  } catch (const Error &error) {
    if (!handle || !handle(error)) showError(parent, QString::fromUtf8(error.what()));
  } catch (const std::exception &error) {
    // The core's error text already names the file: "FILE: what is wrong".
    showError(parent, QString::fromUtf8(error.what()));
  }
  return false;
}

}  // namespace lexiscribe::app
