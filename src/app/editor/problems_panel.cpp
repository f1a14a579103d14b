/*
 * Runs a source check of one document as a worker job and shows the findings as a sortable,
 * filterable table and as indicators and gutter markers in the editor. check copies the text; the
 * worker collects findings up to kMaxProblems, sorts them by offset and measures each mark's
 * extent. On completion showResult stores them in m_problems, which the model reads by reference,
 * and placeMarks tags each indicator run with its problem index plus one. spotOf finds that run
 * again, so jumps follow edits made since the check. The panel tracks one document through m_doc
 * and empties its list when that document is destroyed.
 */
#include "editor/problems_panel.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <string_view>

#include "base/paths.h"
#include "editor/editor_frame.h"
#include "editor/gutter.h"

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

namespace {

// The proxy sorts on kSortRole and filters on kSeverityRole. kSeverityRole holds the severity
// index as text so the combo box's regular expressions can match it.
constexpr int kSortRole = Qt::UserRole;
constexpr int kSeverityRole = Qt::UserRole + 1;
enum Column { SeverityColumn, LineColumn, CodeColumn, MessageColumn, HeadwordColumn, ColumnCount };
// A spot is marked over at most this many bytes (a whole headword line, a tag, a link target).
constexpr std::size_t kMaxSpot = 1000;

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// How much of the text from the finding's offset its mark covers: the headword line for faults of
// the headword or the entry, the line break for mixed line ends, one byte for bad bytes, else the
// tag or the word (link target, file name) that starts there.
std::size_t spotLength(std::string_view text, const TCheckFinding &finding) {
  // An offset at or past the end of the text gives an empty spot.
  const std::size_t start = static_cast<std::size_t>(finding.Offset);
  if (start >= text.size()) return 0;
  // lineEnd stops at the next line break or after kMaxSpot bytes.
  std::size_t lineEnd = start;
  while (lineEnd < text.size() && lineEnd - start < kMaxSpot && !isLineBreak(text[lineEnd])) ++lineEnd;
  // A CRLF pair counts as one 2-byte break; a lone CR or LF counts as 1.
  const std::size_t lineBreak = text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n' ? 2 : 1;
  // A spot on an empty line is its line break: the mark then still moves with the text.
  if (lineEnd == start) return isLineBreak(text[start]) ? lineBreak : 0;
  switch (finding.Code) {
    case TCheckCode::MixedLineEnds:
      return lineBreak;
    case TCheckCode::InvalidEncoding:
    case TCheckCode::NulByte:
      return 1;
    case TCheckCode::BlankLine:
    case TCheckCode::EmptyHeadword:
    case TCheckCode::HeadwordSpace:
    case TCheckCode::LongHeadword:
    case TCheckCode::DuplicateEntry:
    case TCheckCode::RedirectExtra:
    case TCheckCode::MissingEnd:
    case TCheckCode::LongEntry:
      // The rest of the line from the offset: a headword line "cat\n" starting at offset 0 gives
      // lineEnd 3 and a 3-byte spot.
      return lineEnd - start;
    default:
      break;
  }
  std::size_t end = start;
  // A tag runs to its '>' inclusive, or to the line end if it is not closed: "<b>x" starting at
  // the '<' gives 3.
  if (text[start] == '<') {
    while (end < lineEnd && text[end] != '>') ++end;
    return std::min(end + 1, lineEnd) - start;
  }
  // Otherwise the spot is the word up to whitespace, a quote, an angle bracket, ')' or ';'.
  auto stops = [](char c) {
    return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '<' || c == '>' || c == ')' || c == ';';
  };
  while (end < lineEnd && !stops(text[end])) ++end;
  // At least one byte when the line has text, so a finding on a stop character such as ')' still
  // gets a mark.
  return std::max<std::size_t>(end - start, lineEnd > start ? 1 : 0);
}

// The severity's value serves as the index 0 to 2 into the icons, indicators and markers.
int severityIndex(TCheckSeverity severity) { return static_cast<int>(severity); }

}  // namespace

