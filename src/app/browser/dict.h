#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "jobs/job.h"
#include "readers/registration.h"

class QFileSystemWatcher;
class QLabel;
class QTimer;
class QModelIndex;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QToolButton;

namespace lexiscribe {
class TCustomMDict;
class TEntryMatcher;
}

namespace lexiscribe::app {

class HeadwordList;
class HeadwordModel;
class TEntryView;

// The view of one open dictionary: the headword list with its entry box and "RegEx" button on the
// left, the entry page on the right, a status bar with three panels and a progress bar below. It owns
// the dictionary's reader, shared with the entry page (which may still serve a page's resources).
//
// Opening, filtering and exporting run as a Job on a worker thread: the list is empty while a job
// changes the table, the progress bar moves, the window stays responsive, and the cancel button beside
// the bar (or closing the tab) stops the job. Only one job runs on a view at a time.
class TDict : public QWidget {
  Q_OBJECT
public:
  // Work run on the view's worker thread with the reader; see runJob.
  using ReaderWork = std::function<void(TCustomMDict &reader, std::stop_token stop)>;

  explicit TDict(QWidget *parent = nullptr);
  ~TDict() override;

  // Creates the reader by the file's kind and opens it on the worker thread. AfterOpen, when given,
  // runs on the same thread once the dictionary is open (the style sheets of its companion), with
  // the registration that opened it (it opens the companion locked to the same owner); its failure
  // is reported by opened() but leaves the dictionary open. Called once per view.
  // Registration opens a dictionary locked to its owner.
  using AfterOpen = std::function<void(const TRegistration &registration, std::stop_token stop)>;
  void OpenDictionary(const QString &fileName, AfterOpen afterOpen = {}, TRegistration registration = {});
  // Opens the same file again with another registration, after an open that failed (see lockedOut).
  void retryOpen(const TRegistration &registration);
  // Opens the file again (it changed on disk): the list and the page show what it holds now, on the
  // headword shown before where it is still there. The view watches its file and does this by
  // itself a moment after the file changes; F5 (action actReload) does it at once. False while a job
  // runs or before the first open has succeeded.
  bool reload();
  // The last open failed because the dictionary is locked to its owner and the registration was
  // missing or wrong; lockInfo tells what the dictionary asks for.
  bool lockedOut() const { return m_locked.has_value(); }
  struct LockInfo {
    bool deviceId = false;   // registered by device id (else by e-mail address)
    bool codeKnown = false;  // the code came from a .key file or the header: only the user id is missing
  };
  LockInfo lockInfo() const { return m_locked.value_or(LockInfo{}); }
  // What the reader was opened with (the same opens a second reader of the file).
  TRegistration registration() const;
  // The path the view was opened with, exactly as given.
  QString fileName() const { return m_fileName; }
  std::shared_ptr<TCustomMDict> Reader() const { return m_reader; }
  // Whether the reader has opened (and no job is changing its table now).
  bool isReady() const;
  bool isBusy() const { return m_job->isRunning(); }
  Job &job() const { return *m_job; }

  // Runs Work on the worker thread with the bar shown; Done gets the outcome on the window's thread
  // (the bar hidden again). The exports use it. False (nothing started) while another job runs.
  bool runJob(ReaderWork work, std::function<void(Job::Outcome, const QString &error)> done);
  // runJob for work that a newer one replaces (a search): while such work runs it is cancelled and
  // Work starts as soon as it has stopped (its Done still comes, as cancelled). False (nothing
  // started) while the dictionary is not ready or another kind of job runs.
  bool runReplaceableJob(ReaderWork work, std::function<void(Job::Outcome, const QString &error)> done);
  // Cancels replaceable work, running or waiting; other jobs go on.
  void cancelReplaceableJob();

  // Shows the entry of a search hit with every match of Matcher marked on the page, the list on its
  // row. Key is the hit's headword as the table holds it: a table changed since (a filter) is looked
  // up by it. False when the entry is no longer there.
  bool showHit(std::int64_t row, const std::string &key, const TEntryMatcher &matcher);

  // The Enter search of the entry box, from the focused row (from the row after it when Enter is
  // pressed again on the last hit): the hit's page shows every entry of its headword. False when
  // nothing matches; the status bar then says so and the list stands on the nearest row.
  bool FindByPrefix(const QString &text);
  // The "RegEx" filter with the entry box's text (an empty box restores every row).
  void filter();

  std::int64_t WordCount() const { return m_wordCount; }
  const std::string &Pattern() const { return m_pattern; }
  bool ShowUtf8() const;

  HeadwordList *VTree() const { return m_list; }
  HeadwordModel *model() const { return m_model; }
  QLineEdit *edEntry() const { return m_entry; }
  // The "Find in entries" box (Enter: findInEntriesRequested; Ctrl+Shift+F puts the cursor in it)
  // and the button beside it, whose menu the owner gives (the search's options).
  QLineEdit *edFindEntries() const { return m_find; }
  QToolButton *findOptionsButton() const { return m_findOptions; }
  TEntryView *entryView() const { return m_view; }
  QString panelText(int index) const;
  QProgressBar *progressBar() const { return m_pb; }

Q_SIGNALS:
  // The open job has ended: ok when the dictionary opened; error holds the first failure (of the
  // open, or of the work after it), empty when there was none.
  void opened(bool ok, const QString &error);
  // A "RegEx" filter has ended and the list shows the kept rows.
  void filtered();
  // Enter in the "Find in entries" box.
  void findInEntriesRequested(const QString &query);

private:
  void buildStatusBar();
  void buildPopupMenu();
  void edEntryChange(const QString &text);
  void showRow(const QModelIndex &index);
  // Selects the row without showing its entry.
  void standOnRow(std::int64_t row);
  void selectShownHeadword(const QString &headword, qint64 row);
  void popMenuUTF8Click(bool checked);
  void popExternalCssClick();
  std::optional<int> findTyped(const QString &typed, int start) const;
  void startJob(Job::Work work, std::function<void()> done);
  void setTableShown(bool shown);
  std::string encodeTyped(const QString &text) const;
  void startOpen(const TRegistration &registration);

  std::shared_ptr<TCustomMDict> m_reader;
  QString m_fileName;
  AfterOpen m_afterOpen;
  std::optional<LockInfo> m_locked;
  std::int64_t m_wordCount = 0;
  std::string m_pattern;
  std::int64_t m_lastHit = -1;  // the row the last Enter search showed, for m_lastHitText
  std::string m_lastHitText;
  bool m_open = false;
  bool m_inStep = false;  // the list and the page are being brought in step: neither echoes the other
  std::function<void()> m_jobDone;
  int m_percent = 0;  // the job's last progress, shown by the bar's next update
  bool m_replaceable = false;  // the running job is replaceable work
  std::function<void()> m_nextReplaceable;  // starts the work that replaces the running one
  std::string m_reloadKey;  // the headword to show again after a reload
  QFileSystemWatcher *m_watcher = nullptr;
  QTimer *m_reloadTimer = nullptr;

  Job *m_job;
  QWidget *m_pnlList;
  QLineEdit *m_entry;
  QToolButton *m_regEx;
  QLineEdit *m_find;
  QToolButton *m_findOptions;
  HeadwordList *m_list;
  HeadwordModel *m_model;
  QSplitter *m_splitter;
  TEntryView *m_view;
  QStatusBar *m_status;
  QLabel *m_panels[3];
  QProgressBar *m_pb;
  QToolButton *m_cancel;
  QMenu *m_popup;
  QAction *m_popUtf8;
  QAction *m_popCss;
};

}  // namespace lexiscribe::app
