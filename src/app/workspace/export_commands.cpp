/*
 * Runs the window's five export commands. "Current", "Custom" and "Headwords" hand their work to
 * the active tab's reader through runOnTab. "Mdx" and "Mdd" open a reader of their own and run it
 * in the progress window, which is made on first use. Each command checks unavailableReason, asks
 * for its files, then starts a job whose end callback shows the outcome and emits exportFinished;
 * a command abandoned in a file picker returns without emitting anything. Resource exports take
 * two jobs: one counts the files that would be replaced, askReplaceExisting asks once, and the
 * second writes.
 */
#include "workspace/export_commands.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "base/command_guard.h"
#include "base/file_pickers.h"
#include "base/paths.h"
#include "browser/dict.h"
#include "common/charset.h"
#include "jobs/progress_window.h"
#include "readers/custom_mdict.h"
#include "readers/head_word_list.h"
#include "readers/mdd.h"
#include "readers/mdd_volumes.h"
#include "readers/mdx.h"
#include "readers/reference_list.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/export_dialog.h"
#include "workspace/replace_question.h"

namespace lexiscribe::app {

namespace {

// A tab without a reader counts as not a resource file, so it takes the text-export path.
bool isResourceFile(const TDict &dict) { return dict.Reader() && dict.Reader()->Kind() == TDictionaryKind::Resources; }

// The name an export of File suggests: the dictionary's name with Suffix (".txt"). A source text's
// own name would be its input, which no export replaces: its export is suggested beside it.
QString suggestedName(const QString &file, const QString &suffix) {
  const QFileInfo info(file);
  QString name = info.completeBaseName();
  // completeBaseName drops only the last suffix, so "a.b.mdx" gives "a.b" and then "a.b.txt";
  // "words.txt" exported to ".txt" gives "words-export.txt", because "words.txt" itself would be
  // the suggested target.
  if ((info.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) && suffix == QLatin1String(".txt"))
    name += QStringLiteral("-export");
  return name + suffix;
}

// Modal: returns only once the box is closed, so callers show their next message or emit their
// signal afterwards.
void information(QWidget *parent, const QString &objectName, const QString &caption, const QString &text) {
  QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
  box.setObjectName(objectName);
  box.exec();
}

}  // namespace

// The window owns this object as its QObject parent; any change of the workspace's state is passed
// on as availabilityChanged, so tips and enabled states are recomputed.
ExportCommands::ExportCommands(DictionaryWorkspace &workspace, QWidget *window,
                               std::function<void(const QString &)> showInEditor)
    : QObject(window), m_workspace(workspace), m_window(window), m_showInEditor(std::move(showInEditor)) {
  connect(&m_workspace, &DictionaryWorkspace::stateChanged, this, &ExportCommands::availabilityChanged);
}

QString ExportCommands::unavailableReason(Command command) const {
  // "Mdx" and "Mdd" do not use the tab, so only the progress window's job can block them; a window
  // not yet made (null m_progress) blocks nothing.
  if (command == Command::Mdx || command == Command::Mdd) {
    if (m_progress && m_progress->job().isRunning())
      return QStringLiteral("Wait until the work in the progress window has ended, or cancel it there.");
    return {};
  }
  const TDict *dict = m_workspace.currentDict();
  if (!dict) return QStringLiteral("Open a dictionary first: this command works on the dictionary of the active tab.");
  // hasOpened tells a tab still opening its dictionary from one that has opened and is now running
  // a job.
  if (dict->isBusy())
    return m_workspace.hasOpened(dict)
               ? QStringLiteral("Wait until the work of this tab has ended (see its progress bar), or cancel it.")
               : QStringLiteral("Wait until this tab's dictionary has opened.");
  if (!dict->isReady()) return QStringLiteral("This tab's dictionary did not open.");
  return {};
}

ExportCommands::~ExportCommands() = default;

TfrmProgress *ExportCommands::progressWindow() {
  // m_progress is a QPointer, so it turns null if the window is destroyed; a new window is then
  // made and its job is connected again.
  if (!m_progress) {
    m_progress = new TfrmProgress(m_window);
    // The first report of a run marks its start (the combine starts runs here too).
    connect(&m_progress->job(), &Job::progressChanged, this, &ExportCommands::availabilityChanged);
    connect(&m_progress->job(), &Job::finished, this, &ExportCommands::availabilityChanged);
  }
  return m_progress;
}

TfrmExportEx *ExportCommands::exportDialog() {
  // Kept between uses, so the dialog shows the reference list and mode chosen last time.
  if (!m_dialog) m_dialog = new TfrmExportEx(m_window);
  return m_dialog;
}

void ExportCommands::done(const QString &text) {
  // The "Done" box is closed before exportFinished(true) is emitted.
  information(m_window, QStringLiteral("ExportDone"), QStringLiteral("Done"), text);
  Q_EMIT exportFinished(true);
}

void ExportCommands::failed(const QString &error) {
  // An empty error (a cancel or a declined question) shows nothing but still reports the export as
  // failed.
  if (!error.isEmpty()) showError(m_window, error);
  Q_EMIT exportFinished(false);
}

std::function<void(Job::Outcome, const QString &)> ExportCommands::onEnd(std::function<void()> succeeded) {
  // Done runs Succeeded; Failed passes the job's error to failed; Cancelled passes an empty text,
  // so a cancel emits exportFinished(false) silently.
  return [this, succeeded = std::move(succeeded)](Job::Outcome outcome, const QString &error) {
    if (outcome == Job::Outcome::Done)
      succeeded();
    else
      failed(outcome == Job::Outcome::Failed ? error : QString());
  };
}

void ExportCommands::runOnTab(TDict &dict, std::function<void(TCustomMDict &, std::stop_token)> work,
                              std::function<void(Job::Outcome, const QString &)> done) {
  // runJob returns false when the tab cannot take the job; the reason is then worked out again,
  // because the tab may have become busy after the command's own check.
  if (dict.runJob(std::move(work), std::move(done))) return;
  const QString reason = unavailableReason(Command::Current);
  showError(m_window, QStringLiteral("Nothing was exported. ") +
                          (reason.isEmpty() ? QStringLiteral("The tab is busy; try again.") : reason));
  Q_EMIT exportFinished(false);
}

void ExportCommands::exportCurrent() {
  TDict *dict = m_workspace.currentDict();
  if (!dict) return;
  // The reason is checked before any file question, so a busy or unopened tab never shows a
  // picker.
  if (!unavailableReason(Command::Current).isEmpty()) {
    showError(m_window, unavailableReason(Command::Current));
    return;
  }
  // A resource dictionary has no text form; it is exported as files into a folder.
  if (isResourceFile(*dict)) {
    ExportResourcesToFolder(*dict);
    return;
  }
  const QString target = pickTextSaveFile(m_window, suggestedName(dict->fileName(), QStringLiteral(".txt")));
  if (target.isEmpty()) return;
  const std::filesystem::path path = toPath(target);
  runOnTab(
      *dict,
      [path](TCustomMDict &reader, std::stop_token stop) {
        std::string notFound;
        // No reference list and include=true: every entry is written, and the not-found text is
        // dropped because no list can produce one.
        reader.Export(path, nullptr, notFound, true, stop);
      },
      onEnd([this, target] {
        // The save folder is remembered only after a successful export, not when the user merely
        // picks a target.
        rememberSaveFolder(target);
        done(QStringLiteral("Exported to file: \n") + target);
      }));
}

void ExportCommands::exportCustom() {
  TDict *dict = m_workspace.currentDict();
  if (!dict) return;
  if (!unavailableReason(Command::Custom).isEmpty()) {
    showError(m_window, unavailableReason(Command::Custom));
    return;
  }
  TfrmExportEx *dialog = exportDialog();
  if (isResourceFile(*dict)) {
    ExportResourcesToFolder(*dict);
    return;
  }
  // Cancelling the dialog returns before the save picker is shown.
  const TfrmExportEx::Answer answer = dialog->ask();
  if (!answer.confirmed) return;
  const QString target = pickTextSaveFile(m_window, suggestedName(dict->fileName(), QStringLiteral(".txt")));
  if (target.isEmpty()) return;
  const std::filesystem::path path = toPath(target);
  // A list switched on with an empty path exports everything, as "Current" would.
  const std::filesystem::path listPath =
      answer.useRefList && !answer.refListPath.isEmpty() ? toPath(answer.refListPath) : std::filesystem::path();
  const bool include = answer.includeListed;
  auto notFound = std::make_shared<std::string>();  // written by the worker, read after it has joined
  // The encoding is read on the window's thread before the job starts, so the end callback can
  // turn the not-found bytes into UTF-8 without touching the reader.
  const std::string encoding = dict->Reader()->GetEncoding();
  runOnTab(
      *dict,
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
        rememberSaveFolder(target);
        // The not-found words are shown before the "Done" box, and only when the list named words
        // that the dictionary lacks.
        if (!notFound->empty()) ShowNotFound(QString::fromUtf8(ToUtf8(*notFound, encoding)));
        done(QStringLiteral("Exported to file: \n") + target);
      }));
}