// The problems of the last check as a table; the panel owns the list it shows.
class TProblemModel : public QAbstractTableModel {
public:
  // m_problems refers to the panel's vector, so the panel changes it only inside reset, where
  // attached views are told of it. One icon comes from the gutter for each of the three
  // severities.
  TProblemModel(const std::vector<TProblem> &problems, QObject *parent)
      : QAbstractTableModel(parent), m_problems(problems) {
    for (int severity = 0; severity < 3; ++severity) m_icons[severity] = QIcon(gutter::problemPixmap(severity));
  }
  // Wraps a change of the referenced list in a model reset, so views never read the list while it
  // changes.
  void reset(const std::function<void()> &change) {
    beginResetModel();
    change();
    endResetModel();
  }
  int rowCount(const QModelIndex &parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_problems.size());
  }
  int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : ColumnCount; }
  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_problems.size()) return {};
    const TProblem &p = m_problems[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (role == kSeverityRole) return QString::number(severityIndex(p.severity));
    if (role == Qt::DecorationRole && column == SeverityColumn) return m_icons[severityIndex(p.severity)];
    if (role == kSortRole) {
      switch (column) {
        // Sorts by severity first, then by offset. The severity is scaled by 2^50, so no offset
        // below that reaches the next severity: a warning (1) at offset 5 sorts after every error
        // (0).
        case SeverityColumn: return QVariant::fromValue<qint64>(severityIndex(p.severity) * (qint64{1} << 50) + p.offset);
        case LineColumn: return QVariant::fromValue<qint64>(p.offset);
        case CodeColumn: return QString::fromLatin1(CheckCodeName(p.code).data(), static_cast<qsizetype>(CheckCodeName(p.code).size()));
        case MessageColumn: return p.message;
        case HeadwordColumn: return p.headword;
        default: return {};
      }
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
      switch (column) {
        case SeverityColumn: {
          const std::string_view name = SeverityName(p.severity);
          return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        }
        // The cell shows the line; the tooltip adds the column, e.g. "12:4".
        case LineColumn: return role == Qt::DisplayRole ? QVariant(p.line) : QVariant(QStringLiteral("%1:%2").arg(p.line).arg(p.column));
        case CodeColumn: return QString::fromLatin1(CheckCodeName(p.code).data(), static_cast<qsizetype>(CheckCodeName(p.code).size()));
        case MessageColumn: return p.message;
        case HeadwordColumn: return p.headword;
        default: return {};
      }
    }
    if (role == Qt::TextAlignmentRole && column == LineColumn) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return m_captions.value(section);
  }
  QStringList captions() const { return m_captions; }
  // Only as many captions as both lists hold are replaced. Extra ones are ignored, and missing
  // ones keep their old text.
  void setCaptions(const QStringList &captions) {
    for (int i = 0; i < m_captions.size() && i < captions.size(); ++i) m_captions[i] = captions.at(i);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
  }

private:
  const std::vector<TProblem> &m_problems;
  QIcon m_icons[3];
  QStringList m_captions{QStringLiteral("Severity"), QStringLiteral("Line"), QStringLiteral("Code"),
                         QStringLiteral("Message"), QStringLiteral("Headword")};
};

