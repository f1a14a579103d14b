#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;
class QToolButton;

namespace lexiscribe::app {

// The three panels of the status bar `SB` (caret, modified mark, insert mode), each 100 pixels wide,
// and the single text that replaces them during an incremental search.
class StatusPanels : public QObject {
  Q_OBJECT
  // The panels' words, so that an interface-language file can set them.
  Q_PROPERTY(QString ModifiedText MEMBER m_modifiedText)
  Q_PROPERTY(QString InsertText MEMBER m_insertText)
  Q_PROPERTY(QString OverwriteText MEMBER m_overwriteText)
  Q_PROPERTY(QString SearchText MEMBER m_searchPrefix)
public:
  explicit StatusPanels(QStatusBar *bar);

  void setPanels(const QString &caret, const QString &modified, const QString &insertMode);
  // Shows "Search for: " + text across the whole bar.
  void showSearch(const QString &text);
  // Ends the search display; the panels show again.
  void endSearch();
  bool isSearching() const { return m_searching; }

  QString modifiedText() const { return m_modifiedText; }
  QString insertText() const { return m_insertText; }
  QString overwriteText() const { return m_overwriteText; }

  QString panelText(int index) const;  // 0, 1, 2
  QString searchText() const;          // the single text, empty when none
  // The current document's encoding at the bar's right end ("SBEncoding"); clicking it opens the
  // encoding menu. It stays during a search.
  QToolButton *encodingButton() const { return m_encoding; }

private:
  QStatusBar *m_bar;
  QLabel *m_panels[3];
  QToolButton *m_encoding;
  bool m_searching = false;
  QString m_modifiedText = QStringLiteral("Modified");
  QString m_insertText = QStringLiteral("Insert");
  QString m_overwriteText = QStringLiteral("Overwrite");
  QString m_searchPrefix = QStringLiteral("Search for: ");
};

}  // namespace lexiscribe::app
