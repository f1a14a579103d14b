#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lexiscribe {
class Error;
}

namespace lexiscribe::app {

// Runs one user command. An error it throws (the core's errors and any other std::exception) is
// shown with its text in a message box parented to `parent`, and the program goes on; state changed
// before the error stays changed. Returns false when the command failed.
bool runGuarded(QWidget *parent, const std::function<void()> &command);

// The same, with a first look at the core's errors: `handle` shows an error in a way of its own and
// returns true, or returns false to leave it to the message box.
bool runGuarded(QWidget *parent, const std::function<void()> &command,
                const std::function<bool(const Error &)> &handle);

// The message box of runGuarded, for errors caught elsewhere.
void showError(QWidget *parent, const QString &text);

}  // namespace lexiscribe::app
