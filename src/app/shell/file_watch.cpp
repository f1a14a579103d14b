/*
 * Watches the files of open documents, asks whether to reload one when another program changes it,
 * and asks whether to overwrite one that changed after it was read. track records each document's
 * path and a stamp (existence, size, modification time in nanoseconds, inode). It adds the path to
 * one QFileSystemWatcher, which documents with the same path share. untrack runs when a document
 * is destroyed. A change notice queues one delayed check per document; check compares a fresh
 * stamp with the recorded and declined ones, asks one question at a time and calls
 * EditorPage::reloadDocument on Yes, while confirmOverwrite is the same comparison made before a
 * save.
 */
#include "shell/file_watch.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <sys/stat.h>

#include "base/message_texts.h"
#include "editor/editor_frame.h"
#include "shell/editor_page.h"

namespace lexiscribe::app {

namespace {

// Writers replace a file in a few steps (truncate and write, or write beside and rename): the file
// is looked at once it has been quiet this long.
constexpr int kSettleMs = 150;

// Yes is the default and Escape answers No; anything but a click on Yes returns false.
bool askYesNo(QWidget *parent, const QString &name, const QString &text) {
  QMessageBox box(QMessageBox::Question, TMessageTexts::of(parent).confirmTitle(), text, QMessageBox::NoButton, parent);
  box.setObjectName(name);
  QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("Yes"));
  QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("No"));
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

QString nameOf(const TEditorFrame *doc) { return QFileInfo(doc->filePath()).fileName(); }

}  // namespace

TFileWatch::TFileWatch(EditorPage &page) : QObject(&page), m_page(page) {
  setObjectName(QStringLiteral("FileWatch"));
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TFileWatch::changed);
}

// An empty path or a failing stat gives a stamp whose exists is false and whose other fields keep
// the Stamp defaults. For example, 2 s and 5 ns give modifiedNs 2000000005.
TFileWatch::Stamp TFileWatch::stampOf(const QString &path) {
  Stamp stamp;
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.size = static_cast<qint64>(st.st_size);
  stamp.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.inode = static_cast<quint64>(st.st_ino);
  return stamp;
}

// A new document gets an entry and is untracked when it is destroyed; tracking again refreshes the
// entry for the document's current path.
void TFileWatch::track(TEditorFrame *doc) {
  const QString path = doc->filePath();
  auto it = m_known.find(doc);
  if (it == m_known.end()) {
    it = m_known.insert(doc, Known{});
    it->doc = doc;
    connect(doc, &QObject::destroyed, this, [this](QObject *gone) { untrack(gone); });
  }
  // The old path leaves the watcher only when no other document still holds it, since the watcher
  // keeps each path once.
  if (it->path != path && !it->path.isEmpty()) {
    bool shared = false;
    for (auto other = m_known.cbegin(); other != m_known.cend(); ++other)
      shared = shared || (other->doc != doc && other->path == it->path);
    if (!shared) m_watcher.removePath(it->path);
  }
  it->path = path;
  // A fresh stamp makes this program's own read or write count as unchanged, and a question
  // declined earlier no longer applies.
  it->stamp = stampOf(path);
  it->declined = {};
  // A file that does not exist yet is not watched, and a path already watched for another document
  // is not added twice.
  if (it->stamp.exists && !m_watcher.files().contains(path)) m_watcher.addPath(path);
}

// The pointer only finds the entry, because the document is being destroyed when this runs.
void TFileWatch::untrack(QObject *doc) {
  const auto it = m_known.find(doc);
  if (it == m_known.end()) return;
  const QString path = it->path;
  m_known.erase(it);
  for (const Known &other : std::as_const(m_known))
    if (other.path == path) return;
  if (!path.isEmpty()) m_watcher.removePath(path);
}

// Each document with this path gets its own check. A document already queued ignores further
// notices, so a burst of writes within kSettleMs leads to one check.
void TFileWatch::changed(const QString &path) {
  for (auto it = m_known.begin(); it != m_known.end(); ++it) {
    if (it->path != path || it->queued) continue;
    it->queued = true;
    TEditorFrame *doc = it->doc;
    // The entry is looked up again when the timer fires, because the document may have closed
    // during the delay.
    QTimer::singleShot(kSettleMs, this, [this, doc] {
      const auto known = m_known.find(doc);
      if (known == m_known.end()) return;  // closed meanwhile
      known->queued = false;
      check(doc);
    });
  }
}

// The entry is assumed to exist: check runs only from timers that have just found it.
void TFileWatch::check(TEditorFrame *doc) {
  auto it = m_known.find(doc);
  const QString path = it->path;
  // A file replaced through a rename is a new file to the system's watch: watched again.
  if (QFileInfo::exists(path) && !m_watcher.files().contains(path)) m_watcher.addPath(path);
  const Stamp now = stampOf(path);
  // Unchanged (this program's own save), gone (saving writes it again), or already declined.
  if (!now.exists || now == it->stamp || now == it->declined) return;
  // m_asking is set around the question's exec, whose event loop can run other timers' checks.
  if (m_asking) {
    // One question at a time: this one once the open one is answered.
    it->queued = true;
    QTimer::singleShot(kSettleMs, this, [this, doc] {
      const auto known = m_known.find(doc);
      if (known == m_known.end()) return;
      known->queued = false;
      check(doc);
    });
    return;
  }
  const TMessageTexts &texts = TMessageTexts::of(&m_page);
  // The wording depends on whether reloading would discard unsaved changes.
  const QString question = doc->isModified() ? texts.fileChangedModified(nameOf(doc)) : texts.fileChanged(nameOf(doc));
  m_asking = true;
  const bool reload = askYesNo(m_page.window(), QStringLiteral("FileChangedQuestion"), question);
  m_asking = false;
  // The earlier iterator is not used, because exec may have erased or inserted entries.
  it = m_known.find(doc);
  if (it == m_known.end()) return;  // closed while the question was open
  if (!reload) {
    // The stamp read after the answer is kept, so the same content is not asked about again; a
    // later change gives a new stamp and a new question.
    it->declined = stampOf(path);
    return;
  }
  // reloadDocument tracks doc again, which records the stamp of the file just read.
  m_page.reloadDocument(doc);
}

// Returns true when the document is not tracked under its current path, its file is gone, or the
// stamp matches the recorded one; otherwise the user decides, and Yes means overwrite.
bool TFileWatch::confirmOverwrite(TEditorFrame *doc) {
  const auto it = m_known.constFind(doc);
  if (it == m_known.cend() || it->path != doc->filePath()) return true;
  const Stamp now = stampOf(doc->filePath());
  if (!now.exists || now == it->stamp) return true;
  return askYesNo(m_page.window(), QStringLiteral("FileNewerQuestion"),
                  TMessageTexts::of(&m_page).fileNewerOnDisk(nameOf(doc)));
}

}  // namespace lexiscribe::app