// A box first says that words were missed, then the editor gets a document: a title line, a rule
// of 31 '=' signs, CRLF line ends, then the words. Without an editor callback only the box
// appears.
void ExportCommands::ShowNotFound(const QString &notFound) {
  information(m_window, QStringLiteral("EntriesNotFound"), QStringLiteral("Entries not found"),
              QStringLiteral("Some words are not found\nView them in the editor"));
  if (m_showInEditor)
    m_showInEditor(QStringLiteral("Entries not found:\r\n") + QString(31, QLatin1Char('=')) + QStringLiteral("\r\n") +
                   notFound);
}

void ExportCommands::exportHeadwords() {
  TDict *dict = m_workspace.currentDict();
  if (!dict) return;
  if (!unavailableReason(Command::Headwords).isEmpty()) {
    showError(m_window, unavailableReason(Command::Headwords));
    return;
  }
  const QString target =
      pickTextSaveFile(m_window, QFileInfo(dict->fileName()).completeBaseName() + QStringLiteral("-headwords.txt"));
  if (target.isEmpty()) return;
  const std::filesystem::path path = toPath(target);
  runOnTab(
      *dict, [path](TCustomMDict &reader, std::stop_token stop) { ExportHeadWordList(reader.HeadWords, path, stop); },
      onEnd([this, target] {
        rememberSaveFolder(target);
        // A successful headword export shows no "Done" box; it only emits exportFinished(true).
        Q_EMIT exportFinished(true);
      }));
}

