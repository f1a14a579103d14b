#include "workspace/export_commands.h"

#include <QMessageBox>
#include <QWidget>
#include <memory>
#include <string>

#include "browser/dict.h"
#include "browser/file_pickers.h"
#include "common/charset.h"
#include "readers/custom_mdict.h"
#include "readers/head_word_list.h"
#include "readers/mdd.h"
#include "readers/mdx.h"
#include "readers/reference_list.h"
#include "shell/command_guard.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/export_dialog.h"
#include "workspace/progress_window.h"

namespace lexiscribe::app {

namespace {

std::filesystem::path toPath(const QString &path) {
  const QByteArray bytes = path.toUtf8();
  return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool isResourceFile(const TDict &dict) { return dict.Reader() && dict.Reader()->Kind() == TDictionaryKind::Resources; }

void information(QWidget *parent, const QString &objectName, const QString &caption, const QString &text) {
  QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
  box.setObjectName(objectName);
  box.exec();
}

}  // namespace

ExportCommands::ExportCommands(DictionaryWorkspace &workspace, QWidget *window,
                               std::function<void(const QString &)> showInEditor)
    : QObject(window), m_workspace(workspace), m_window(window), m_showInEditor(std::move(showInEditor)) {}

ExportCommands::~ExportCommands() = default;

TfrmProgress *ExportCommands::progressWindow() {
  if (!m_progress) m_progress = new TfrmProgress(m_window);
  return m_progress;
}

TfrmExportEx *ExportCommands::exportDialog() {
  if (!m_dialog) m_dialog = new TfrmExportEx(m_window);
  return m_dialog;
}

void ExportCommands::done(const QString &text) {
  information(m_window, QStringLiteral("ExportDone"), QStringLiteral("Done"), text);
  Q_EMIT exportFinished(true);
}

void ExportCommands::failed(const QString &error) {
  if (!error.isEmpty()) showError(m_window, error);
  Q_EMIT exportFinished(false);
}

std::function<void(Job::Outcome, const QString &)> ExportCommands::onEnd(std::function<void()> succeeded) {
  return [this, succeeded = std::move(succeeded)](Job::Outcome outcome, const QString &error) {
    if (outcome == Job::Outcome::Done)
      succeeded();
    else
      failed(outcome == Job::Outcome::Failed ? error : QString());
  };
}

void ExportCommands::exportCurrent() {
  TDict *dict = m_workspace.currentDict();
  if (!dict || !dict->isReady()) return;
  if (isResourceFile(*dict)) {
    ExportResourcesToFolder(*dict);
    return;
  }
  const QString target = pickTextSaveFile(m_window);
  if (target.isEmpty()) return;
  const std::filesystem::path path = toPath(target);
  dict->runJob(
      [path](TCustomMDict &reader, std::stop_token stop) {
        std::string notFound;
        reader.Export(path, nullptr, notFound, true, stop);
      },
      onEnd([this, target] { done(QStringLiteral("Exported to file: \n") + target); }));
}

void ExportCommands::exportCustom() {
  TDict *dict = m_workspace.currentDict();
  if (!dict || !dict->isReady()) return;
  TfrmExportEx *dialog = exportDialog();
  if (isResourceFile(*dict)) {
    ExportResourcesToFolder(*dict);
    return;
  }
  const TfrmExportEx::Answer answer = dialog->ask();
  if (!answer.confirmed) return;
  const QString target = pickTextSaveFile(m_window);
  if (target.isEmpty()) return;
  const std::filesystem::path path = toPath(target);
  // A list switched on with an empty path exports everything, as "Current" would.
  const std::filesystem::path listPath =
      answer.useRefList && !answer.refListPath.isEmpty() ? toPath(answer.refListPath) : std::filesystem::path();
  const bool include = answer.includeListed;
  auto notFound = std::make_shared<std::string>();  // written by the worker, read after it has joined
  const std::string encoding = dict->Reader()->GetEncoding();
  dict->runJob(
      [path, listPath, include, notFound](TCustomMDict &reader, std::stop_token stop) {
        std::unique_ptr<TReferenceList> list;
        if (!listPath.empty()) {
          // Read before anything is written: a list that cannot be read creates no output.
          list = std::make_unique<TReferenceList>();
          list->LoadFromFile(listPath);
        }
        reader.Export(path, list.get(), *notFound, include, stop);
      },
      onEnd([this, target, notFound, encoding] {
        if (!notFound->empty()) ShowNotFound(QString::fromUtf8(ToUtf8(*notFound, encoding)));
        done(QStringLiteral("Exported to file: \n") + target);
      }));
}

void ExportCommands::ShowNotFound(const QString &notFound) {
  information(m_window, QStringLiteral("EntriesNotFound"), QStringLiteral("Entries not found"),
              QStringLiteral("Some words are not found\nView them in the editor"));
  if (m_showInEditor)
    m_showInEditor(QStringLiteral("Entries not found:\r\n") + QString(31, QLatin1Char('=')) + QStringLiteral("\r\n") +
                   notFound);
}

void ExportCommands::exportHeadwords() {
  TDict *dict = m_workspace.currentDict();
  if (!dict || !dict->isReady()) return;
  const QString target = pickTextSaveFile(m_window);
  if (target.isEmpty()) return;
  const std::filesystem::path path = toPath(target);
  dict->runJob([path](TCustomMDict &reader, std::stop_token stop) { ExportHeadWordList(reader.HeadWords, path, stop); },
               onEnd([this] { Q_EMIT exportFinished(true); }));
}

void ExportCommands::ExportResourcesToFolder(TDict &dict) {
  const QString folder = pickExportFolder(m_window);
  if (folder.isEmpty()) return;
  const std::filesystem::path path = toPath(folder);
  dict.runJob(
      [path](TCustomMDict &reader, std::stop_token stop) {
        std::string notFound;
        reader.Export(path, nullptr, notFound, false, stop);
      },
      onEnd([this, folder] { done(QStringLiteral("Exported to path: \n") + folder); }));
}

void ExportCommands::runInProgressWindow(Job::Work work,
                                         const QString &result) {
  TfrmProgress *progress = progressWindow();
  if (progress->job().isRunning()) {
    progress->raise();
    return;
  }
  progress->BeginProgress(QStringLiteral("Exporting ..."));
  progress->run(std::move(work), onEnd([this, progress, result] {
                  progress->EndProgress(QStringLiteral("Exported."), QStringLiteral("Done"));
                  progress->addResult(result);
                  Q_EMIT exportFinished(true);
                }));
}

void ExportCommands::exportMdx() {
  const QString input = pickOpenFile(m_window, QStringLiteral("ExportMdxDialog"), QStringLiteral("Mdx files (*.mdx)"));
  if (input.isEmpty()) return;
  const QString target = pickTextSaveFile(m_window);
  if (target.isEmpty()) return;
  runInProgressWindow(
      [in = toPath(input), out = toPath(target), registration = m_workspace.registrationFor(input)](
          const TProgressProc &report, std::stop_token stop) {
        TMdx reader;
        reader.Registration = registration;
        reader.SetProgressHandler(report, nullptr);
        reader.Open(in, stop);
        std::string notFound;
        reader.Export(out, nullptr, notFound, true, stop);
      },
      QStringLiteral("Exported to file: ") + target);
}

void ExportCommands::exportMdd() {
  const QString input = pickOpenFile(m_window, QStringLiteral("ExportMddDialog"), QStringLiteral("Mdd files (*.mdd)"));
  if (input.isEmpty()) return;
  const QString folder = pickExportFolder(m_window);
  if (folder.isEmpty()) return;
  runInProgressWindow(
      [in = toPath(input), out = toPath(folder), registration = m_workspace.registrationFor(input)](
          const TProgressProc &report, std::stop_token stop) {
        TMdd reader;
        reader.Registration = registration;
        reader.SetProgressHandler(report, nullptr);
        reader.Open(in, stop);
        reader.ExportResources(out, stop);
      },
      QStringLiteral("Exported to path: ") + folder);
}

}  // namespace lexiscribe::app
