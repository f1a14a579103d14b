#include "browser/dict.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <utility>

#include "base/command_guard.h"
#include "base/file_pickers.h"
#include "base/message_texts.h"
#include "base/paths.h"
#include "browser/entry_box.h"
#include "browser/entry_view.h"
#include "browser/headword_list.h"
#include "browser/headword_model.h"
#include "common/charset.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "pages/entry_page.h"
#include "pages/page_resources.h"
#include "readers/custom_mdict.h"
#include "readers/entry_lookup.h"
#include "readers/entry_matcher.h"
#include "readers/head_word_search.h"
#include "readers/owner_lock.h"

namespace lexiscribe::app {

namespace {

// A job's progress callback on the reader for as long as the job's work runs: the callback refers to
// the job, and the reader outlives it (the entry view keeps it).
class JobProgressOnReader {
 public:
  JobProgressOnReader(TCustomMDict &reader, const TProgressProc &progress) : m_reader(reader) {
    m_reader.SetProgressHandler(progress, nullptr);
  }
  ~JobProgressOnReader() { m_reader.SetProgressHandler({}, nullptr); }
  JobProgressOnReader(const JobProgressOnReader &) = delete;
  JobProgressOnReader &operator=(const JobProgressOnReader &) = delete;

 private:
  TCustomMDict &m_reader;
};

}  // namespace

TDict::TDict(QWidget *parent) : QWidget(parent), m_job(new Job(this)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_splitter->setObjectName(QStringLiteral("Splitter1"));
  m_pnlList = new QWidget(m_splitter);
  m_pnlList->setObjectName(QStringLiteral("pnlList"));
  auto *listLayout = new QVBoxLayout(m_pnlList);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(2);
  auto *entryRow = new QHBoxLayout;
  entryRow->setSpacing(1);
  m_entry = new TEntryBox(m_pnlList);
  m_entry->setObjectName(QStringLiteral("edEntry"));
  QFont entryFont = m_entry->font();
  entryFont.setPixelSize(13);
  m_entry->setFont(entryFont);
  m_entry->setClearButtonEnabled(true);
  m_regEx = new QToolButton(m_pnlList);
  m_regEx->setObjectName(QStringLiteral("spbtnRegEx"));
  m_regEx->setText(QStringLiteral("RegEx"));
  m_regEx->setAutoRaise(true);
  m_regEx->setToolTip(QStringLiteral("Keep the headwords that the regular expression in the box matches; "
                                     "with an empty box, show every headword"));
  entryRow->addWidget(m_entry, 1);
  entryRow->addWidget(m_regEx);
  listLayout->addLayout(entryRow);
  auto *findRow = new QHBoxLayout;
  findRow->setSpacing(1);
  m_find = new QLineEdit(m_pnlList);
  m_find->setObjectName(QStringLiteral("edFindEntries"));
  m_find->setFont(entryFont);
  m_find->setClearButtonEnabled(true);
  m_find->setPlaceholderText(QStringLiteral("Find in entries"));
  m_find->setToolTip(QStringLiteral("Find the entries whose text holds this (Enter; Ctrl+Shift+F)"));
  m_findOptions = new QToolButton(m_pnlList);
  m_findOptions->setObjectName(QStringLiteral("btnFindOptions"));
  m_findOptions->setText(QStringLiteral("\u2026"));
  m_findOptions->setAutoRaise(true);
  m_findOptions->setPopupMode(QToolButton::InstantPopup);
  m_findOptions->setToolTip(QStringLiteral("Options of Find in entries"));
  findRow->addWidget(m_find, 1);
  findRow->addWidget(m_findOptions);
  listLayout->addLayout(findRow);
  m_model = new HeadwordModel(this);
  m_list = new HeadwordList(m_pnlList);
  m_list->setModel(m_model);
  m_list->setRowFinder([this](const QString &typed, int start) { return findTyped(typed, start); });
  listLayout->addWidget(m_list, 1);

  m_view = new TEntryView(m_splitter);
  m_view->setObjectName(QStringLiteral("WebBrowser"));
  m_splitter->addWidget(m_pnlList);
  m_splitter->addWidget(m_view);
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setSizes({145, 600});
  layout->addWidget(m_splitter, 1);

  buildStatusBar();
  layout->addWidget(m_status);
  buildPopupMenu();

  // A dictionary rewritten on disk (a new build of it, say) is opened again once the writing has
  // paused; F5 does it at once.
  m_watcher = new QFileSystemWatcher(this);
  m_reloadTimer = new QTimer(this);
  m_reloadTimer->setSingleShot(true);
  m_reloadTimer->setInterval(500);
  connect(m_watcher, &QFileSystemWatcher::fileChanged, m_reloadTimer, qOverload<>(&QTimer::start));
  connect(m_reloadTimer, &QTimer::timeout, this, [this] {
    // A file being replaced may be missing for a moment, and a busy tab cannot open it now.
    if (!QFileInfo::exists(m_fileName) || isBusy()) {
      m_reloadTimer->start();
      return;
    }
    reload();
  });
  auto *reloadAction = new QAction(this);
  reloadAction->setObjectName(QStringLiteral("actReload"));
  reloadAction->setShortcut(QKeySequence::Refresh);
  reloadAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(reloadAction, &QAction::triggered, this, &TDict::reload);
  addAction(reloadAction);
  auto *findAction = new QAction(this);
  findAction->setObjectName(QStringLiteral("actFindInEntries"));
  findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  findAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(findAction, &QAction::triggered, this, [this] {
    m_find->setFocus(Qt::ShortcutFocusReason);
    m_find->selectAll();
  });
  addAction(findAction);
  connect(m_find, &QLineEdit::returnPressed, this, [this] {
    if (!m_find->text().isEmpty()) Q_EMIT findInEntriesRequested(m_find->text());
  });

  connect(m_entry, &QLineEdit::textChanged, this, &TDict::edEntryChange);
  connect(m_entry, &QLineEdit::returnPressed, this, [this] { FindByPrefix(m_entry->text()); });
  connect(m_regEx, &QToolButton::clicked, this, &TDict::filter);
  connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &current) { showRow(current); });
  connect(m_view, &TEntryView::headwordActivated, this, &TDict::selectShownHeadword);
  addActions(m_view->zoomActions());  // the page zooms from the list and the entry box too
  // The bar moves at most ten times a second: each repaint of a window holding a web view is
  // composed whole, which costs the window's thread more than the work's progress is worth.
  auto *barTimer = new QTimer(this);
  barTimer->setSingleShot(true);
  barTimer->setInterval(100);
  connect(barTimer, &QTimer::timeout, this, [this] { m_pb->setValue(m_percent); });
  connect(m_job, &Job::progressChanged, this, [this, barTimer](int percent) {
    m_percent = percent;
    if (!barTimer->isActive()) barTimer->start();
  });
  connect(m_job, &Job::finished, this, [this] {
    m_pb->hide();
    m_cancel->hide();
    m_panels[2]->show();
    m_pb->resetFormat();
    m_replaceable = false;
    if (auto done = std::exchange(m_jobDone, {})) done();
    if (auto next = std::exchange(m_nextReplaceable, {}); next && !isBusy()) next();
  });
}

