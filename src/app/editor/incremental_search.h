#pragma once

#include <QObject>
#include <QString>

class QsciScintilla;

namespace lexiscribe::app {

// Incremental search in one view: typed characters extend the search text and the view selects the
// next match as it grows; Backspace takes the last character back, the start key again (Ctrl+E) or
// F3 goes to the next match (keys that type nothing, so every letter can be searched for). Esc or Enter end the search where it stands; any other key, a click
// or leaving the view ends it and then does what it always does.
class TIncrementalSearch : public QObject {
  Q_OBJECT
public:
  explicit TIncrementalSearch(QsciScintilla *view);

  // backward and caseSensitive come from the find dialog's options.
  void start(bool backward, bool caseSensitive);
  void stop();
  bool isActive() const { return m_active; }
  QString text() const { return m_text; }

signals:
  void started();
  void textChanged(const QString &text);
  void ended();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool search(long from, bool next);
  long matchAnchor() const;

  QsciScintilla *m_view;
  bool m_active = false;
  bool m_backward = false;
  bool m_caseSensitive = false;
  QString m_text;
  long m_origin = 0;
};

}  // namespace lexiscribe::app
