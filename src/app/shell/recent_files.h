#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace lexiscribe::app {

class SessionState;

// The documents and dictionaries used last, newest first (at most ten of each), kept in the session
// state file as soon as they change, so a crash does not forget them. The menu shows both lists; an
// item chosen asks for that file to be opened.
class TRecentFiles : public QObject {
  Q_OBJECT
public:
  enum Kind { Document = 0, Dictionary = 1 };
  static constexpr int kMaxFiles = 10;

  explicit TRecentFiles(QObject *parent = nullptr);

  // Where the lists are read from now and written to on every change; null keeps them in memory.
  void setStore(SessionState *state);
  void add(Kind kind, const QString &path);
  QStringList files(Kind kind) const { return m_files[kind]; }
  // Fills menu with the documents, a separator and the dictionaries ("No recent files" when both
  // are empty), each item naming the file's path.
  void fillMenu(QMenu *menu, const QString &emptyText);

Q_SIGNALS:
  void chosen(lexiscribe::app::TRecentFiles::Kind kind, const QString &path);

private:
  void store();

  SessionState *m_state = nullptr;
  QStringList m_files[2];
};

}  // namespace lexiscribe::app