TDict::~TDict() {
  // Stop and join the worker before the widgets its end would touch go away.
  delete m_job;
}

void TDict::buildStatusBar() {
  m_status = new QStatusBar(this);
  m_status->setObjectName(QStringLiteral("StatusBar"));
  m_status->setSizeGripEnabled(false);
  const int widths[] = {75, 100, 0};
  for (int i = 0; i < 3; ++i) {
    m_panels[i] = new QLabel(m_status);
    m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
    if (widths[i] > 0) {
      m_panels[i]->setFixedWidth(widths[i]);
      m_panels[i]->setAlignment(Qt::AlignCenter);
      m_status->addWidget(m_panels[i]);
    } else {
      m_panels[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
      m_status->addWidget(m_panels[i], 1);
    }
  }
  // The bar takes the place of panel 2 while a job runs.
  m_pb = new QProgressBar(m_status);
  m_pb->setObjectName(QStringLiteral("pb"));
  m_pb->setRange(0, 100);
  m_pb->hide();
  m_status->addWidget(m_pb, 1);
  m_cancel = new QToolButton(m_status);
  m_cancel->setObjectName(QStringLiteral("btnCancelJob"));
  m_cancel->setText(QStringLiteral("&Cancel"));
  m_cancel->setToolTip(QStringLiteral("Stop the running work; nothing half-written is kept"));
  m_cancel->hide();
  m_status->addWidget(m_cancel);
  connect(m_cancel, &QToolButton::clicked, this, [this] { m_job->cancel(); });
}

void TDict::buildPopupMenu() {
  m_popup = new QMenu(this);
  m_popup->setObjectName(QStringLiteral("PopupMenu1"));
  m_popUtf8 = m_popup->addAction(QStringLiteral("UTF-8"));
  m_popUtf8->setObjectName(QStringLiteral("popMenuUTF8"));
  m_popUtf8->setCheckable(true);
  m_popCss = m_popup->addAction(QStringLiteral("External css ..."));
  m_popCss->setObjectName(QStringLiteral("popExternalCss"));
  connect(m_popUtf8, &QAction::toggled, this, &TDict::popMenuUTF8Click);
  connect(m_popCss, &QAction::triggered, this, &TDict::popExternalCssClick);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { m_popup->popup(m_list->viewport()->mapToGlobal(pos)); });
}

