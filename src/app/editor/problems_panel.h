#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "checking/source_check.h"
#include "jobs/job.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QSortFilterProxyModel;
class QToolButton;
class QTreeView;

namespace lexiscribe::app {

class TEditorFrame;
class TProblemModel;

// One finding of the source check as the problem list shows it.
struct TProblem {
  TCheckSeverity severity = TCheckSeverity::Error;
  TCheckCode code = TCheckCode::BlankLine;
  qint64 line = 0;    // from 1, in the text as it was checked
  qint64 column = 0;  // bytes, from 1
  qint64 offset = 0;  // byte offset of the spot in the checked text
  qint64 length = 0;  // bytes of the spot that are marked (0: the margin mark only)
  QString message;
  QString headword;
};

// The "Problems" panel under the editor: runs the source checker over a document's text on a worker
// (with a bar and "&Cancel" in its header; the window stays usable), lists the findings (severity,
// line, code, message, headword; sortable, filtered by severity) and marks them in the text: a wavy
// line under each spot (a Scintilla indicator whose value is the problem's number + 1, so it moves
// with edits by itself) and an image in the margin. Enter or a double click on a row, and F8 /
// Shift+F8 (next(), previous()), select the spot in the editor. A fresh check replaces the marks.
class TProblemsPanel : public QWidget {
  Q_OBJECT
  // The list's column captions and the filter's choices (a language file sets them as lists).
  Q_PROPERTY(QStringList ColumnCaptions READ columnCaptions WRITE setColumnCaptions)
  Q_PROPERTY(QStringList FilterCaptions READ filterCaptions WRITE setFilterCaptions)
  // "%1 errors, %2 warnings, %3 notes in %4 entries", "Checking %1 ...", "the text changed during
  // the check: press F7 again", "(%1 shown)".
  Q_PROPERTY(QString SummaryText MEMBER m_summaryText)
  Q_PROPERTY(QString CheckingText MEMBER m_checkingText)
  Q_PROPERTY(QString ChangedText MEMBER m_changedText)
  Q_PROPERTY(QString ShownText MEMBER m_shownText)
public:
  // At most this many findings are listed and marked; the summary counts them all.
  static constexpr std::size_t kMaxProblems = 100000;

  explicit TProblemsPanel(QWidget *parent = nullptr);
  ~TProblemsPanel() override;

  // Checks doc's text as it is now (saved or not) with options; the panel shows itself. Done runs
  // when the check has ended (also when it was cancelled or failed: see the outcome). False, with
  // nothing started, while the panel's job runs.
  using CheckDone = std::function<void(Job::Outcome outcome, const TCheckSummary &summary, const QString &error)>;
  bool check(TEditorFrame *doc, TCheckOptions options, CheckDone done = {});
  // Runs other long work (a build) with the panel's bar and "&Cancel", message in the header.
  bool runJob(const QString &message, Job::Work work, std::function<void(Job::Outcome, const QString &error)> done);
  bool isBusy() const;
  Job &job() const { return *m_job; }
  void cancel();

  // The document the list belongs to (null before the first check or once it is closed).
  TEditorFrame *document() const { return m_doc; }
  const std::vector<TProblem> &problems() const { return m_problems; }
  // Rows shown (after the filter), in the list's order.
  int rowCount() const;
  // The problem of a shown row.
  const TProblem *problemAt(int row) const;
  int currentRow() const;
  // Selects the row and its spot in the editor; focus goes to the editor when focusEditor is set.
  void goToRow(int row, bool focusEditor = true);
  // The next or previous row after the current one (wrapping around), its spot selected.
  void next();
  void previous();
  // Removes the list and the marks.
  void clear();
  // The spot of a problem in the document as it is now: where its mark is, else where it was found.
  std::pair<long, long> spotOf(std::size_t index) const;

  // Called before a jump, so the document comes to the front (its tab made current).
  void setActivator(std::function<void(TEditorFrame *)> activate) { m_activate = std::move(activate); }

  QTreeView *list() const { return m_list; }
  QComboBox *filter() const { return m_filter; }
  QLabel *summary() const { return m_summary; }
  QProgressBar *bar() const { return m_bar; }
  QToolButton *cancelButton() const { return m_cancel; }

  QStringList columnCaptions() const;
  void setColumnCaptions(const QStringList &captions);
  QStringList filterCaptions() const;
  void setFilterCaptions(const QStringList &captions);

Q_SIGNALS:
  // A check has filled the list.
  void checked();

private:
  // Shows the panel (a quarter of the splitter it lies in, the first time).
  void showPanel();
  void begin(const QString &message);
  void end();
  void showResult(TEditorFrame *doc, std::vector<TProblem> problems, const TCheckSummary &summary, bool changed);
  void placeMarks();
  void clearMarks(TEditorFrame *doc);
  void jumpTo(std::size_t index, bool focusEditor);

  TProblemModel *m_model;
  QSortFilterProxyModel *m_proxy;
  QTreeView *m_list;
  QLabel *m_title;
  QLabel *m_summary;
  QComboBox *m_filter;
  QProgressBar *m_bar;
  QToolButton *m_cancel;
  QToolButton *m_close;
  Job *m_job;
  QPointer<TEditorFrame> m_doc;
  QMetaObject::Connection m_docGone;
  bool m_sized = false;
  std::vector<TProblem> m_problems;
  std::function<void(TEditorFrame *)> m_activate;
  QString m_summaryText = QStringLiteral("%1 errors, %2 warnings, %3 notes in %4 entries");
  QString m_checkingText = QStringLiteral("Checking %1 ...");
  QString m_changedText = QStringLiteral("the text changed during the check: press F7 again");
  QString m_shownText = QStringLiteral("(%1 shown)");
};

}  // namespace lexiscribe::app
