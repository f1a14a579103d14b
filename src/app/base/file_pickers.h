#pragma once

#include <QString>

class QWidget;

namespace lexiscribe::app {

// The open and save questions of the dictionary commands. The open question remembers the folder of
// its last confirmed answer for the rest of the run; a save question starts in the folder of the last
// save that succeeded (the caller says so with rememberSaveFolder once its output is written), so a
// folder where writing failed is not offered again. Before either has an answer, each starts in the
// other's folder. No question ever starts in a pseudo-filesystem
// folder (/proc, /sys, /dev): the home folder is offered instead. Each dialog carries an objectName
// so tests can answer it. Filters are Qt name filters separated by ";;" ("Text files (*.txt)"). An
// empty result means the user cancelled.
QString pickOpenFile(QWidget *parent, const QString &objectName, const QString &filter);
// Asks before an existing file is replaced; DefaultSuffix is added to a typed name without one.
// InitialName, when given, is the name suggested in the name field.
QString pickSaveFile(QWidget *parent, const QString &objectName, const QString &filter,
                     const QString &defaultSuffix, const QString &initialName);

// The save question of the text exports: "Text files (*.txt)", suffix "txt", InitialName suggested.
QString pickTextSaveFile(QWidget *parent, const QString &initialName = QString());
// The folder question of the resource exports: a folder chooser that also takes the name of a folder
// that does not exist yet, nested ones too (inside an existing one), which it then creates. InitialName is
// suggested as the folder's name. The answer is the folder with a trailing separator (empty: cancelled).
QString pickExportFolder(QWidget *parent, const QString &initialName = QString());

// A save to Path (a file, or a folder ending in "/") has succeeded: later save questions start in
// its folder.
void rememberSaveFolder(const QString &path);
// Whether Path lies in a pseudo filesystem (/proc, /sys, /dev), where a file dialog may hang reading
// files that never end.
bool isPseudoFileSystemPath(const QString &path);

}  // namespace lexiscribe::app