bool TDict::isReady() const { return m_open && m_reader; }

bool TDict::ShowUtf8() const { return m_popUtf8->isChecked(); }

QString TDict::panelText(int index) const { return m_panels[index]->text(); }

void TDict::startJob(Job::Work work, std::function<void()> done) {
  m_jobDone = std::move(done);
  m_pb->setValue(0);
  m_panels[2]->hide();
  m_pb->show();
  m_cancel->show();
  m_job->start(std::move(work));
}

void TDict::OpenDictionary(const QString &fileName, AfterOpen afterOpen, TRegistration registration) {
  if (m_reader || isBusy()) return;  // a view opens one dictionary, once
  m_fileName = fileName;
  m_afterOpen = std::move(afterOpen);
  startOpen(registration);
}

bool TDict::reload() {
  if (!m_reader || !m_open || isBusy()) return false;
  const QString shown = m_view->currentHeadword();
  m_reloadKey = shown.isEmpty() ? std::string() : encodeTyped(shown);
  m_open = false;
  startOpen(m_reader->Registration);
  return true;
}

void TDict::retryOpen(const TRegistration &registration) {
  if (!m_reader || m_open || isBusy()) return;
  startOpen(registration);
}

TRegistration TDict::registration() const { return m_reader ? m_reader->Registration : TRegistration{}; }

void TDict::startOpen(const TRegistration &registration) {
  const std::filesystem::path path = toPath(m_fileName);
  m_reader = std::shared_ptr<TCustomMDict>(CreateReader(path));
  m_reader->Registration = registration;
  m_locked.reset();
  m_model->clear();
  auto reader = m_reader;
  auto afterOpen = m_afterOpen;
  // The page's resources (the .mdd set above all) are opened and indexed here too, so that no page
  // request waits for them on the window's thread.
  auto resources = std::make_shared<TPageResources>(path, PageDir());
  resources->Registration = registration;
  auto open = std::make_shared<std::atomic<bool>>(false);
  auto afterError = std::make_shared<QString>();  // written by the worker, read after it has joined
  auto locked = std::make_shared<std::optional<LockInfo>>();  // the same
  startJob(
      [reader, resources, path, afterOpen, open, afterError, locked, registration](const TProgressProc &progress,
                                                                                   std::stop_token stop) {
        const JobProgressOnReader onReader(*reader, progress);
        try {
          reader->Open(path, stop);
        } catch (const LockedError &e) {
          // The reader is cleared after a failed open; the refusal says what locks the dictionary.
          const TOwnerLock &lock = e.Lock();
          LockInfo info;
          info.deviceId = lock.RegisterBy == TRegisterBy::DeviceId;
          // The file's own code (a .key file beside it, its header's RegCode) is not asked again,
          // unless it is not a code at all.
          info.codeKnown = lock.CodeOfTheFile() && lock.Problem != TLockProblem::NotACode;
          *locked = info;
          throw;
        }
        *open = true;
        resources->Open(progress, nullptr, stop);
        if (!afterOpen) return;
        try {
          afterOpen(registration, stop);
        } catch (const std::exception &e) {
          *afterError = QString::fromUtf8(e.what());
        }
      },
      [this, open, afterError, locked, resources] {
        if (!*open) {
          m_locked = *locked;
          Q_EMIT opened(false, m_job->errorText());
          return;
        }
        m_open = true;
        m_wordCount = m_reader->Count();
        m_model->setTable(m_reader, m_wordCount);
        const QFileInfo info(m_fileName);
        m_panels[0]->setText(info.suffix());
        m_panels[1]->setText(QString::number(m_wordCount));
        QString folder = info.absolutePath();
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        m_panels[2]->setText(TMessageTexts::of(this).fileAndPath(info.fileName(), folder));
        m_view->setDictionary(m_reader, resources);
        edEntryChange(m_entry->text());
        // The first entry is shown at once, so an opened dictionary never shows an empty page; after
        // a reload, the headword shown before where it is still there.
        std::int64_t first = 0;
        if (!m_reloadKey.empty())
          for (const TKeyRecord &record : m_reader->HeadWords.FindRecords(std::exchange(m_reloadKey, {})))
            if (record.Index) {
              first = *record.Index;
              break;
            }
        if (m_wordCount > 0) m_list->setCurrentIndex(m_model->index(static_cast<int>(first)));
        // Watched from the first open on; a file replaced by a new one is watched again.
        if (!m_watcher->files().contains(m_fileName)) m_watcher->addPath(m_fileName);
        Q_EMIT opened(true, *afterError);
      });
}