// The job is parented to the panel and is also deleted first in the destructor.
TProblemsPanel::TProblemsPanel(QWidget *parent) : QWidget(parent), m_job(new Job(this)) {
  setObjectName(QStringLiteral("ProblemsPanel"));
  // The model wraps m_problems, and the proxy sits between it and the view for sorting and
  // filtering.
  m_model = new TProblemModel(m_problems, this);
  m_proxy = new QSortFilterProxyModel(this);
  m_proxy->setSourceModel(m_model);
  m_proxy->setSortRole(kSortRole);
  m_proxy->setFilterRole(kSeverityRole);
  m_proxy->setFilterKeyColumn(SeverityColumn);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *header = new QHBoxLayout;
  header->setContentsMargins(4, 2, 2, 2);
  header->setSpacing(8);
  m_title = new QLabel(QStringLiteral("Problems"), this);
  m_title->setObjectName(QStringLiteral("lblProblems"));
  QFont bold = m_title->font();
  bold.setBold(true);
  m_title->setFont(bold);
  m_summary = new QLabel(this);
  m_summary->setObjectName(QStringLiteral("lblSummary"));
  m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_bar = new QProgressBar(this);
  m_bar->setObjectName(QStringLiteral("pbProblems"));
  m_bar->setRange(0, 100);
  m_bar->setMaximumWidth(200);
  m_bar->hide();
  m_cancel = new QToolButton(this);
  m_cancel->setObjectName(QStringLiteral("btnCancelCheck"));
  m_cancel->setText(QStringLiteral("&Cancel"));
  m_cancel->hide();
  m_filter = new QComboBox(this);
  m_filter->setObjectName(QStringLiteral("cbSeverity"));
  m_filter->addItems({QStringLiteral("All"), QStringLiteral("Errors"), QStringLiteral("Warnings"), QStringLiteral("Notes")});
  m_close = new QToolButton(this);
  m_close->setObjectName(QStringLiteral("btnCloseProblems"));
  m_close->setAutoRaise(true);
  m_close->setText(QStringLiteral("\u00D7"));
  m_close->setToolTip(QStringLiteral("Hide"));
  header->addWidget(m_title);
  header->addWidget(m_summary, 1);
  header->addWidget(m_bar);
  header->addWidget(m_cancel);
  header->addWidget(m_filter);
  header->addWidget(m_close);
  layout->addLayout(header);

  m_list = new QTreeView(this);
  m_list->setObjectName(QStringLiteral("lvProblems"));
  m_list->setModel(m_proxy);
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setAllColumnsShowFocus(true);
  m_list->setSortingEnabled(true);
  // The Line column sorts on the offset, so rows start in text order.
  m_list->sortByColumn(LineColumn, Qt::AscendingOrder);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->header()->setStretchLastSection(false);
  m_list->header()->setSectionResizeMode(MessageColumn, QHeaderView::Stretch);
  m_list->setColumnWidth(SeverityColumn, 90);
  m_list->setColumnWidth(LineColumn, 70);
  m_list->setColumnWidth(CodeColumn, 130);
  m_list->setColumnWidth(HeadwordColumn, 150);
  layout->addWidget(m_list, 1);

  // The activated index is a proxy row; goToRow maps it to the problem list.
  connect(m_list, &QTreeView::activated, this, [this](const QModelIndex &index) { goToRow(index.row()); });
  connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Combo indices 1 to 3 keep severity indices 0 to 2. The empty pattern of index 0 keeps every
    // row.
    static const char *const patterns[] = {"", "^0$", "^1$", "^2$"};
    m_proxy->setFilterRegularExpression(QString::fromLatin1(patterns[std::clamp(index, 0, 3)]));
  });
  connect(m_cancel, &QToolButton::clicked, this, &TProblemsPanel::cancel);
  connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
  connect(m_job, &Job::progressChanged, m_bar, &QProgressBar::setValue);
}

TProblemsPanel::~TProblemsPanel() {
  // The worker goes first: it may still hold the text it checks.
  delete m_job;
}

QStringList TProblemsPanel::columnCaptions() const { return m_model->captions(); }
void TProblemsPanel::setColumnCaptions(const QStringList &captions) { m_model->setCaptions(captions); }

QStringList TProblemsPanel::filterCaptions() const {
  QStringList captions;
  for (int i = 0; i < m_filter->count(); ++i) captions.append(m_filter->itemText(i));
  return captions;
}

void TProblemsPanel::setFilterCaptions(const QStringList &captions) {
  for (int i = 0; i < m_filter->count() && i < captions.size(); ++i) m_filter->setItemText(i, captions.at(i));
}

bool TProblemsPanel::isBusy() const { return m_job->isRunning(); }

void TProblemsPanel::cancel() { m_job->cancel(); }

void TProblemsPanel::showPanel() {
  if (isVisible()) return;
  show();
  // The first time it shows, the panel takes a quarter of the height it shares with the documents.
  auto *split = qobject_cast<QSplitter *>(parentWidget());
  // Sizing happens once, and only when the parent is a two-pane splitter. A height of 800 gives
  // 600 to the documents and 200 to the panel, whichever side the panel is on.
  if (m_sized || !split || split->count() != 2) return;
  m_sized = true;
  const int total = split->height();
  split->setSizes(split->indexOf(this) == 1 ? QList<int>{total - total / 4, total / 4} : QList<int>{total / 4, total - total / 4});
}

void TProblemsPanel::begin(const QString &message) {
  showPanel();
  m_summary->setText(message);
  m_bar->setValue(0);
  m_bar->show();
  m_cancel->show();
}

void TProblemsPanel::end() {
  m_bar->hide();
  m_cancel->hide();
}

// Refuses while a job runs. The finished connection lives in a shared pointer so the slot can
// disconnect itself: each run's done is called once and never for a later job.
bool TProblemsPanel::runJob(const QString &message, Job::Work work,
                            std::function<void(Job::Outcome, const QString &)> done) {
  if (m_job->isRunning()) return false;
  begin(message);
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(m_job, &Job::finished, this, [this, connection, done = std::move(done)] {
    disconnect(*connection);
    end();
    if (done) done(m_job->outcome(), m_job->errorText());
  });
  m_job->start(std::move(work));
  return true;
}