void ExportCommands::ExportResourcesToFolder(TDict &dict) {
  // The folder picker suggests the dictionary's base name, so "sounds.mdd" suggests "sounds".
  const QString folder = pickExportFolder(m_window, QFileInfo(dict.fileName()).completeBaseName());
  if (folder.isEmpty()) return;
  const std::filesystem::path path = toPath(folder);
  // The files the export would replace are counted on the worker, then the user is asked once.
  auto existing = std::make_shared<std::int64_t>(0);
  // The tab can close while the replace question is open; the QPointer turns null then, and the
  // second job is skipped.
  QPointer<TDict> view(&dict);
  runOnTab(
      dict,
      [path, existing](TCustomMDict &reader, std::stop_token) {
        // Only a TMdd reader is counted; any other reader leaves the count at 0, so no question is
        // asked.
        if (auto *mdd = dynamic_cast<TMdd *>(&reader)) *existing = CountExistingResources(*mdd, path);
      },
      [this, view, folder, path, existing](Job::Outcome outcome, const QString &error) {
        if (outcome != Job::Outcome::Done) return failed(outcome == Job::Outcome::Failed ? error : QString());
        // Without files to replace, keep stays false and the export goes ahead with nothing asked;
        // nullopt from the question means it was cancelled.
        std::optional<bool> keep = false;
        if (*existing > 0) keep = askReplaceExisting(m_window, folder, *existing);
        if (!keep || !view) return failed(QString());
        runOnTab(
            *view,
            [path, keepExisting = *keep](TCustomMDict &reader, std::stop_token stop) {
              // A TMdd reader writes through ExportResourcesKeeping, which receives keepExisting;
              // any other reader falls back to its general Export into the folder path.
              if (auto *mdd = dynamic_cast<TMdd *>(&reader)) return ExportResourcesKeeping(*mdd, path, keepExisting, stop);
              std::string notFound;
              reader.Export(path, nullptr, notFound, false, stop);
            },
            onEnd([this, folder] {
              rememberSaveFolder(folder);
              done(QStringLiteral("Exported to path: \n") + folder);
            }));
      });
}

void ExportCommands::runInProgressWindow(Job::Work work, const QString &result, const QString &savedTo) {
  // The progress window is shared by "Mdx" and "Mdd", and only one run can use it at a time.
  TfrmProgress *progress = progressWindow();
  if (progress->job().isRunning()) {
    // Only reached when the progress window started work while the file questions were open.
    progress->raise();
    showError(m_window, QStringLiteral("Nothing was exported. ") + unavailableReason(Command::Mdx));
    Q_EMIT exportFinished(false);
    return;
  }
  progress->BeginProgress(QStringLiteral("Exporting ..."));
  progress->run(std::move(work), [this, progress, result, savedTo](Job::Outcome outcome, const QString &error) {
    if (outcome == Job::Outcome::Done) {
      // On success the window keeps a "Done" button and the result line, which names the target.
      rememberSaveFolder(savedTo);
      progress->EndProgress(QStringLiteral("Exported."), QStringLiteral("Done"));
      progress->addResult(result);
      Q_EMIT exportFinished(true);
      return;
    }
    // The window says how the work ended and keeps a line for a failure; its button closes it.
    const bool cancelled = outcome == Job::Outcome::Cancelled;
    progress->EndProgress(cancelled ? QStringLiteral("Cancelled.") : QStringLiteral("Exporting failed."),
                          QStringLiteral("Close"));
    // The bar returns to 0 so a cancelled or failed run does not look partly done.
    progress->pg()->setValue(0);
    if (!cancelled) progress->addResult(QStringLiteral("Failed: ") + error);
    failed(cancelled ? QString() : error);
  });
  // Sent right after the start, so "Mdx" and "Mdd" turn unavailable before the first progress
  // report arrives.
  Q_EMIT availabilityChanged();
}

