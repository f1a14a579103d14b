#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "readers/entry_matcher.h"

class QAction;
class QLabel;
class QListView;
class QMenu;
class QTimer;
class QToolButton;

namespace lexiscribe::app {

class TDict;

// A hit as the results list shows it: converted to text on the worker thread, so that the window
// only inserts rows.
struct FoundEntry {
  std::int64_t row = 0;
  std::string key;   // the headword as the dictionary's table holds it
  QString headword;
  QString snippet;
  int matchStart = 0;  // the first match in snippet (UTF-16 units)
  int matchEnd = 0;
};

// The hits of one search, grouped by dictionary: with more than one dictionary each group begins
// with a row naming it (not selectable), with one the rows are its hits alone.
class FoundEntryModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum Role { HeadwordRole = Qt::UserRole + 1, SnippetRole, MatchStartRole, MatchEndRole, GroupRole };

  explicit FoundEntryModel(QObject *parent = nullptr);
  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  // Starts over with these groups (their captions), headed when there is more than one.
  void reset(const QStringList &captions);
  void setCaption(int group, const QString &caption);
  void append(int group, std::vector<FoundEntry> hits);
  // Takes the group's rows out (its tab was closed); the group stays, empty.
  void clearGroup(int group);
  // Where a row is: its group and its hit (-1 for a group's heading), or the group -1 for none.
  std::pair<int, qsizetype> locate(int row) const;
  const FoundEntry &hit(int group, qsizetype index) const { return m_groups[group].hits[index]; }
  qsizetype hitCount() const;
  qsizetype hitCount(int group) const { return m_groups[group].hits.size(); }
  int groupCount() const { return static_cast<int>(m_groups.size()); }

private:
  struct Group {
    QString caption;
    std::vector<FoundEntry> hits;
  };
  int firstRow(int group) const;
  bool headed() const { return m_groups.size() > 1; }
  std::vector<Group> m_groups;
};

// The "Find in entries" results under the dictionary tabs. A search runs on the workers of the
// dictionaries it covers (the tab of the box, or with "Find in all dictionaries" every open tab),
// each as that tab's job with its bar and "&Cancel"; hits reach the list in batches every 50 ms
// while it runs, and the count so far stands in the tabs' bars and above the list. A new search
// cancels the running one at once; a closed tab's search stops with its tab. Selecting a hit shows
// its entry in its tab with every match marked; F3 and Shift+F3 go to the next and previous hit.
// The options (regular expression, match case, match markup) are the menu's and hold for the run.
class EntryFindPanel : public QWidget {
  Q_OBJECT
public:
  // Activate brings a dictionary's tab to the front (to show a hit of another tab).
  EntryFindPanel(std::function<QList<TDict *>()> dictionaries, std::function<void(TDict *)> activate,
                 QWidget *parent = nullptr);
  ~EntryFindPanel() override;

  // The options menu of every tab's find box.
  QMenu *optionsMenu() const { return m_options; }
  // Searches Dict (or, with "Find in all dictionaries" ticked, every opened tab) for Query. An
  // error in the query (a pattern that does not compile) is shown at once and starts nothing.
  void search(TDict *dict, const QString &query);
  void cancel();
  bool isRunning() const;

  // F3 and Shift+F3 (the dictionary page passes them on while hits are listed).
  void nextHit();
  void previousHit();
  // Writes the hits' headwords (UTF-8, each once, in list order): a reference list for "Custom".
  void exportHeadwords();
  // Exports the entries of the chosen dictionary's hits (the group of the current row, else the
  // first) as source text, as "Custom" does with a reference list of their headwords.
  void exportSourceText();
  // The same without the file question; the source text is written by the dictionary's job
  // (exported() tells its end). False when nothing was written or started.
  bool exportHeadwordsTo(const QString &file);
  bool exportSourceTextTo(const QString &file);

  FoundEntryModel *model() const { return m_model; }
  QListView *list() const { return m_list; }
  QString summary() const;
  QAction *regexAction() const { return m_regex; }
  QAction *matchCaseAction() const { return m_matchCase; }
  QAction *rawAction() const { return m_raw; }
  QAction *allDictionariesAction() const { return m_all; }
  // Hits wait this long on the worker before they reach the list (50 ms; tests may change it).
  void setBatchInterval(int milliseconds);

Q_SIGNALS:
  // Every dictionary of the search has ended (done, failed or cancelled).
  void searchFinished();
  // A batch of hits reached the list.
  void hitsArrived(int total);
  // A source-text export of hits has ended.
  void exported(bool ok);

private:
  struct Target;
  struct Queue;
  void drain();
  void targetEnded(const std::shared_ptr<Target> &target);
  void dictionaryGone(QObject *dict);
  void showHit(const QModelIndex &index);
  void moveBy(int step);
  void updateSummary();
  std::shared_ptr<Target> targetOfCurrentRow() const;
  TEntrySearchOptions options() const;

  std::function<QList<TDict *>()> m_dictionaries;
  std::function<void(TDict *)> m_activate;
  std::vector<std::shared_ptr<Target>> m_targets;
  std::shared_ptr<TEntryMatcher> m_matcher;  // the query of the hits shown, to mark their matches
  QString m_query;
  std::uint64_t m_generation = 0;
  QTimer *m_batch;
  FoundEntryModel *m_model;
  QListView *m_list;
  QLabel *m_summary;
  QToolButton *m_export;
  QMenu *m_options;
  QAction *m_regex;
  QAction *m_matchCase;
  QAction *m_raw;
  QAction *m_all;
};

}  // namespace lexiscribe::app