// Returns false with no document or while another job runs. The Run state is shared by the edit
// watcher, the worker and the completion handler, and outlives this call.
bool TProblemsPanel::check(TEditorFrame *doc, TCheckOptions options, CheckDone done) {
  if (!doc || m_job->isRunning()) return false;
  struct Run {
    QByteArray text;
    std::vector<TCheckFinding> findings;
    std::vector<std::size_t> lengths;
    TCheckSummary summary;
    bool changed = false;  // the text was edited while it was checked
  };
  auto run = std::make_shared<Run>();
  // The worker reads a copy: the editor's own buffer moves when the user types meanwhile.
  run->text = doc->text();
  const QString path = doc->filePath();
  // An untitled document is named by its print title, both in the progress message and as the name
  // the checker reports.
  const QString name = path.isEmpty() ? doc->printTitle() : QFileInfo(path).fileName();
  QsciScintilla *view = doc->lowerView();
  // Any insert or delete in the lower view during the check sets changed, which the summary then
  // reports.
  const QMetaObject::Connection edits =
      connect(view, &QsciScintillaBase::SCN_MODIFIED, this,
              [run](int, int type, const char *, int, int, int, int, int, int, int) {
                if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) run->changed = true;
              });
  // The document may be closed while the check runs. The QPointer then reads null and the findings
  // are not shown.
  QPointer<TEditorFrame> target(doc);
  const std::filesystem::path checkedName = path.isEmpty() ? std::filesystem::path(name.toStdString()) : toPath(path);
  Job::Work work = [run, options = std::move(options), checkedName](const TProgressProc &progress, std::stop_token stop) {
    TSourceChecker checker(options);
    const std::string_view text(run->text.constData(), static_cast<std::size_t>(run->text.size()));
    run->summary = checker.CheckText(
        text, checkedName,
        [&run](const TCheckFinding &finding) {
          // Findings past kMaxProblems are still counted in the checker's summary but not kept.
          // showResult then says how many are shown.
          if (run->findings.size() < kMaxProblems) run->findings.push_back(finding);
        },
        progress, nullptr, stop);
    // In text order, so the marks' numbers grow along the text.
    std::stable_sort(run->findings.begin(), run->findings.end(),
                     [](const TCheckFinding &a, const TCheckFinding &b) { return a.Offset < b.Offset; });
    // Lengths are measured on the worker against the copied text, one per finding at the same
    // index.
    run->lengths.reserve(run->findings.size());
    for (const TCheckFinding &finding : run->findings) run->lengths.push_back(spotLength(text, finding));
  };
  return runJob(m_checkingText.arg(name), std::move(work),
                [this, run, edits, target, done = std::move(done)](Job::Outcome outcome, const QString &error) {
                  // Disconnected first, so typing after the check no longer touches run.
                  disconnect(edits);
                  if (outcome == Job::Outcome::Done && target) {
                    std::vector<TProblem> problems;
                    problems.reserve(run->findings.size());
                    for (std::size_t i = 0; i < run->findings.size(); ++i) {
                      const TCheckFinding &f = run->findings[i];
                      problems.push_back({f.Severity, f.Code, static_cast<qint64>(f.Line), static_cast<qint64>(f.Column),
                                          static_cast<qint64>(f.Offset), static_cast<qint64>(run->lengths[i]),
                                          QString::fromUtf8(f.Message), QString::fromUtf8(f.HeadWord)});
                    }
                    // The copied text is released once the problems are built.
                    run->text.clear();
                    showResult(target, std::move(problems), run->summary, run->changed);
                  } else {
                    // Cancelling clears the summary; a failure shows the error text.
                    m_summary->setText(outcome == Job::Outcome::Cancelled ? QString() : error);
                  }
                  if (done) done(outcome, run->summary, error);
                });
}

