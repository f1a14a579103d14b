/*
 * Opens modal file dialogs for the dictionary commands and remembers, for the run, the folder of
 * the last confirmed answer. pickOpenFile and pickSaveFile set up a QFileDialog, start it in the
 * remembered folder of their kind if there is one, and hand it to runDialog. On acceptance,
 * runDialog writes the chosen file's folder back into that same slot. pickTextSaveFile and
 * pickExportFolder are presets of pickSaveFile, so they share the save folder.
 */
#include "browser/file_pickers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lexiscribe::app {

namespace {

// The folders of the last confirmed answers; they live for the run, as the dialogs' users expect.
QString &rememberedOpenFolder() {
  // A function-local static starts empty, so the first dialog of the run opens wherever
  // QFileDialog itself chooses.
  static QString folder;
  return folder;
}
QString &rememberedSaveFolder() {
  static QString folder;
  return folder;
}

QString runDialog(QFileDialog &dialog, QString &remembered) {
  if (dialog.exec() != QDialog::Accepted) return {};
  // value(0) gives an empty string when nothing is selected, so an accepted dialog without a file
  // returns empty, like a cancel, and leaves the remembered folder unchanged.
  const QString path = dialog.selectedFiles().value(0);
  if (!path.isEmpty()) remembered = QFileInfo(path).absolutePath();
  return path;
}

}  // namespace

QString pickOpenFile(QWidget *parent, const QString &objectName, const QString &filter) {
  QFileDialog dialog(parent, QStringLiteral("Open"));
  dialog.setObjectName(objectName);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(filter);
  if (!rememberedOpenFolder().isEmpty()) dialog.setDirectory(rememberedOpenFolder());
  return runDialog(dialog, rememberedOpenFolder());
}

QString pickSaveFile(QWidget *parent, const QString &objectName, const QString &filter,
                     const QString &defaultSuffix, const QString &initialName) {
  QFileDialog dialog(parent, QStringLiteral("Save As"));
  dialog.setObjectName(objectName);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(defaultSuffix);
  if (!rememberedSaveFolder().isEmpty()) dialog.setDirectory(rememberedSaveFolder());
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  return runDialog(dialog, rememberedSaveFolder());
}

QString pickTextSaveFile(QWidget *parent) {
  return pickSaveFile(parent, QStringLiteral("ExportSaveDialog"), QStringLiteral("Text files (*.txt)"),
                      QStringLiteral("txt"), QString());
}

QString pickExportFolder(QWidget *parent) {
  const QString name =
      pickSaveFile(parent, QStringLiteral("ExportFolderDialog"), QString(), QString(), QStringLiteral("Choose this path"));
  if (name.isEmpty()) return {};
  // Only the folder of the typed name is kept: "/home/u/out/Choose this path" gives "/home/u/out",
  // and the separator appended below makes it "/home/u/out/".
  QString folder = QFileInfo(name).absolutePath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace lexiscribe::app
