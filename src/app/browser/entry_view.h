#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class QWebEngineView;

namespace lexiscribe {
class TCustomMDict;
}

namespace lexiscribe::app {

// The page of a dictionary view: shows one entry at a time in a web view, through the page file of
// its tag in the page folder.
class TEntryView : public QWidget {
  Q_OBJECT
 public:
  explicit TEntryView(QWidget *parent = nullptr);
  ~TEntryView() override;

  // The dictionary whose entries this view shows. Shared: pages may still ask for resources after
  // the dictionary's tab is gone.
  void setDictionary(std::shared_ptr<lexiscribe::TCustomMDict> reader);
  // Shows the entry at this row of the reader's current table.
  void showEntry(std::int64_t row);
  // Shows raw page text in the dictionary's encoding (previews, resource rows).
  void showHtml(const QByteArray &html, const QString &encoding);
  void clear();
  QWebEngineView *webView() const;

  // The page file's number: 2 for dictionary views, 0 and 1 for the previews.
  int tag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }

 signals:
  // A followed entry link or redirect landed on this headword.
  void headwordActivated(const QString &headword);
  void loadFinished(bool ok);

 private:
  void writeAndLoad(const QByteArray &text, const QByteArray &encoding);

  QWebEngineView *m_view = nullptr;
  std::shared_ptr<lexiscribe::TCustomMDict> m_reader;
  int m_tag = 2;
};

}  // namespace lexiscribe::app
