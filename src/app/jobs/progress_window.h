#pragma once

#include <QDialog>

#include "jobs/job.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace lexiscribe::app {

// The progress window of the exports that need no open tab ("Mdx", "Mdd"), shared with the combine:
// a message line, a bar, a button ("&Cancel" while work runs, then "Done") and a results box whose
// lines accumulate for the whole run. Closing it, by its button or its close box, sets the cancel
// flag and stops the running job; showing it clears the flag. Made once and kept.
class TfrmProgress : public QDialog {
  Q_OBJECT
public:
  explicit TfrmProgress(QWidget *parent = nullptr);

  // Shows the window (not modal) with "&Cancel" and Message. The bar keeps its position until the
  // first progress report.
  void BeginProgress(const QString &message);
  // Message line := Message, button := ButtonCaption, bar full. The window stays open.
  void EndProgress(const QString &message, const QString &buttonCaption);
  // Appends a line to the results box.
  void addResult(const QString &line);

  // Runs Work as the window's job; progress moves the bar. Done runs on the window's thread when it
  // has ended. False (nothing started) while another job runs.
  bool run(Job::Work work, std::function<void(Job::Outcome, const QString &error)> done);
  Job &job() const { return *m_job; }
  bool cancelFlag() const { return m_cancelFlag; }

  QLabel *msg() const { return m_msg; }
  QProgressBar *pg() const { return m_pg; }
  QPushButton *button() const { return m_button; }
  QPlainTextEdit *mmInfo() const { return m_info; }

protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

private:
  QLabel *m_msg;
  QProgressBar *m_pg;
  QPushButton *m_button;
  QPlainTextEdit *m_info;
  Job *m_job;
  bool m_cancelFlag = false;
  std::function<void(Job::Outcome, const QString &)> m_done;
};

}  // namespace lexiscribe::app