bool TDict::runJob(ReaderWork work, std::function<void(Job::Outcome, const QString &)> done) {
  if (!isReady() || isBusy()) return false;
  auto reader = m_reader;
  startJob(
      [reader, work = std::move(work)](const TProgressProc &progress, std::stop_token stop) {
        const JobProgressOnReader onReader(*reader, progress);
        work(*reader, stop);
      },
      [this, done = std::move(done)] { done(m_job->outcome(), m_job->errorText()); });
  return true;
}

bool TDict::runReplaceableJob(ReaderWork work, std::function<void(Job::Outcome, const QString &)> done) {
  if (!isReady()) return false;
  if (isBusy()) {
    if (!m_replaceable) return false;
    // The running work stops at once; the new one starts from its end (the job runs one at a time).
    m_nextReplaceable = [this, work = std::move(work), done = std::move(done)]() mutable {
      runReplaceableJob(std::move(work), std::move(done));
    };
    m_job->cancel();
    return true;
  }
  if (!runJob(std::move(work), std::move(done))) return false;
  m_replaceable = true;
  return true;
}

void TDict::cancelReplaceableJob() {
  m_nextReplaceable = {};
  if (m_replaceable) m_job->cancel();
}

bool TDict::showHit(std::int64_t row, const std::string &key, const TEntryMatcher &matcher) {
  if (!isReady()) return false;
  if (row >= m_model->rowCount() || m_reader->HeadWords.GetKey(row) != key) {
    // The table changed since the search (a filter): the entry is found again by its headword.
    row = -1;
    for (const TKeyRecord &record : m_reader->HeadWords.FindRecords(key))
      if (record.Index && *record.Index < m_model->rowCount()) {
        row = *record.Index;
        break;
      }
    if (row < 0) return false;
  }
  // The matches as the search sees them (visible text, or the markup with its option), each the
  // text the page is to mark.
  QStringList marks;
  runGuarded(window(), [&] {
    const std::vector<TFoundEntry> entries = LookUpRow(*m_reader, row, false);
    if (entries.empty()) return;
    const std::string text = ToUtf8(entries.front().Text, m_reader->GetEncoding());
    const std::string subject = matcher.Subject(text);
    for (const TTextMatch &match : matcher.FindAll(text))
      marks.append(QString::fromUtf8(subject.data() + match.Start, static_cast<qsizetype>(match.End - match.Start)));
  });
  standOnRow(row);
  runGuarded(window(), [this, row, &marks] { m_view->showEntry(row, marks); });
  return true;
}