// Switching to another document first clears the old one's marks. The destroyed connection is
// replaced each time, so only the current document's destruction empties the list.
void TProblemsPanel::showResult(TEditorFrame *doc, std::vector<TProblem> problems, const TCheckSummary &summary,
                                bool changed) {
  if (m_doc && m_doc != doc) clearMarks(m_doc);
  m_doc = doc;
  // The list goes with its document.
  disconnect(m_docGone);
  m_docGone = connect(doc, &QObject::destroyed, this, [this] {
    m_model->reset([&] { m_problems.clear(); });
    m_summary->clear();
  });
  m_model->reset([&] { m_problems = std::move(problems); });
  QString text = m_summaryText.arg(summary.Errors).arg(summary.Warnings).arg(summary.Notes).arg(summary.Entries);
  const std::uint64_t total = summary.Errors + summary.Warnings + summary.Notes;
  // When the summary counts more problems than the list holds, the summary also states the number
  // shown.
  if (m_problems.size() < total) text += QLatin1Char(' ') + m_shownText.arg(m_problems.size());
  if (changed) text += QStringLiteral(" - ") + m_changedText;
  m_summary->setText(text);
  placeMarks();
  showPanel();
  Q_EMIT checked();
}

// Clears the marks and the list, and drops the document, so later jumps and mark updates do
// nothing until the next result.
void TProblemsPanel::clear() {
  if (m_doc) clearMarks(m_doc);
  m_model->reset([&] { m_problems.clear(); });
  disconnect(m_docGone);
  m_doc = nullptr;
  m_summary->clear();
}

namespace {

// Indicator and marker changes are not edits: the views are not told of each one while many change.
class QuietChanges {
public:
  // Saves each view's event mask and removes the indicator and marker bits. The destructor
  // restores exactly the saved masks.
  explicit QuietChanges(TEditorFrame *doc) : m_views{doc->lowerView(), doc->upperView()} {
    for (int i = 0; i < 2; ++i) {
      m_masks[i] = m_views[i]->SendScintilla(Sci::SCI_GETMODEVENTMASK);
      m_views[i]->SendScintilla(Sci::SCI_SETMODEVENTMASK,
                                m_masks[i] & ~static_cast<long>(Sci::SC_MOD_CHANGEINDICATOR | Sci::SC_MOD_CHANGEMARKER));
    }
  }
  ~QuietChanges() {
    for (int i = 0; i < 2; ++i) m_views[i]->SendScintilla(Sci::SCI_SETMODEVENTMASK, m_masks[i]);
  }
  QuietChanges(const QuietChanges &) = delete;
  QuietChanges &operator=(const QuietChanges &) = delete;

private:
  QsciScintilla *m_views[2];
  long m_masks[2] = {0, 0};
};

}  // namespace

// Clears the three severity indicators over the whole text and deletes all markers of the three
// problem types, working through the lower view.
void TProblemsPanel::clearMarks(TEditorFrame *doc) {
  QsciScintilla *v = doc->lowerView();
  const QuietChanges quiet(doc);
  const long length = v->SendScintilla(Sci::SCI_GETLENGTH);
  for (int severity = 0; severity < 3; ++severity) {
    v->SendScintilla(Sci::SCI_SETINDICATORCURRENT, gutter::kProblemIndicator + severity);
    v->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, length);
    v->SendScintilla(Sci::SCI_MARKERDELETEALL, gutter::problemMarker(severity));
  }
}

void TProblemsPanel::placeMarks() {
  if (!m_doc) return;
  clearMarks(m_doc);
  QsciScintilla *v = m_doc->lowerView();
  const QuietChanges quiet(m_doc);
  const long length = v->SendScintilla(Sci::SCI_GETLENGTH);
  long lastLine[3] = {-1, -1, -1};
  int current = -1;
  for (std::size_t i = 0; i < m_problems.size(); ++i) {
    const TProblem &p = m_problems[i];
    const int severity = severityIndex(p.severity);
    // Offsets and lengths are clamped to the current text, which may have shrunk. A spot cut to 0
    // gets no indicator, but its line still gets a marker.
    const long start = static_cast<long>(std::min<qint64>(p.offset, length));
    const long spot = static_cast<long>(std::min<qint64>(p.length, length - start));
    if (spot > 0) {
      // The current indicator is switched only when the severity changes from the previous
      // problem.
      if (current != severity) {
        current = severity;
        v->SendScintilla(Sci::SCI_SETINDICATORCURRENT, gutter::kProblemIndicator + severity);
      }
      // The value index + 1 tags the run with its problem, so spotOf can find it. The +1 keeps the
      // value apart from 0, which SCI_INDICATORVALUEAT returns where no indicator is set.
      v->SendScintilla(Sci::SCI_SETINDICATORVALUE, static_cast<long>(i + 1));
      v->SendScintilla(Sci::SCI_INDICATORFILLRANGE, start, spot);
    }
    const long line = v->SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    if (line != lastLine[severity]) {
      lastLine[severity] = line;
      v->SendScintilla(Sci::SCI_MARKERADD, line, gutter::problemMarker(severity));
    }
  }
}

