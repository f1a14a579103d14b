/*
 * Runs a text search over one or more open dictionaries and lists the hits, grouped by dictionary.
 * search() builds a matcher, cancels the running targets and makes one Target per covered tab.
 * Each tab then runs a replaceable job whose worker turns every hit into a FoundEntry and pushes
 * it into that target's mutex-guarded Queue. A 50 ms timer calls drain(), which moves the queued
 * hits into FoundEntryModel, updates the tab bars and the summary, and selects the first hit. Job
 * end callbacks are checked against the generation number and go through targetEnded(); destroyed
 * tabs go through dictionaryGone(). Row selection, F3 navigation and both exports map rows back to
 * targets through the model's locate().
 */
#include "workspace/entry_find_panel.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSet>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

#include "base/command_guard.h"
#include "base/file_pickers.h"
#include "base/message_texts.h"
#include "base/paths.h"
#include "browser/dict.h"
#include "common/atomic_file.h"
#include "common/charset.h"
#include "common/error.h"
#include "readers/custom_mdict.h"
#include "readers/entry_search.h"
#include "readers/reference_list.h"

namespace lexiscribe::app {

namespace {

// A search that matches nearly every entry would hold the whole dictionary's snippets: the list
// keeps this many hits of a dictionary and the search stops there (the summary says so).
constexpr std::int64_t kHitLimit = 100000;

// Paints a hit as one line of rich text: the headword, then its snippet with the match in bold.
class FoundEntryDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The style paints the background, focus and selection with the text cleared. The HTML is then
  // laid out in a QTextDocument placed at the style's text rectangle, and on selected rows the
  // text colour becomes HighlightedText.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString html = htmlOf(index);
    item.text.clear();
    QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    QTextDocument document;
    document.setDefaultFont(item.font);
    document.setDocumentMargin(1);
    document.setHtml(html);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    painter->save();
    painter->translate(area.topLeft());
    // The clip is in translated coordinates, so a long snippet is cut at the right edge of the
    // text area; the list has no horizontal scroll bar.
    painter->setClipRect(area.translated(-area.topLeft()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = item.palette;
    const bool selected = item.state & QStyle::State_Selected;
    context.palette.setColor(QPalette::Text, item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    document.documentLayout()->draw(painter, context);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At least one font line plus 4 pixels, which leaves room for the rich-text document's 1-pixel
    // margins.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
    return size;
  }

private:
  // A heading row renders as its caption in bold. A hit row renders as the headword in italics,
  // two non-breaking spaces, then the snippet split at [start, end) with the middle in bold. Each
  // piece is escaped on its own, so markup inside the dictionary text shows as text. Example:
  // snippet "a cat sat" with start 2 and end 5 gives "a ", "<b>cat</b>", " sat".
  static QString htmlOf(const QModelIndex &index) {
    if (index.data(FoundEntryModel::GroupRole).toBool())
      return QStringLiteral("<b>%1</b>").arg(index.data(Qt::DisplayRole).toString().toHtmlEscaped());
    const QString snippet = index.data(FoundEntryModel::SnippetRole).toString();
    const int start = index.data(FoundEntryModel::MatchStartRole).toInt();
    const int end = index.data(FoundEntryModel::MatchEndRole).toInt();
    return QStringLiteral("<span style=\"white-space:pre\"><i>%1</i>&nbsp;&nbsp;%2<b>%3</b>%4</span>")
        .arg(index.data(FoundEntryModel::HeadwordRole).toString().toHtmlEscaped(),
             snippet.left(start).toHtmlEscaped(), snippet.mid(start, end - start).toHtmlEscaped(),
             snippet.mid(end).toHtmlEscaped());
  }
};

// The caption is the file name without its folder.
QString dictionaryCaption(const TDict *dict) { return QFileInfo(dict->fileName()).fileName(); }

}  // namespace

// ---- FoundEntryModel

FoundEntryModel::FoundEntryModel(QObject *parent) : QAbstractListModel(parent) {}

// Sums the rows of the earlier groups, each group plus one heading row when headed. Example: with
// headed groups of 3 and 2 hits, group 0 starts at row 0 and group 1 at row 4, and rowCount is 7.
int FoundEntryModel::firstRow(int group) const {
  int row = 0;
  for (int g = 0; g < group; ++g) row += static_cast<int>(m_groups[g].hits.size()) + (headed() ? 1 : 0);
  return row;
}

int FoundEntryModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid()) return 0;
  // A flat list: only the invisible root has rows, and its count is the first row past the last
  // group.
  return firstRow(static_cast<int>(m_groups.size()));
}

