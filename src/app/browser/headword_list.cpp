/*
 * Sets up the headword list view with fixed 20-pixel rows and implements its type-ahead. Keys are
 * gathered into a search text that is reset after a pause, measured on a clock that can be
 * replaced. The row finder then chooses the row to select.
 */
#include "browser/headword_list.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <memory>

namespace lexiscribe::app {

namespace {

// Rows of 20 pixels; with uniform item sizes the view asks this once, not once per row.
class RowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(20);
    return size;
  }
};

}  // namespace

HeadwordList::HeadwordList(QWidget *parent) : QListView(parent) {
  // The lambda holds a shared pointer to the timer, so the timer lives as long as the clock does.
  auto steady = std::make_shared<QElapsedTimer>();
  steady->start();
  m_clock = [steady] { return steady->elapsed(); };
  setObjectName(QStringLiteral("VTree"));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setLayoutMode(QListView::SinglePass);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  setItemDelegate(new RowDelegate(this));
}

void HeadwordList::keyboardSearch(const QString &search) {
  if (search.isEmpty()) return;
  const qint64 now = m_clock();
  // The pause is counted from the previous key, not the first one. For example, keys at 0 and 300
  // ms build "ab", but a key at 900 ms comes 600 ms after the last, which exceeds 500, so the text
  // starts over.
  if (!m_lastKeyAt || now - *m_lastKeyAt > kTypeAheadTimeoutMs) m_typed.clear();
  m_lastKeyAt = now;
  m_typed += search;
  // Keys are collected even when there is no model, no rows or no finder, so typedText still
  // reflects them.
  if (!model() || model()->rowCount() == 0 || !m_finder) return;
  const std::optional<int> row = m_finder(m_typed, currentIndex().isValid() ? currentIndex().row() : 0);
  if (!row) return;
  const QModelIndex found = model()->index(*row, 0);
  selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect);
  scrollTo(found);
}

}  // namespace lexiscribe::app
