#include "browser/headword_list.h"

#include <QItemSelectionModel>
#include <QStyledItemDelegate>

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
  if (!m_sinceLastKey.isValid() || m_sinceLastKey.elapsed() > kTypeAheadTimeoutMs) m_typed.clear();
  m_sinceLastKey.start();
  m_typed += search;
  if (!model() || model()->rowCount() == 0 || !m_finder) return;
  const std::optional<int> row = m_finder(m_typed, currentIndex().isValid() ? currentIndex().row() : 0);
  if (!row) return;
  const QModelIndex found = model()->index(*row, 0);
  selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect);
  scrollTo(found);
}

}  // namespace lexiscribe::app