void ExportCommands::exportMdx() {
  if (!unavailableReason(Command::Mdx).isEmpty()) {
    showError(m_window, unavailableReason(Command::Mdx));
    return;
  }
  const QString input = pickOpenFile(m_window, QStringLiteral("ExportMdxDialog"), QStringLiteral("Mdx files (*.mdx)"));
  if (input.isEmpty()) return;
  const QString target = pickTextSaveFile(m_window, suggestedName(input, QStringLiteral(".txt")));
  if (target.isEmpty()) return;
  runInProgressWindow(
      [in = toPath(input), out = toPath(target), registration = m_workspace.registrationFor(input)](
          const TProgressProc &report, std::stop_token stop) {
        TMdx reader;
        reader.Registration = registration;
        reader.SetProgressHandler(report, nullptr);
        // The same stop token is passed to Open and Export, so a cancel during either phase ends
        // the job.
        reader.Open(in, stop);
        std::string notFound;
        reader.Export(out, nullptr, notFound, true, stop);
      },
      QStringLiteral("Exported to file: ") + target, target);
}

void ExportCommands::exportMdd() {
  if (!unavailableReason(Command::Mdd).isEmpty()) {
    showError(m_window, unavailableReason(Command::Mdd));
    return;
  }
  const QString input = pickOpenFile(m_window, QStringLiteral("ExportMddDialog"), QStringLiteral("Mdd files (*.mdd)"));
  if (input.isEmpty()) return;
  const QString folder = pickExportFolder(m_window, QFileInfo(input).completeBaseName());
  if (folder.isEmpty()) return;
  TfrmProgress *progress = progressWindow();
  // The window is made before this check, so it exists even when the check stops the export.
  if (progress->job().isRunning()) {
    // Only reached when the progress window started work while the file questions were open.
    showError(m_window, QStringLiteral("Nothing was exported. ") + unavailableReason(Command::Mdd));
    return;
  }
  // First the reader opens and the files the export would replace are counted; after the one
  // question the same reader writes.
  auto reader = std::make_shared<TMdd>();
  reader->Registration = m_workspace.registrationFor(input);
  auto existing = std::make_shared<std::int64_t>(0);
  const std::filesystem::path out = toPath(folder);
  progress->BeginProgress(QStringLiteral("Exporting ..."));
  progress->run(
      [reader, in = toPath(input), out, existing](const TProgressProc &report, std::stop_token stop) {
        reader->SetProgressHandler(report, nullptr);
        reader->Open(in, stop);
        *existing = CountExistingResources(*reader, out);
      },
      [this, progress, reader, out, folder, existing](Job::Outcome outcome, const QString &error) {
        if (outcome != Job::Outcome::Done) {
          progress->EndProgress(outcome == Job::Outcome::Cancelled ? QStringLiteral("Cancelled.")
                                                                   : QStringLiteral("Exporting failed."),
                                QStringLiteral("Close"));
          progress->pg()->setValue(0);
          if (outcome == Job::Outcome::Failed) progress->addResult(QStringLiteral("Failed: ") + error);
          return failed(outcome == Job::Outcome::Failed ? error : QString());
        }
        std::optional<bool> keep = false;
        // The question is parented to the progress window while it is visible, so it appears over
        // that window rather than behind it.
        if (*existing > 0) keep = askReplaceExisting(progress->isVisible() ? static_cast<QWidget *>(progress) : m_window,
                                                     folder, *existing);
        if (!keep) {
          // Cancelling the question ends the run with "Nothing was exported." and a Close button.
          progress->EndProgress(QStringLiteral("Nothing was exported."), QStringLiteral("Close"));
          progress->pg()->setValue(0);
          return failed(QString());
        }
        // Started once this end has been handled: the job is free again then.
        QMetaObject::invokeMethod(
            this,
            [this, reader, out, folder, keepExisting = *keep] {
              runInProgressWindow(
                  [reader, out, keepExisting](const TProgressProc &report, std::stop_token stop) {
                    reader->SetProgressHandler(report, nullptr);
                    ExportResourcesKeeping(*reader, out, keepExisting, stop);
                  },
                  QStringLiteral("Exported to path: ") + folder, folder);
            },
            Qt::QueuedConnection);
      });
  // Emitted after the counting job starts, so the commands reflect the running job at once.
  Q_EMIT availabilityChanged();
}

}  // namespace lexiscribe::app