// Walks the groups, subtracting each group's size until the row falls inside one. In a headed
// model the heading gets hit -1. Example: with headed groups of 4 and 3 rows, row 5 gives group 1,
// hit 0; row 7 gives {-1, -1}.
std::pair<int, qsizetype> FoundEntryModel::locate(int row) const {
  for (int g = 0; g < static_cast<int>(m_groups.size()); ++g) {
    const int size = static_cast<int>(m_groups[g].hits.size()) + (headed() ? 1 : 0);
    if (row < size) return {g, headed() ? row - 1 : row};
    row -= size;
  }
  return {-1, -1};
}

QVariant FoundEntryModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  const auto [group, at] = locate(index.row());
  if (group < 0) return {};
  // A heading row answers only its caption and GroupRole.
  if (at < 0) {
    if (role == Qt::DisplayRole) return m_groups[group].caption;
    if (role == GroupRole) return true;
    return {};
  }
  const FoundEntry &found = m_groups[group].hits[at];
  switch (role) {
    // The plain-text form of what the delegate paints.
    case Qt::DisplayRole: return found.headword + QStringLiteral("  ") + found.snippet;
    case Qt::ToolTipRole: return found.snippet;
    case HeadwordRole: return found.headword;
    case SnippetRole: return found.snippet;
    case MatchStartRole: return found.matchStart;
    case MatchEndRole: return found.matchEnd;
    case GroupRole: return false;
    default: return {};
  }
}

Qt::ItemFlags FoundEntryModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Headings are enabled but not selectable, which is the test drain() and moveBy() use to skip
  // them.
  if (locate(index.row()).second < 0) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Only reset changes the number of groups, so headed() stays the same between resets and row
// arithmetic in append and clearGroup stays consistent.
void FoundEntryModel::reset(const QStringList &captions) {
  beginResetModel();
  m_groups.clear();
  for (const QString &caption : captions) m_groups.push_back(Group{caption, {}});
  endResetModel();
}

void FoundEntryModel::setCaption(int group, const QString &caption) {
  m_groups[group].caption = caption;
  // An unheaded model has no heading row, so the caption is only stored.
  if (headed()) {
    const QModelIndex heading = index(firstRow(group));
    Q_EMIT dataChanged(heading, heading);
  }
}

