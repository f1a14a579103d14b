#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

#include "common/progress.h"

namespace lexiscribe::app {

// One long core call (opening, filtering, exporting) on a worker thread. The work gets a
// TProgressProc and a std::stop_token, as every long core operation takes them; the percentage
// reaches the window by a queued signal, and only when it changes. cancel() asks the work to stop:
// the core then throws Error(Cancelled) and leaves no partial output. The destructor cancels and
// joins, so a job never outlives its owner.
class Job : public QObject {
  Q_OBJECT
public:
  using Work = std::function<void(const TProgressProc &progress, std::stop_token stop)>;

  enum class Outcome { None, Done, Failed, Cancelled };

  explicit Job(QObject *parent = nullptr);
  ~Job() override;

  // Starts Work on a new thread. Only one run at a time: starting while running is a usage error.
  void start(Work work);
  // Asks the running work to stop; finished() still comes.
  void cancel();
  bool isRunning() const { return m_running; }

  // Called on the worker thread at every progress report, before the percentage is posted. Lets a
  // test hold the work at a known point (for example until it has pressed "&Cancel").
  void setWorkerProgressHook(std::function<void(int percent)> hook) { m_hook = std::move(hook); }

  // Of the last finished run.
  Outcome outcome() const { return m_outcome; }
  QString errorText() const { return m_error; }

Q_SIGNALS:
  void progressChanged(int percent);
  // The run has ended and its thread has joined; outcome() and errorText() tell how.
  void finished();

private:
  void report(int percent, bool &abort);
  void end(Outcome outcome, const QString &error);

  std::function<void(int)> m_hook;
  std::jthread m_thread;
  std::atomic<int> m_lastPercent{-1};
  bool m_running = false;
  Outcome m_outcome = Outcome::None;
  QString m_error;
};

}  // namespace lexiscribe::app
