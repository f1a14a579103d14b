#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <functional>

namespace lexiscribe::app {

// The headword list of a dictionary view (`VTree`): uniform rows of 20 pixels over a HeadwordModel,
// with type-ahead that asks the view whether a row matches instead of turning every row into a
// string (Qt's own keyboard search would, on a million rows).
class HeadwordList : public QListView {
  Q_OBJECT
public:
  // Answers whether a row matches the typed text: 0 for a match, otherwise the comparison's sign.
  using RowMatcher = std::function<int(int row, const QString &typed)>;

  explicit HeadwordList(QWidget *parent = nullptr);

  void setRowMatcher(RowMatcher matcher) { m_matcher = std::move(matcher); }
  // The pause between key strokes after which typing starts a new search text.
  static constexpr int kTypeAheadTimeoutMs = 500;

  // Collects the typed keys (a pause of more than 500 ms starts over) and selects the first row from
  // the current one on, wrapping round, that the matcher accepts.
  void keyboardSearch(const QString &search) override;
  // The search text collected so far (empty after a pause).
  QString typedText() const { return m_typed; }

private:
  RowMatcher m_matcher;
  QString m_typed;
  QElapsedTimer m_sinceLastKey;
};

}  // namespace lexiscribe::app
