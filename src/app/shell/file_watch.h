#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace lexiscribe::app {

class EditorPage;
class TEditorFrame;

// Watches the files of the open documents. When another program changes one, the user is asked
// whether to reload it (and lose the document's own changes, when it has some); saving over a file
// that changed since the document last read or wrote it asks first too.
class TFileWatch : public QObject {
  Q_OBJECT
public:
  explicit TFileWatch(EditorPage &page);

  // What a document knows of its file: the state after it was read or written.
  struct Stamp {
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    bool operator==(const Stamp &other) const = default;
  };
  static Stamp stampOf(const QString &path);

  // doc was read from or written to its file just now: that state is the one it knows.
  void track(TEditorFrame *doc);
  void untrack(QObject *doc);
  // Before doc is written over its own file: true when the file is as doc last saw it, or when the
  // user agrees to replace the other program's version.
  bool confirmOverwrite(TEditorFrame *doc);
  // The files being watched (for tests).
  QStringList watchedFiles() const { return m_watcher.files(); }

private:
  struct Known {
    TEditorFrame *doc = nullptr;
    QString path;
    Stamp stamp;
    Stamp declined;  // a version the user chose not to load: not asked about again
    bool queued = false;
  };
  void changed(const QString &path);
  void check(TEditorFrame *doc);

  EditorPage &m_page;
  QFileSystemWatcher m_watcher;
  QHash<QObject *, Known> m_known;  // by document (looked up while one is being destroyed, too)
  bool m_asking = false;
};

}  // namespace lexiscribe::app
