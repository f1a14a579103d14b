#pragma once

#include <QString>

class QWidget;

namespace lexiscribe::app {

// The open and save questions of the dictionary commands. Each remembers the folder of its last
// confirmed answer for the rest of the run (one for opening, one for saving, shared by every caller),
// and each dialog carries an objectName so tests can answer it. Filters are Qt name filters separated
// by ";;" ("Text files (*.txt)"). An empty result means the user cancelled.
QString pickOpenFile(QWidget *parent, const QString &objectName, const QString &filter);
// Asks before an existing file is replaced; DefaultSuffix is added to a typed name without one.
QString pickSaveFile(QWidget *parent, const QString &objectName, const QString &filter,
                     const QString &defaultSuffix, const QString &initialName);

// The save question of the text exports: "Text files (*.txt)", suffix "txt", no initial name.
QString pickTextSaveFile(QWidget *parent);
// The folder question of the resource exports: a save question whose initial name is "Choose this
// path"; the answer is the folder of the chosen name, with a trailing separator (empty: cancelled).
QString pickExportFolder(QWidget *parent);

}  // namespace lexiscribe::app
