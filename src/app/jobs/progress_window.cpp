/*
 * A dialog that runs one Job at a time and shows its progress. The constructor wires
 * progressChanged straight to the bar, and finished to the callback that run stores before
 * starting. BeginProgress and EndProgress only change texts and the bar. Every way of closing
 * passes through done, which sets the cancel flag and cancels the job; showing the dialog clears
 * the flag again.
 */
#include "jobs/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace lexiscribe::app {

TfrmProgress::TfrmProgress(QWidget *parent) : QDialog(parent, Qt::Dialog), m_job(new Job(this)) {
  setObjectName(QStringLiteral("frmProgress"));
  setModal(false);
  setFixedSize(393, 347);
  auto *layout = new QVBoxLayout(this);
  m_msg = new QLabel(this);
  m_msg->setObjectName(QStringLiteral("msg"));
  m_pg = new QProgressBar(this);
  m_pg->setObjectName(QStringLiteral("pg"));
  m_pg->setRange(0, 100);
  m_pg->setValue(0);
  m_button = new QPushButton(QStringLiteral("&Cancel"), this);
  m_button->setObjectName(QStringLiteral("cxButton1"));
  m_button->setDefault(true);
  m_info = new QPlainTextEdit(this);
  m_info->setObjectName(QStringLiteral("mmInfo"));
  m_info->setReadOnly(true);
  m_info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(m_msg);
  layout->addWidget(m_pg);
  layout->addWidget(m_button, 0, Qt::AlignHCenter);
  layout->addWidget(m_info, 1);
  connect(m_button, &QPushButton::clicked, this, &QWidget::close);
  connect(m_job, &Job::progressChanged, m_pg, &QProgressBar::setValue);
  connect(m_job, &Job::finished, this, [this] {
    // std::exchange empties m_done before calling it, so each callback runs at most once per run
    // and may call run again to set the next one.
    if (auto done = std::exchange(m_done, {})) done(m_job->outcome(), m_job->errorText());
  });
}

void TfrmProgress::BeginProgress(const QString &message) {
  m_button->setText(QStringLiteral("&Cancel"));
  if (!isVisible()) {
    setWindowTitle(QApplication::applicationDisplayName() + QStringLiteral(" is doing what is required ..."));
    show();
  }
  raise();
  m_msg->setText(message);
}

void TfrmProgress::EndProgress(const QString &message, const QString &buttonCaption) {
  m_msg->setText(message);
  m_button->setText(buttonCaption);
  m_pg->setValue(100);
}

void TfrmProgress::addResult(const QString &line) { m_info->appendPlainText(line); }

bool TfrmProgress::run(Job::Work work, std::function<void(Job::Outcome, const QString &)> done) {
  // Job::start throws while running, so a second run is refused here and the earlier callback is
  // kept.
  if (m_job->isRunning()) return false;
  m_done = std::move(done);
  m_job->start(std::move(work));
  return true;
}

void TfrmProgress::showEvent(QShowEvent *event) {
  m_cancelFlag = false;
  QDialog::showEvent(event);
}

void TfrmProgress::done(int result) {
  // Every way of closing (the button, the close box, Esc) ends here.
  m_cancelFlag = true;
  // cancel does nothing when no job runs, so closing after the end only closes the window.
  m_job->cancel();
  QDialog::done(result);
}

}  // namespace lexiscribe::app
