#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lexiscribe::app {

// Runs one user command. An error it throws (the core's errors and any other std::exception) is
// shown with its text in a message box parented to `parent`, and the program goes on; state changed
// before the error stays changed. Returns false when the command failed.
bool runGuarded(QWidget *parent, const std::function<void()> &command);

// The message box of runGuarded, for errors caught elsewhere.
void showError(QWidget *parent, const QString &text);

}  // namespace lexiscribe::app
