#pragma once

#include <QListView>
#include <functional>
#include <optional>

namespace lexiscribe::app {

// The headword list of a dictionary view (`VTree`): uniform rows of 20 pixels over a HeadwordModel,
// with type-ahead that asks the view whether a row matches instead of turning every row into a
// string (Qt's own keyboard search would, on a million rows).
class HeadwordList : public QListView {
  Q_OBJECT
public:
  // The row the typed text finds, testing Start first and wrapping round (the core's type-ahead
  // rule); nullopt when none matches.
  using RowFinder = std::function<std::optional<int>(const QString &typed, int start)>;

  explicit HeadwordList(QWidget *parent = nullptr);

  // Milliseconds on a steady clock; only differences between two readings matter.
  using Clock = std::function<qint64()>;

  void setRowFinder(RowFinder finder) { m_finder = std::move(finder); }
  // The clock the pause between key strokes is measured on (by default a monotonic one); a test
  // sets its own to step time instead of waiting.
  void setClock(Clock clock) { m_clock = std::move(clock); }
  // The pause between key strokes after which typing starts a new search text.
  static constexpr int kTypeAheadTimeoutMs = 500;

  // Collects the typed keys (a pause of more than 500 ms starts over) and selects the row the finder
  // gives from the current one on.
  void keyboardSearch(const QString &search) override;
  // The search text collected so far (empty after a pause).
  QString typedText() const { return m_typed; }

private:
  RowFinder m_finder;
  QString m_typed;
  Clock m_clock;
  std::optional<qint64> m_lastKeyAt;  // the clock's reading at the last key, none before the first
};

}  // namespace lexiscribe::app
