#pragma once

#include <QString>

class QWidget;

namespace lexiscribe::app {

enum class SaveAnswer { Yes, No, Cancel, All };

// The save question "Save changes to NAME?" with the buttons Yes, No, Cancel and, when offerAll is
// true, All, in that order. Closing the box counts as Cancel.
SaveAnswer askSaveQuestion(QWidget *parent, const QString &text, bool offerAll);

}  // namespace lexiscribe::app