// New hits go after the group's existing hits. Example: headed, group 1 after a first group of 3
// hits, with 2 hits already: 4 + 1 + 2 gives row 7. An empty batch returns early because
// beginInsertRows needs last >= first.
void FoundEntryModel::append(int group, std::vector<FoundEntry> hits) {
  if (hits.empty()) return;
  std::vector<FoundEntry> &list = m_groups[group].hits;
  const int first = firstRow(group) + (headed() ? 1 : 0) + static_cast<int>(list.size());
  beginInsertRows({}, first, first + static_cast<int>(hits.size()) - 1);
  list.insert(list.end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
  endInsertRows();
}

// Only the hit rows are removed; the heading and the group index stay, so the Targets' group
// numbers remain valid.
void FoundEntryModel::clearGroup(int group) {
  std::vector<FoundEntry> &list = m_groups[group].hits;
  if (list.empty()) return;
  const int first = firstRow(group) + (headed() ? 1 : 0);
  beginRemoveRows({}, first, first + static_cast<int>(list.size()) - 1);
  list.clear();
  endRemoveRows();
}

qsizetype FoundEntryModel::hitCount() const {
  qsizetype count = 0;
  // Total over all groups; the per-group count is in the header.
  for (const Group &group : m_groups) count += static_cast<qsizetype>(group.hits.size());
  return count;
}

// ---- EntryFindPanel

// Hits handed from a worker to the window: the worker appends, the window's batch timer takes.
struct EntryFindPanel::Queue {
  // Guards both hits and summary. The worker locks it once per hit and once at the end; the window
  // locks it in drain() and targetEnded().
  std::mutex mutex;
  std::vector<FoundEntry> hits;
  TEntrySearchSummary summary;  // written when the search has ended
};

// One dictionary of a search.
struct EntryFindPanel::Target {
  // Becomes null when the tab's TDict is destroyed, so every use checks it before touching the bar
  // or the job.
  QPointer<TDict> dict;
  // Compared with the pointer passed by destroyed() and set to null once handled, so a group is
  // cleared only once.
  const QObject *identity = nullptr;  // the tab, to know it when it is destroyed
  // Shared with the worker lambda, so the worker can keep pushing whatever happens to the Target.
  std::shared_ptr<Queue> queue = std::make_shared<Queue>();
  // Equals the target's position in m_targets and its group in the model.
  int group = 0;
  // True from a successful start until targetEnded or dictionaryGone.
  bool running = false;
  Job::Outcome outcome = Job::Outcome::None;
  QString problem;  // why it found nothing: busy, failed
  // Copied from the queue's summary when the job ends.
  std::int64_t searched = 0;
};

// Builds the bar (summary, export menu, close button), the list with its delegate, the options
// menu and the batch timer. The options menu is not placed in the layout; find boxes take it
// through optionsMenu(). The panel stays hidden until the first search.
EntryFindPanel::EntryFindPanel(std::function<QList<TDict *>()> dictionaries, std::function<void(TDict *)> activate,
                               QWidget *parent)
    : QWidget(parent), m_dictionaries(std::move(dictionaries)), m_activate(std::move(activate)) {
  setObjectName(QStringLiteral("EntryFindPanel"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(4, 0, 2, 0);
  m_summary = new QLabel(this);
  m_summary->setObjectName(QStringLiteral("lblFindSummary"));
  m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bar->addWidget(m_summary, 1);

  m_export = new QToolButton(this);
  m_export->setObjectName(QStringLiteral("btnExportHits"));
  m_export->setText(QStringLiteral("Export"));
  m_export->setAutoRaise(true);
  m_export->setPopupMode(QToolButton::InstantPopup);
  auto *exportMenu = new QMenu(m_export);
  QAction *headwords = exportMenu->addAction(QStringLiteral("Headword list…"));
  headwords->setObjectName(QStringLiteral("actExportHitHeadwords"));
  QAction *source = exportMenu->addAction(QStringLiteral("Source text…"));
  source->setObjectName(QStringLiteral("actExportHitSource"));
  connect(headwords, &QAction::triggered, this, &EntryFindPanel::exportHeadwords);
  connect(source, &QAction::triggered, this, &EntryFindPanel::exportSourceText);
  m_export->setMenu(exportMenu);
  bar->addWidget(m_export);
  auto *close = new QToolButton(this);
  close->setObjectName(QStringLiteral("btnCloseHits"));
  close->setText(QStringLiteral("\u00d7"));
  close->setAutoRaise(true);
  close->setToolTip(QStringLiteral("Stop the search and close the list"));
  // Jobs are cancelled before hiding; the hits stay in the model.
  connect(close, &QToolButton::clicked, this, [this] {
    cancel();
    hide();
  });
  bar->addWidget(close);
  layout->addLayout(bar);

  m_model = new FoundEntryModel(this);
  m_list = new QListView(this);
  m_list->setObjectName(QStringLiteral("lvFoundEntries"));
  m_list->setModel(m_model);
  // Every row has the same height, so the list need not measure each of possibly many thousands of
  // rows.
  m_list->setUniformItemSizes(true);
  m_list->setItemDelegate(new FoundEntryDelegate(m_list));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(m_list, 1);
  // Every change of the current row, whether from a click, a key, drain() or moveBy(), shows that
  // hit in its tab.
  connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &current) { showHit(current); });

  m_options = new QMenu(this);
  m_options->setObjectName(QStringLiteral("mnuFindOptions"));
  const auto option = [this](const char *name, const QString &text) {
    QAction *action = m_options->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    return action;
  };
  m_regex = option("actFindRegex", QStringLiteral("Regular expression"));
  m_matchCase = option("actFindMatchCase", QStringLiteral("Match case"));
  m_raw = option("actFindRaw", QStringLiteral("Match markup"));
  m_options->addSeparator();
  m_all = option("actFindAllDictionaries", QStringLiteral("Find in all dictionaries"));

  // Runs only while a target is running: started by search, stopped when the last target ends.
  m_batch = new QTimer(this);
  m_batch->setInterval(50);
  connect(m_batch, &QTimer::timeout, this, &EntryFindPanel::drain);
  hide();
}

// The jobs' end callbacks hold a QPointer to the panel and return once it is gone.
EntryFindPanel::~EntryFindPanel() {
  // The tabs may outlive the panel for a moment: their searches end with it.
  for (const auto &target : m_targets)
    if (target->running && target->dict) target->dict->cancelReplaceableJob();
}

void EntryFindPanel::setBatchInterval(int milliseconds) { m_batch->setInterval(milliseconds); }

// Read from the menu's check marks when a search starts and copied into each job. MaxHits stops
// each dictionary's search at kHitLimit.
TEntrySearchOptions EntryFindPanel::options() const {
  TEntrySearchOptions options;
  options.Regex = m_regex->isChecked();
  options.MatchCase = m_matchCase->isChecked();
  options.Raw = m_raw->isChecked();
  options.MaxHits = kHitLimit;
  return options;
}

bool EntryFindPanel::isRunning() const {
  return std::any_of(m_targets.begin(), m_targets.end(), [](const auto &target) { return target->running; });
}

// Only asks for cancellation; running stays true until each job's end callback reaches
// targetEnded.
void EntryFindPanel::cancel() {
  for (const auto &target : m_targets)
    if (target->running && target->dict) target->dict->cancelReplaceableJob();
}

void EntryFindPanel::search(TDict *dict, const QString &query) {
  if (!dict || query.isEmpty()) return;
  const TEntrySearchOptions searchOptions = options();
  // Converted to UTF-8 once; the matcher and every worker get the same bytes.
  const std::string utf8 = query.toStdString();
  std::shared_ptr<TEntryMatcher> matcher;
  // A pattern that does not compile is said at once; the running search goes on.
  if (!runGuarded(window(), [&] { matcher = std::make_shared<TEntryMatcher>(utf8, searchOptions); })) return;

  // The running search stops at once; a tab searched again starts its new search when it has.
  for (const auto &target : m_targets)
    if (target->running && target->dict) target->dict->cancelReplaceableJob();
  // drain() wrote hit counts into these bars, so they are reset before the targets are dropped.
  for (const auto &target : m_targets)
    if (target->dict) target->dict->progressBar()->resetFormat();
  m_targets.clear();
  // The old targets' end callbacks still carry the previous generation, so they return without
  // effect.
  ++m_generation;
  m_matcher = std::move(matcher);
  m_query = query;

  QList<TDict *> covered;
  // The covered tabs are those that are ready or busy. A tab that refuses the job still gets its
  // group, marked with the busy text.
  if (m_all->isChecked()) {
    for (TDict *each : m_dictionaries())
      if (each->isReady() || each->isBusy()) covered.append(each);
  } else {
    covered.append(dict);
  }
  QStringList captions;
  for (TDict *each : covered) captions.append(dictionaryCaption(each));
  // One caption per covered tab in order, so group i belongs to covered[i].
  m_model->reset(captions);

  const std::uint64_t generation = m_generation;
  QPointer<EntryFindPanel> self(this);
  for (int group = 0; group < covered.size(); ++group) {
    TDict *each = covered[group];
    auto target = std::make_shared<Target>();
    target->dict = each;
    target->identity = each;
    target->group = group;
    m_targets.push_back(target);
    // UniqueConnection, because every search connects the same tab again.
    connect(each, &QObject::destroyed, this, &EntryFindPanel::dictionaryGone, Qt::UniqueConnection);
    auto queue = target->queue;
    const bool started = each->runReplaceableJob(
        [queue, utf8, searchOptions](TCustomMDict &reader, std::stop_token stop) {
          // Headwords and snippets become the list's text here, off the window's thread.
          std::optional<TCharsetDecoder> decoder(std::in_place, reader.GetEncoding());
          // When the decoder passes bytes through, headwords are taken as UTF-8 without
          // conversion.
          if (decoder->PassesThrough()) decoder.reset();
          const TEntrySearchSummary summary = SearchEntries(
              reader, utf8, searchOptions,
              [&](const TEntryHit &hit) {
                FoundEntry found;
                found.row = hit.Index;
                found.key = hit.HeadWord;
                found.headword = QString::fromStdString(decoder ? decoder->Decode(hit.HeadWord) : hit.HeadWord);
                const std::string &snippet = hit.Snippet;
                // The snippet's byte offsets become UTF-16 counts by decoding the prefix and the
                // match. Example: for "café x" with the match at bytes 6 to 7, the 6-byte prefix
                // "café " is 5 UTF-16 units, so matchStart is 5 and matchEnd is 6.
                found.matchStart = static_cast<int>(
                    QString::fromUtf8(snippet.data(), static_cast<qsizetype>(hit.SnippetMatch.Start)).size());
                found.matchEnd = found.matchStart +
                                 static_cast<int>(QString::fromUtf8(snippet.data() + hit.SnippetMatch.Start,
                                                                    static_cast<qsizetype>(hit.SnippetMatch.End -
                                                                                           hit.SnippetMatch.Start))
                                                      .size());
                found.snippet = QString::fromStdString(snippet);
                // The lock is held only for the push, so drain()'s swap is never kept waiting
                // long.
                const std::lock_guard lock(queue->mutex);
                queue->hits.push_back(std::move(found));
              },
              stop);
          const std::lock_guard lock(queue->mutex);
          // Written once SearchEntries returns; targetEnded reads it after the job ends.
          queue->summary = summary;
        },
        [self, target, generation](Job::Outcome outcome, const QString &error) {
          // Ignored when the panel is gone or a newer search has started.
          if (!self || generation != self->m_generation) return;
          target->outcome = outcome;
          if (outcome == Job::Outcome::Failed) target->problem = error;
          self->targetEnded(target);
        });
    // A refused job leaves the target not running, so only the busy text reports it.
    target->running = started;
    if (!started) target->problem = TMessageTexts::of(this).findTabBusy();
  }
  // Assumes a splitter parent. Example: a height of 600 gives sizes 400 and 200.
  if (isHidden()) {
    show();
    // The list takes a third of the page when it first shows.
    if (auto *split = qobject_cast<QSplitter *>(parentWidget())) {
      const int total = split->height();
      split->setSizes({total - total / 3, total / 3});
    }
  }
  if (isRunning()) m_batch->start();
  updateSummary();
  // When nothing started, no end callback will come, so the search finishes here.
  if (!isRunning()) Q_EMIT searchFinished();
}

// Each queue's vector is swapped out under the lock, so the worker goes on filling an empty vector
// while rows are inserted outside the lock.
void EntryFindPanel::drain() {
  bool arrived = false;
  for (const auto &target : m_targets) {
    std::vector<FoundEntry> hits;
    {
      const std::lock_guard lock(target->queue->mutex);
      hits.swap(target->queue->hits);
    }
    if (hits.empty()) continue;
    arrived = true;
    m_model->append(target->group, std::move(hits));
    // The count is written into the bar only while running; targetEnded resets the bar.
    if (target->dict && target->running) {
      const qsizetype count = m_model->hitCount(target->group);
      target->dict->progressBar()->setFormat(QStringLiteral("%p% \u2014 ") + TMessageTexts::of(this).findHits(count));
    }
  }
  // Without new hits the summary and selection stay as they are.
  if (!arrived) return;
  updateSummary();
  // The first hit is shown as soon as it is there, as a search box's first hit is.
  if (!m_list->currentIndex().isValid())
    for (int row = 0; row < m_model->rowCount(); ++row)
      if (m_model->flags(m_model->index(row)) & Qt::ItemIsSelectable) {
        m_list->setCurrentIndex(m_model->index(row));
        break;
      }
  Q_EMIT hitsArrived(static_cast<int>(m_model->hitCount()));
}

void EntryFindPanel::targetEnded(const std::shared_ptr<Target> &target) {
  // Draining first puts every hit pushed before the job ended into the model before counts and
  // captions are read.
  drain();
  target->running = false;
  {
    const std::lock_guard lock(target->queue->mutex);
    target->searched = target->queue->summary.EntriesSearched;
  }
  if (target->dict) target->dict->progressBar()->resetFormat();
  // A single group has no heading row, so only multi-dictionary searches get the file name, the
  // hit count and any problem in parentheses.
  if (m_model->groupCount() > 1 && target->dict) {
    QString caption = dictionaryCaption(target->dict) + QStringLiteral(" \u2014 ") +
                      TMessageTexts::of(this).findHits(m_model->hitCount(target->group));
    if (!target->problem.isEmpty()) caption += QStringLiteral(" (") + target->problem + QLatin1Char(')');
    m_model->setCaption(target->group, caption);
  }
  updateSummary();
  // The timer stops and searchFinished fires only when the last target ends.
  if (isRunning()) return;
  m_batch->stop();
  Q_EMIT searchFinished();
}

// Empties the closed tab's group and labels its heading as closed. A running target is marked
// cancelled, so the summary reports the search as stopped and the search can finish without that
// tab.
void EntryFindPanel::dictionaryGone(QObject *dict) {
  for (const auto &target : m_targets) {
    if (target->identity != dict) continue;
    target->identity = nullptr;
    m_model->clearGroup(target->group);
    m_model->setCaption(target->group, TMessageTexts::of(this).findTabClosed());
    if (!target->running) continue;
    target->running = false;
    target->outcome = Job::Outcome::Cancelled;
    updateSummary();
    if (!isRunning()) {
      m_batch->stop();
      Q_EMIT searchFinished();
    }
  }
}

QString EntryFindPanel::summary() const { return m_summary->text(); }

// While running, shows the query and the hits so far. Afterwards it totals the targets: the
// no-hits text only when nothing was found, stopped or failed, otherwise the done text. Example: a
// single busy target gives the done text with 0 hits and 0 searched, followed by the busy text.
void EntryFindPanel::updateSummary() {
  const TMessageTexts &texts = TMessageTexts::of(this);
  const qsizetype hits = m_model->hitCount();
  QString text;
  if (isRunning()) {
    text = texts.findSearching(m_query, hits);
  } else {
    std::int64_t searched = 0;
    bool stopped = false;
    bool limited = false;
    QStringList problems;
    for (const auto &target : m_targets) {
      searched += target->searched;
      stopped = stopped || target->outcome == Job::Outcome::Cancelled;
      // A group at kHitLimit means its search stopped at MaxHits.
      limited = limited || m_model->hitCount(target->group) >= kHitLimit;
      if (!target->problem.isEmpty()) problems.append(target->problem);
    }
    text = hits == 0 && !stopped && problems.isEmpty() ? texts.findNoHits(m_query)
                                                         : texts.findDone(m_query, hits, searched);
    if (stopped) text += QStringLiteral(" ") + texts.findStopped();
    if (limited) text += QStringLiteral(" ") + texts.findLimit(kHitLimit);
    // With several targets the problems stand in the group captions instead.
    if (problems.size() == 1 && m_targets.size() == 1) text += QStringLiteral(" ") + problems.front();
  }
  m_summary->setText(text);
}

// Heading rows and rows past the current targets are ignored. The hit's tab is brought forward,
// then shows the entry at found.row with every match of m_matcher marked.
void EntryFindPanel::showHit(const QModelIndex &index) {
  if (!index.isValid() || !m_matcher) return;
  const auto [group, at] = m_model->locate(index.row());
  if (group < 0 || at < 0 || group >= static_cast<int>(m_targets.size())) return;
  TDict *dict = m_targets[group]->dict;
  if (!dict) return;
  if (m_activate) m_activate(dict);
  const FoundEntry &found = m_model->hit(group, at);
  dict->showHit(found.row, found.key, *m_matcher);
}

// Starts just outside the list when nothing is current (-1 forward, count backward), skips
// headings, and stops at either end without wrapping. Example: with rows heading, 1, 2, heading,
// 4, 5, stepping forward from row 2 lands on 4.
void EntryFindPanel::moveBy(int step) {
  const int count = m_model->rowCount();
  if (count == 0) return;
  int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : (step > 0 ? -1 : count);
  for (row += step; row >= 0 && row < count; row += step)
    if (m_model->flags(m_model->index(row)) & Qt::ItemIsSelectable) {
      m_list->setCurrentIndex(m_model->index(row));
      m_list->scrollTo(m_model->index(row));
      return;
    }
}

void EntryFindPanel::nextHit() { moveBy(1); }
void EntryFindPanel::previousHit() { moveBy(-1); }

// Returns the current row's group, else the first target with hits, else the first target; returns
// null before any search.
std::shared_ptr<EntryFindPanel::Target> EntryFindPanel::targetOfCurrentRow() const {
  if (m_targets.empty()) return nullptr;
  const QModelIndex current = m_list->currentIndex();
  const int group = current.isValid() ? m_model->locate(current.row()).first : -1;
  if (group >= 0 && group < static_cast<int>(m_targets.size())) return m_targets[group];
  for (const auto &target : m_targets)
    if (m_model->hitCount(target->group) > 0) return target;
  return m_targets.front();
}

// The suggested name is the query plus "-hits.txt"; the folder is remembered only after a
// successful write.
void EntryFindPanel::exportHeadwords() {
  if (m_model->hitCount() == 0) return;
  const QString target = pickTextSaveFile(window(), m_query + QStringLiteral("-hits.txt"));
  if (target.isEmpty()) return;
  if (exportHeadwordsTo(target)) rememberSaveFolder(target);
}

// Returns what runGuarded returns for the body.
bool EntryFindPanel::exportHeadwordsTo(const QString &file) {
  return runGuarded(window(), [this, &file] {
    // UTF-8 whatever the dictionaries' encodings: a reference list is read so on any of them.
    std::string text;
    // Duplicates are dropped by headword across all groups, keeping the first; lines end in CRLF.
    QSet<QString> seen;
    for (int group = 0; group < m_model->groupCount(); ++group)
      for (qsizetype i = 0; i < m_model->hitCount(group); ++i) {
        const QString &headword = m_model->hit(group, i).headword;
        if (seen.contains(headword)) continue;
        seen.insert(headword);
        text += headword.toStdString();
        text += "\r\n";
      }
    // Commit runs only after Write has taken the whole text.
    AtomicFile out(toPath(file));
    out.Write(text);
    out.Commit();
  });
}

// The suggested name uses the complete base name: "a.b.mdx" gives "a.b-hits.txt".
void EntryFindPanel::exportSourceText() {
  const std::shared_ptr<Target> target = targetOfCurrentRow();
  if (!target || !target->dict || m_model->hitCount(target->group) == 0) return;
  const QString file =
      pickTextSaveFile(window(), QFileInfo(target->dict->fileName()).completeBaseName() + QStringLiteral("-hits.txt"));
  if (file.isEmpty()) return;
  exportSourceTextTo(file);
}

// The keys are the raw table headwords, not the decoded ones, deduplicated in list order. runJob
// is used rather than a replaceable job, so a busy tab refuses the export and the busy text is
// shown.
bool EntryFindPanel::exportSourceTextTo(const QString &file) {
  const std::shared_ptr<Target> target = targetOfCurrentRow();
  if (!target || !target->dict) return false;
  // The hits' headwords as the table holds them make the reference list of a "Custom" export.
  std::vector<std::string> keys;
  std::set<std::string> seen;
  for (qsizetype i = 0; i < m_model->hitCount(target->group); ++i)
    if (const std::string &key = m_model->hit(target->group, i).key; seen.insert(key).second) keys.push_back(key);
  const std::filesystem::path path = toPath(file);
  QPointer<EntryFindPanel> self(this);
  const bool started = target->dict->runJob(
      [path, keys = std::move(keys)](TCustomMDict &reader, std::stop_token stop) {
        const TReferenceList list(keys);
        std::string notFound;
        reader.Export(path, &list, notFound, true, stop);
      },
      [self, file](Job::Outcome outcome, const QString &error) {
        // Nothing is reported once the panel is gone.
        if (!self) return;
        if (outcome == Job::Outcome::Done) rememberSaveFolder(file);
        if (outcome == Job::Outcome::Failed) showError(self->window(), error);
        Q_EMIT self->exported(outcome == Job::Outcome::Done);
      });
  if (!started) showError(window(), TMessageTexts::of(this).findTabBusy());
  return started;
}

}  // namespace lexiscribe::app
