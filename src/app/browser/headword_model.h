#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <memory>
#include <string>

namespace lexiscribe {
class TCharsetDecoder;
class TCustomMDict;
}  // namespace lexiscribe

namespace lexiscribe::app {

// The rows of a dictionary view: row i is position i of the reader's headword table. Only the row
// count is kept; a row's text is decoded from its key when the list paints it, so no list of strings
// is ever built. Keys are decoded by the dictionary's encoding, or as UTF-8 when ShowUtf8 is on.
class HeadwordModel : public QAbstractListModel {
  Q_OBJECT
public:
  explicit HeadwordModel(QObject *parent = nullptr);
  ~HeadwordModel() override;

  // Shows the table of Reader with Count rows (0 while the table must not be read: a job changes it).
  void setTable(std::shared_ptr<TCustomMDict> reader, std::int64_t count);
  // Empties the list; the reader is not touched until the next setTable.
  void clear();
  void setShowUtf8(bool on);
  bool showUtf8() const { return m_showUtf8; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  // The stored bytes of a row's key (empty outside the rows).
  std::string key(int row) const;

private:
  void resetDecoder();

  std::shared_ptr<TCustomMDict> m_reader;
  int m_rows = 0;
  bool m_showUtf8 = false;
  std::unique_ptr<TCharsetDecoder> m_decoder;
};

}  // namespace lexiscribe::app
