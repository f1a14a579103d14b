/*
 * Presents a reader's headword table as a flat list model whose row texts are decoded only when
 * they are asked for. setTable swaps the reader and the row count inside a model reset and then
 * rebuilds the decoder. setShowUtf8 rebuilds the decoder and tells views that every row's text has
 * changed. key returns the raw, undecoded bytes.
 */
#include "browser/headword_model.h"

#include <algorithm>
#include <limits>

#include "common/charset.h"
#include "readers/custom_mdict.h"

namespace lexiscribe::app {

HeadwordModel::HeadwordModel(QObject *parent) : QAbstractListModel(parent) {}

HeadwordModel::~HeadwordModel() = default;

void HeadwordModel::setTable(std::shared_ptr<TCustomMDict> reader, std::int64_t count) {
  beginResetModel();
  m_reader = std::move(reader);
  // A list view counts rows in int; a table larger than that shows its first 2^31-1 rows.
  m_rows = m_reader ? static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max())) : 0;
  // The decoder follows the reader's encoding, so it must be rebuilt after m_reader changes and
  // before the reset ends and views repaint.
  resetDecoder();
  endResetModel();
}

void HeadwordModel::clear() {
  // Only the count drops to zero. The reader and decoder stay, but data and key check m_rows, so
  // they no longer reach the reader.
  if (m_rows == 0) return;
  beginResetModel();
  m_rows = 0;
  endResetModel();
}

void HeadwordModel::setShowUtf8(bool on) {
  if (on == m_showUtf8) return;
  m_showUtf8 = on;
  resetDecoder();
  if (m_rows > 0) Q_EMIT dataChanged(index(0), index(m_rows - 1), {Qt::DisplayRole});
}

void HeadwordModel::resetDecoder() {
  // Without a reader, or with ShowUtf8 on, keys decode as UTF-8.
  const std::string encoding = m_reader && !m_showUtf8 ? m_reader->GetEncoding() : std::string("UTF-8");
  m_decoder = std::make_unique<TCharsetDecoder>(encoding);
}

int HeadwordModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant HeadwordModel::data(const QModelIndex &index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows) return {};
  std::string text;
  m_decoder->Decode(m_reader->HeadWords.GetKey(index.row()), text);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string HeadwordModel::key(int row) const {
  if (row < 0 || row >= m_rows) return {};
  return std::string(m_reader->HeadWords.GetKey(row));
}

}  // namespace lexiscribe::app
