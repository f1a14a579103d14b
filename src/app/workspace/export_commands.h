#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <stop_token>
#include "jobs/job.h"

class QWidget;

namespace lexiscribe::app {

class DictionaryWorkspace;
class TDict;
class TfrmExportEx;
class TfrmProgress;
}  // namespace lexiscribe::app

namespace lexiscribe {
class TCustomMDict;
}

namespace lexiscribe::app {

// The "Export" group of the MDict ribbon tab. "Current", "Custom" and "Headwords" work on the
// active tab's reader with the tab's own progress bar; "Mdx" and "Mdd" open a reader of their own and
// report in the progress window. Every export runs off the window's thread, is stopped by "&Cancel"
// (the tab's, or the progress window's), and then leaves no partial output: the previous file stays.
class ExportCommands : public QObject {
  Q_OBJECT
public:
  // ShowInEditor opens a new document on the Editor page holding the text (the not-found report).
  ExportCommands(DictionaryWorkspace &workspace, QWidget *window, std::function<void(const QString &)> showInEditor);
  ~ExportCommands() override;

  void exportCurrent();    // "Current"
  void exportCustom();     // "Custom"
  void exportHeadwords();  // "Headwords"
  void exportMdx();        // "Mdx"
  void exportMdd();        // "Mdd"

  enum class Command { Current, Custom, Headwords, Mdx, Mdd };
  // Why Command cannot run now (no tab, the tab's dictionary still opening or failed, the tab's job
  // or the progress window's running), as a sentence for its tip; empty when it can.
  QString unavailableReason(Command command) const;

  // Made on first use, kept for the run.
  TfrmProgress *progressWindow();
  TfrmExportEx *exportDialog();

Q_SIGNALS:
  // An export has ended (after its messages); for tests and the status of the window.
  void exportFinished(bool ok);
  // What unavailableReason says may have changed (a tab or a job started or ended).
  void availabilityChanged();

private:
  void ExportResourcesToFolder(TDict &dict);
  // Runs Work as the tab's job; a tab that became busy meanwhile is said so (never a silent drop).
  void runOnTab(TDict &dict, std::function<void(TCustomMDict &, std::stop_token)> work,
                std::function<void(Job::Outcome, const QString &)> done);
  void ShowNotFound(const QString &notFound);
  void done(const QString &text);
  void failed(const QString &error);
  // The end of an export job: Succeeded runs when it is done; a failure's reason is shown, a cancel
  // says nothing.
  std::function<void(Job::Outcome, const QString &)> onEnd(std::function<void()> succeeded);
  // "Mdx" and "Mdd": Work runs in the progress window; Result is its results line when it succeeds.
  void runInProgressWindow(Job::Work work, const QString &result, const QString &savedTo);

  DictionaryWorkspace &m_workspace;
  QWidget *m_window;
  std::function<void(const QString &)> m_showInEditor;
  QPointer<TfrmProgress> m_progress;
  QPointer<TfrmExportEx> m_dialog;
};

}  // namespace lexiscribe::app