// Walks the runs of the problem's indicator from position 0 with SCI_INDICATOREND and returns the
// run whose value is index + 1. Problem 4 is found as the run holding value 5, wherever edits have
// moved it.
std::pair<long, long> TProblemsPanel::spotOf(std::size_t index) const {
  if (!m_doc || index >= m_problems.size()) return {0, 0};
  const TProblem &p = m_problems[index];
  QsciScintilla *v = m_doc->lowerView();
  const long length = v->SendScintilla(Sci::SCI_GETLENGTH);
  if (p.length > 0) {
    // The mark moved with the edits made since the check: its run of the indicator is the spot.
    const int indicator = gutter::kProblemIndicator + severityIndex(p.severity);
    const long wanted = static_cast<long>(index + 1);
    for (long pos = 0; pos < length;) {
      const long end = v->SendScintilla(Sci::SCI_INDICATOREND, indicator, pos);
      if (v->SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, pos) == wanted) return {pos, end};
      // Stops when a run does not advance the position.
      if (end <= pos) break;
      pos = end;
    }
  }
  // No mark (an empty spot, or its text was deleted): where the check found it.
  const long lines = v->SendScintilla(Sci::SCI_GETLINECOUNT);
  const long line = std::clamp<long>(static_cast<long>(p.line) - 1, 0, lines - 1);
  const long lineStart = v->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
  const long lineEnd = v->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
  const long at = std::clamp<long>(lineStart + static_cast<long>(p.column) - 1, lineStart, lineEnd);
  return {at, at};
}

int TProblemsPanel::rowCount() const { return m_proxy->rowCount(); }

// Maps a proxy row, as filtered and sorted, to its problem; a row out of range gives nullptr.
const TProblem *TProblemsPanel::problemAt(int row) const {
  const QModelIndex source = m_proxy->mapToSource(m_proxy->index(row, 0));
  if (!source.isValid()) return nullptr;
  return &m_problems[static_cast<std::size_t>(source.row())];
}

// The row is a proxy row, as goToRow and problemAt expect.
int TProblemsPanel::currentRow() const {
  const QModelIndex current = m_list->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TProblemsPanel::goToRow(int row, bool focusEditor) {
  if (row < 0 || row >= m_proxy->rowCount()) return;
  const QModelIndex index = m_proxy->index(row, 0);
  m_list->setCurrentIndex(index);
  m_list->scrollTo(index);
  jumpTo(static_cast<std::size_t>(m_proxy->mapToSource(index).row()), focusEditor);
}

// Wraps from the last row to the first; with no current row it starts at the first.
void TProblemsPanel::next() {
  const int rows = rowCount();
  if (rows == 0) return;
  const int row = currentRow();
  goToRow(row < 0 ? 0 : (row + 1) % rows);
}

// Wraps from the first row, or from no current row, to the last.
void TProblemsPanel::previous() {
  const int rows = rowCount();
  if (rows == 0) return;
  const int row = currentRow();
  goToRow(row <= 0 ? rows - 1 : row - 1);
}

// m_activate brings the document forward. The active view is used when it is visible; otherwise
// the lower view.
void TProblemsPanel::jumpTo(std::size_t index, bool focusEditor) {
  TEditorFrame *doc = m_doc;
  if (!doc) return;
  if (m_activate) m_activate(doc);
  QsciScintilla *v = doc->activeView();
  if (!v || !v->isVisible()) v = doc->lowerView();
  auto [start, end] = spotOf(index);
  // A line break is marked (an empty line), but the caret goes before it.
  const int first = static_cast<int>(v->SendScintilla(Sci::SCI_GETCHARAT, start));
  // A spot of one or two bytes on a line break (an empty line) becomes a caret before it.
  if (end > start && end - start <= 2 && (first == '\r' || first == '\n')) end = start;
  const long line = v->SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
  v->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  v->SendScintilla(Sci::SCI_SETSEL, start, end);
  // SCI_SCROLLRANGE gives priority to its second position, so the start stays in view when the
  // whole spot does not fit.
  v->SendScintilla(Sci::SCI_SCROLLRANGE, end, start);
  if (focusEditor) v->setFocus();
}

}  // namespace lexiscribe::app
