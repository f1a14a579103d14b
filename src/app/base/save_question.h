#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace lexiscribe::app {

enum class SaveAnswer { Yes, No, Cancel, All };

// The save question "Save changes to NAME?" with the buttons Yes, No, Cancel and, when offerAll is
// true, All, in that order. Closing the box counts as Cancel.
SaveAnswer askSaveQuestion(QWidget *parent, const QString &text, bool offerAll);

// Adds Yes, No, Cancel and, when offerAll is true, All to Box in that order, runs it and returns
// the button clicked (Cancel when it was closed). Preferred is the default button.
SaveAnswer askYesNoCancel(QMessageBox &box, bool offerAll, SaveAnswer preferred);

}  // namespace lexiscribe::app