std::string TDict::encodeTyped(const QString &text) const {
  const QByteArray utf8 = text.toUtf8();
  const std::string_view typed(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  // The header may be read only once the open job has ended; until then the text stays UTF-8 and is
  // encoded again when the dictionary has opened.
  // A set the converter does not know (or a character it cannot hold) leaves the text as typed.
  if (!isReady()) return std::string(typed);
  return FromUtf8(typed, m_reader->GetEncoding()).value_or(std::string(typed));
}

// The list follows the word as it is typed: it stands on the first headword that begins with it, or
// next to where the word would be (the page changes on Enter, or as the user moves in the list).
void TDict::edEntryChange(const QString &text) {
  m_pattern = encodeTyped(text);
  m_lastHit = -1;
  m_status->clearMessage();
  if (!isReady() || text.isEmpty()) return;
  if (const std::optional<TNearestRow> nearest = FindNearestRow(m_reader->HeadWords, m_pattern, m_model->rowCount()))
    standOnRow(nearest->Row);
}

void TDict::standOnRow(std::int64_t row) {
  const QModelIndex index = m_model->index(static_cast<int>(row));
  const QScopedValueRollback<bool> inStep(m_inStep, true);
  m_list->selectionModel()->clearSelection();
  m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// The hit's page shows every entry of its headword; the list stands on the hit. Enter again goes on
// to the next headword that begins with the text; a text no headword begins with says so in the
// status bar and leaves the list on the nearest row.
bool TDict::FindByPrefix(const QString &text) {
  if (!isReady() || text.isEmpty()) return false;
  const QModelIndex current = m_list->currentIndex();
  const std::string typed = encodeTyped(text);
  std::int64_t start = current.isValid() ? current.row() : -1;
  if (start >= 0 && start == m_lastHit && typed == m_lastHitText) start = (start + 1) % m_model->rowCount();
  const std::optional<std::int64_t> row = FindPrefix(m_reader->HeadWords, typed, start);
  if (!row || *row >= m_model->rowCount()) {
    if (const std::optional<TNearestRow> nearest = FindNearestRow(m_reader->HeadWords, typed, m_model->rowCount()))
      standOnRow(nearest->Row);
    m_status->showMessage(TMessageTexts::of(this).noEntry(text));
    return false;
  }
  m_status->clearMessage();
  standOnRow(*row);
  m_lastHit = *row;
  m_lastHitText = typed;
  runGuarded(window(), [this, &row] { m_view->showHeadwordOf(*row); });
  return true;
}

std::optional<int> TDict::findTyped(const QString &typed, int start) const {
  if (!isReady()) return std::nullopt;
  const std::optional<std::int64_t> row =
      FindTypeAhead(m_reader->HeadWords, encodeTyped(typed), start, m_model->rowCount());
  if (!row) return std::nullopt;
  return static_cast<int>(*row);
}

void TDict::filter() {
  if (!isReady() || isBusy()) return;
  m_pattern = encodeTyped(m_entry->text());
  // The filter takes the pattern as typed (UTF-8) and matches the keys of 8-bit dictionaries converted.
  const std::string pattern = m_entry->text().toStdString();
  m_open = false;
  m_model->clear();
  // Lookups of the entry page read the table the filter changes: none may start meanwhile.
  m_view->setEnabled(false);
  auto reader = m_reader;
  startJob(
      [reader, pattern](const TProgressProc &progress, std::stop_token stop) {
        const JobProgressOnReader onReader(*reader, progress);
        FilterHeadWords(*reader, pattern, stop);
      },
      [this] {
        m_view->setEnabled(true);
        m_open = true;
        // After a pattern that does not compile the table is whole again: the list shows it, and
        // the count says so, rather than an empty list under the former count.
        m_wordCount = m_reader->Count();
        m_panels[1]->setText(QString::number(m_wordCount));
        m_model->setTable(m_reader, m_wordCount);
        if (m_wordCount > 0) m_list->setCurrentIndex(m_model->index(0));
        if (m_job->outcome() == Job::Outcome::Failed) {
          showError(window(), m_job->errorText());
          return;
        }
        Q_EMIT filtered();
      });
}

void TDict::showRow(const QModelIndex &index) {
  if (!index.isValid() || !isReady() || m_inStep) return;
  const QScopedValueRollback<bool> inStep(m_inStep, true);
  runGuarded(window(), [this, &index] { m_view->showEntry(index.row()); });
}

// The page went to another headword (a link, back or forward): the list selects the page's row,
// without showing the entry again. A page without a row in the list (filtered out) leaves the list as
// it is, and so does a redirect of the row just chosen (the arrow keys go on from the row the user
// chose).
void TDict::selectShownHeadword(const QString &, qint64 row) {
  if (!isReady() || m_inStep) return;
  if (row < 0 || row >= m_model->rowCount()) return;
  const QModelIndex found = m_model->index(static_cast<int>(row));
  const QScopedValueRollback<bool> inStep(m_inStep, true);
  m_list->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect);
  m_list->scrollTo(found);
}

void TDict::popMenuUTF8Click(bool checked) { m_model->setShowUtf8(checked); }

void TDict::popExternalCssClick() {
  const QString chosen = pickOpenFile(window(), QStringLiteral("ExternalCssDialog"), QStringLiteral("css files (*.css)"));
  if (chosen.isEmpty()) return;
  runGuarded(window(), [&chosen] {
    const std::filesystem::path folder = PageDir();
    EnsureFolder(folder);
    const std::filesystem::path source = toPath(chosen);
    WriteBufferToFile(ReadFileBytes(source), folder / source.filename());
  });
}

}  // namespace lexiscribe::app
