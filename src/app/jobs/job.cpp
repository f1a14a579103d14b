/*
 * Runs one Work on a std::jthread and reports back through queued calls. start resets the run's
 * state and launches the thread. The thread's outcome reaches end on the owner's thread, which
 * joins, stores the outcome and emits finished.
 */
#include "jobs/job.h"

#include <exception>
#include <stdexcept>

#include "common/error.h"

namespace lexiscribe::app {

Job::Job(QObject *parent) : QObject(parent) {}

Job::~Job() {
  if (m_thread.joinable()) {
    m_thread.request_stop();
    m_thread.join();
  }
}

void Job::start(Work work) {
  if (m_running) throw std::logic_error("a job is already running");
  if (m_thread.joinable()) m_thread.join();  // the last run has ended; its thread only needs joining
  m_running = true;
  m_outcome = Outcome::None;
  m_error.clear();
  m_lastPercent = -1;
  m_thread = std::jthread([this, work = std::move(work)](std::stop_token stop) {
    // After each report the stop token is checked, so cancel() becomes abort = true at the next
    // progress call.
    const TProgressProc progress = [this, stop](void *, int percent, bool &abort) {
      report(percent, abort);
      if (stop.stop_requested()) abort = true;
    };
    Outcome outcome = Outcome::Done;
    QString error;
    try {
      work(progress, stop);
    } catch (const Error &e) {
      // Only an Error of kind Cancelled counts as cancelled; any other exception is a failure that
      // keeps its message.
      outcome = e.Kind() == ErrorKind::Cancelled ? Outcome::Cancelled : Outcome::Failed;
      error = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
      outcome = Outcome::Failed;
      error = QString::fromUtf8(e.what());
    }
    // Delivered on the window's thread; dropped with the job if it is destroyed first.
    QMetaObject::invokeMethod(this, [this, outcome, error] { end(outcome, error); }, Qt::QueuedConnection);
  });
}

void Job::cancel() {
  if (m_running) m_thread.request_stop();
}

void Job::report(int percent, bool &) {
  if (m_hook) m_hook(percent);
  // exchange returns the previous value, so a repeated percentage posts nothing. The first report
  // always posts because the value starts at -1.
  if (m_lastPercent.exchange(percent) == percent) return;
  QMetaObject::invokeMethod(this, [this, percent] { Q_EMIT progressChanged(percent); }, Qt::QueuedConnection);
}

void Job::end(Outcome outcome, const QString &error) {
  if (m_thread.joinable()) m_thread.join();
  m_running = false;
  m_outcome = outcome;
  m_error = error;
  Q_EMIT finished();
}

}  // namespace lexiscribe::app
