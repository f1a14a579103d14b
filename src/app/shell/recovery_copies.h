#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>

class QTimer;

namespace lexiscribe::app {

class TEditorFrame;

// Recovery copies of modified documents, so that a crash or a killed process loses no more than the
// last few seconds of typing. Each modified document's text is copied into a file of its own in a
// private folder beside the session state file (never beside the user's file): once typing pauses,
// and no more often than every interval. The bytes are taken from the editor at once and written by
// a worker thread through a temporary file renamed into place, so the window never waits for the
// disk. A document's copy goes when it is saved, undone back to its saved text, or closed; copies
// left by a run that ended otherwise are found by pending() at the next start.
class TRecoveryCopies : public QObject {
  Q_OBJECT
public:
  // One copy found in the folder.
  struct Copy {
    QString file;       // the copy itself
    QString path;       // the document's file ("" for an untitled document)
    bool byteOrderMark = false;
    QDateTime written;
  };

  explicit TRecoveryCopies(QString folder, QObject *parent = nullptr);
  ~TRecoveryCopies() override;

  // <folder of the session state file>/recovery.
  static QString folderBeside(const QString &stateFile);
  QString folder() const { return m_folder; }

  // Copies are written once typing paused for `pause` ms, at most every `interval` ms (2 s and 30 s
  // unless set); the check runs every `tick` ms.
  void setTimes(int pauseMs, int intervalMs, int tickMs = 500);

  // Follows doc's changes from now on.
  void watch(TEditorFrame *doc);
  // A copy found at start-up whose text was put into doc becomes doc's own: replaced by doc's next
  // copy, removed with it.
  void adopt(TEditorFrame *doc, const QString &file);
  // Waits until every copy written or removed so far is on disk.
  void flush();
  // The file holding doc's copy ("" while it has none).
  QString copyOf(const TEditorFrame *doc) const;

  // Copies left by earlier runs (those of a program still running are not listed), oldest first.
  QList<Copy> pending() const;
  // The text kept in a copy; empty (and ok false) when it cannot be read.
  static QByteArray readText(const QString &file, bool *ok = nullptr);
  void remove(const QString &file);

Q_SIGNALS:
  // A copy could not be written (the folder full or not writable): the reason, once per document.
  void writeFailed(const QString &reason);

private:
  struct Entry {
    QString id;
    quint64 changes = 0;  // counted by the editor's change notification
    quint64 seen = 0;
    qint64 lastChange = -1;
    qint64 pendingSince = -1;
    qint64 lastWrite = -1;
    bool hasCopy = false;
    bool failed = false;
  };
  void tick();
  void write(TEditorFrame *doc, Entry &entry);
  void drop(QObject *doc);
  QString fileFor(const QString &id) const;

  QString m_folder;
  QThreadPool m_pool;  // one thread: the copies are written and removed in the order asked
  QTimer *m_timer;
  int m_pause = 2000;
  int m_interval = 30000;
  QHash<QObject *, std::shared_ptr<Entry>> m_entries;
  QHash<QObject *, TEditorFrame *> m_docs;
};

}  // namespace lexiscribe::app
