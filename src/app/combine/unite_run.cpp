// The wizard's combine run: the output file, the engine on a worker thread, the progress window.

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "base/command_guard.h"
#include "base/file_pickers.h"
#include "base/message_texts.h"
#include "base/paths.h"
#include "combine/unite_wizard.h"
#include "combining/combine_context.h"
#include "combining/start_combine.h"
#include "combining/unite_patterns.h"
#include "common/error.h"
#include "jobs/progress_window.h"

namespace lexiscribe::app {

namespace {

QString fromBytes(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The engine's step and memo lines, forwarded from its thread to the progress window in the order they
// come. The bar goes through the job's progress callback, which posts only changed percentages; the
// cancel request reaches the engine through the job's stop token.
class TextForwarder final : public ICombineTexts {
 public:
  explicit TextForwarder(TfrmProgress *window) : m_window(window) {}
  void ShowStep(std::string_view Text) override {
    post([text = fromBytes(Text)](TfrmProgress &w) { w.msg()->setText(text); });
  }
  void AddInfo(std::string_view Text) override {
    post([text = fromBytes(Text)](TfrmProgress &w) { w.addResult(text); });
  }

 private:
  void post(std::function<void(TfrmProgress &)> update) {
    TfrmProgress *window = m_window;
    QMetaObject::invokeMethod(window, [window, update = std::move(update)] { update(*window); }, Qt::QueuedConnection);
  }
  TfrmProgress *m_window;
};

}  // namespace

bool TfrmUnite::StartCombine() {
  TfrmProgress *progress = ProgressWindow();
  if (progress->job().isRunning()) {
    progress->raise();
    showError(this, QStringLiteral("Wait until the work in the progress window has ended, or cancel it there; "
                                   "then combine again."));
    return false;
  }
  TCombineContext context;
  context.Settings = FSettings;
  context.Memos = memos();
  // A pattern the run would reject is shown now, before the user waits for the merge.
  if (!guarded([&context] { CheckPatterns(context.Memos, context.Settings); })) return false;
  const QString chosen = pickSaveFile(this, QStringLiteral("CombineSaveDialog"), QStringLiteral("Text files (*.txt)"),
                                      QStringLiteral("txt"), QString())
                             .trimmed();
  if (chosen.isEmpty()) return false;

  TCombineJob job;
  job.Output = toPath(chosen);
  for (const QString &file : sampleFiles())
    job.Sources.push_back(TCombineSource{toPath(file), m_registrations ? m_registrations(file) : TRegistration{}});
  if (!FSettings.AllTogether) job.Host = toPath(checkedHost());

  hide();
  progress->BeginProgress(QStringLiteral("Beginning combining processes..."));
  progress->pg()->setValue(0);
  const bool started = progress->run(
      [progress, context, job](const TProgressProc &bar, std::stop_token stop) {
        TextForwarder texts(progress);
        TCombineContext run = context;
        run.OnProgress = bar;
        run.Texts = &texts;
        run.Stop = stop;
        lexiscribe::StartCombine(run, job);
      },
      [this, progress, chosen](Job::Outcome outcome, const QString &error) {
        switch (outcome) {
          case Job::Outcome::Done:
            progress->button()->setText(QStringLiteral("Finished"));
            break;
          case Job::Outcome::Cancelled:
            progress->EndProgress(QStringLiteral("Cancelled."), QStringLiteral("Close"));
            progress->pg()->setValue(0);
            progress->addResult(QStringLiteral("Combining cancelled; %1 was not changed.").arg(QDir::toNativeSeparators(chosen)));
            QMessageBox::information(parentWidget() ? parentWidget() : this, TMessageTexts::of(this).combineTitle(),
                                     QStringLiteral("Combining was cancelled; %1 was not changed.")
                                         .arg(QDir::toNativeSeparators(chosen)));
            break;
          default:
            progress->EndProgress(QStringLiteral("Combining failed."), QStringLiteral("Close"));
            progress->pg()->setValue(0);  // nothing was done to completion
            progress->addResult(error);
            showError(progress->isVisible() ? static_cast<QWidget *>(progress) : this,
                      error + QStringLiteral("\n\nAny previous output file was kept."));
            break;
        }
        // After a run that did not end, the wizard comes back with its settings, to mend and run again.
        if (outcome == Job::Outcome::Done)
          rememberSaveFolder(chosen);
        else
          ShowWizard();
        Q_EMIT combineFinished(outcome, error);
      });
  return started;
}

}  // namespace lexiscribe::app
