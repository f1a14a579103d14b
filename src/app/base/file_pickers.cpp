#include "base/file_pickers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lexiscribe::app {

namespace {

// The folders to start in; they live for the run, as the dialogs' users expect.
QString &rememberedOpenFolder() {
  static QString folder;
  return folder;
}
QString &rememberedSaveFolder() {
  static QString folder;
  return folder;
}

// Where a dialog starts: Folder when it is a usable folder outside the pseudo filesystems, else the
// process's current folder when that is, else the home folder.
QString startFolder(const QString &folder) {
  for (const QString &candidate : {folder, QDir::currentPath()})
    if (!candidate.isEmpty() && QFileInfo(candidate).isDir() && !isPseudoFileSystemPath(candidate)) return candidate;
  return QDir::homePath();
}

// The nearest folder above Path (a path that does not exist) that exists; empty when what exists
// there is no folder (a file, a dangling link).
QString existingAncestor(const QString &path) {
  QFileInfo info(QFileInfo(path).absoluteFilePath());
  while (!info.exists() && !info.isSymLink()) {
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath()) return {};
    info.setFile(parent);
  }
  return info.isDir() ? info.absoluteFilePath() : QString();
}

// A folder chooser that also accepts the name of a folder that does not exist yet, nested folders
// too ("new/sub"), inside a folder that exists: the export creates them.
class FolderDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void accept() override {
    const QString path = selectedFiles().value(0);
    const QFileInfo info(path);
    if (!path.isEmpty() && !info.exists() && !info.isSymLink() && !existingAncestor(path).isEmpty() &&
        !isPseudoFileSystemPath(path)) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

bool isPseudoFileSystemPath(const QString &path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  const QString absolute = QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
  for (const QLatin1String root : {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")})
    if (absolute == root || absolute.startsWith(root + QLatin1Char('/'))) return true;
  return false;
}

void rememberSaveFolder(const QString &path) {
  if (path.isEmpty()) return;
  const QString folder = path.endsWith(QLatin1Char('/')) ? QDir::cleanPath(path) : QFileInfo(path).absolutePath();
  if (!isPseudoFileSystemPath(folder)) rememberedSaveFolder() = folder;
}

QString pickOpenFile(QWidget *parent, const QString &objectName, const QString &filter) {
  QFileDialog dialog(parent, QStringLiteral("Open"));
  dialog.setObjectName(objectName);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(filter);
  // The folder of the last file opened; before any, that of the last save.
  dialog.setDirectory(startFolder(rememberedOpenFolder().isEmpty() ? rememberedSaveFolder() : rememberedOpenFolder()));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString path = dialog.selectedFiles().value(0);
  // Reading a chosen file leaves its folder as it was: it is a good place to start the next time.
  if (!path.isEmpty() && !isPseudoFileSystemPath(path)) rememberedOpenFolder() = QFileInfo(path).absolutePath();
  return path;
}

QString pickSaveFile(QWidget *parent, const QString &objectName, const QString &filter,
                     const QString &defaultSuffix, const QString &initialName) {
  QFileDialog dialog(parent, QStringLiteral("Save As"));
  dialog.setObjectName(objectName);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(defaultSuffix);
  // The folder of the last save; before any, that of the last file opened.
  dialog.setDirectory(startFolder(rememberedSaveFolder().isEmpty() ? rememberedOpenFolder() : rememberedSaveFolder()));
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

QString pickTextSaveFile(QWidget *parent, const QString &initialName) {
  return pickSaveFile(parent, QStringLiteral("ExportSaveDialog"), QStringLiteral("Text files (*.txt)"),
                      QStringLiteral("txt"), initialName);
}

QString pickExportFolder(QWidget *parent, const QString &initialName) {
  FolderDialog dialog(parent, QStringLiteral("Choose the folder for the resources"));
  dialog.setObjectName(QStringLiteral("ExportFolderDialog"));
  // Qt's own dialog: the platform's would not take a folder that does not exist yet.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Choose"));
  dialog.setDirectory(startFolder(rememberedSaveFolder().isEmpty() ? rememberedOpenFolder() : rememberedSaveFolder()));
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString chosen = dialog.selectedFiles().value(0);
  if (chosen.isEmpty()) return {};
  QString folder = QFileInfo(chosen).absoluteFilePath();
  // A new folder typed in the question is made now, nested ones too (the export writes into folders
  // that exist); one that cannot be made is reported by the export.
  QDir().mkpath(folder);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace lexiscribe::app
