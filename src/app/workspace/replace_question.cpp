/*
 * Asks once whether a resource export may replace existing files and maps the answer to
 * keep-or-replace.
 */
#include "workspace/replace_question.h"

#include <QDir>
#include <QMessageBox>

#include "base/save_question.h"
#include "base/message_texts.h"

namespace lexiscribe::app {

std::optional<bool> askReplaceExisting(QWidget *parent, const QString &folder, std::int64_t count) {
  // The wording follows the count: 1 gives the singular sentence, and any other count the plural.
  const QString text = count == 1 ? QStringLiteral("1 file that this export writes already exists in %1.")
                                  : QStringLiteral("%2 files that this export writes already exist in %1.");
  QMessageBox box(QMessageBox::Question, TMessageTexts::of(parent).replaceFilesTitle(),
                  text.arg(QDir::toNativeSeparators(QDir::cleanPath(folder))).arg(count), QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("ReplaceExistingQuestion"));
  box.setInformativeText(QStringLiteral("Yes replaces them, No keeps them and writes only the missing files, "
                                        "Cancel exports nothing."));
  switch (askYesNoCancel(box, false, SaveAnswer::Cancel)) {
    // Yes replaces the files, so it returns false (keep nothing); No returns true, and any other
    // answer returns nullopt.
    case SaveAnswer::Yes: return false;
    case SaveAnswer::No: return true;
    default: return std::nullopt;
  }
}

}  // namespace lexiscribe::app
