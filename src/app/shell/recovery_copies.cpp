#include "shell/recovery_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <exception>
#include <unistd.h>

#include "base/paths.h"
#include "common/atomic_file.h"
#include "common/files.h"
#include "editor/editor_frame.h"

namespace lexiscribe::app {

namespace {

using Sci = QsciScintillaBase;

const QByteArray kMagic = QByteArrayLiteral("lexiscribe recovery 1\n");
const QString kSuffix = QStringLiteral(".recovery");

qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

// Whether pid is another running instance of this program (its copies are its own business).
bool runningInstance(qint64 pid) {
  if (pid <= 0 || pid == ::getpid()) return false;
  const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
  return !exe.isEmpty() && exe == QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// The header of a copy: the magic line, "key=value" lines, an empty line; the text follows.
struct Header {
  qint64 pid = 0;
  bool bom = false;
  QString path;
  QDateTime written;
  qsizetype textStart = -1;
};

Header parseHeader(const QByteArray &bytes) {
  Header header;
  if (!bytes.startsWith(kMagic)) return header;
  qsizetype at = kMagic.size();
  while (at < bytes.size()) {
    const qsizetype end = bytes.indexOf('\n', at);
    if (end < 0) return header;
    const QByteArray line = bytes.mid(at, end - at);
    at = end + 1;
    if (line.isEmpty()) {
      header.textStart = at;
      return header;
    }
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) continue;
    const QByteArray key = line.left(equals);
    const QByteArray value = line.mid(equals + 1);
    if (key == "pid") header.pid = value.toLongLong();
    else if (key == "bom") header.bom = value == "1";
    else if (key == "path") header.path = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    else if (key == "written") header.written = QDateTime::fromMSecsSinceEpoch(value.toLongLong());
  }
  return header;
}

QByteArray readHead(const QString &file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  return in.read(64 * 1024);
}

}  // namespace

TRecoveryCopies::TRecoveryCopies(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_timer(new QTimer(this)) {
  setObjectName(QStringLiteral("RecoveryCopies"));
  m_pool.setMaxThreadCount(1);
  m_timer->setInterval(500);
  connect(m_timer, &QTimer::timeout, this, &TRecoveryCopies::tick);
  m_timer->start();
}

TRecoveryCopies::~TRecoveryCopies() { m_pool.waitForDone(); }

QString TRecoveryCopies::folderBeside(const QString &stateFile) {
  return QFileInfo(stateFile).absolutePath() + QStringLiteral("/recovery");
}

void TRecoveryCopies::setTimes(int pauseMs, int intervalMs, int tickMs) {
  m_pause = pauseMs;
  m_interval = intervalMs;
  m_timer->setInterval(tickMs);
}

QString TRecoveryCopies::fileFor(const QString &id) const { return m_folder + QLatin1Char('/') + id + kSuffix; }

void TRecoveryCopies::adopt(TEditorFrame *doc, const QString &file) {
  watch(doc);
  Entry &entry = *m_entries.value(doc);
  if (entry.hasCopy) remove(fileFor(entry.id));
  entry.id = QFileInfo(file).completeBaseName();
  entry.hasCopy = true;
  entry.lastWrite = now();
  entry.seen = entry.changes;
  entry.pendingSince = -1;
}

void TRecoveryCopies::watch(TEditorFrame *doc) {
  if (m_entries.contains(doc)) return;
  auto entry = std::make_shared<Entry>();
  entry->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  m_entries.insert(doc, entry);
  m_docs.insert(doc, doc);
  // Counted only: the change notification comes for every single change (a Replace All makes
  // hundreds of thousands), the timer looks at the count now and then.
  connect(doc->lowerView(), &QsciScintillaBase::SCN_MODIFIED, this,
          [entry](int, int type, const char *, int, int, int, int, int, int, int) {
            if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) ++entry->changes;
          });
  connect(doc, &TEditorFrame::modificationChanged, this, [this, doc](bool modified) {
    if (modified) return;
    // Saved, or back at the saved text: the copy has nothing the file lacks.
    const auto it = m_entries.find(doc);
    if (it == m_entries.end()) return;
    Entry &e = **it;
    e.seen = e.changes;
    e.pendingSince = -1;
    if (e.hasCopy) remove(fileFor(e.id));
    e.hasCopy = false;
    e.lastWrite = -1;
  });
  connect(doc, &QObject::destroyed, this, [this](QObject *gone) { drop(gone); });
}

void TRecoveryCopies::drop(QObject *doc) {
  const auto entry = m_entries.take(doc);
  m_docs.remove(doc);
  if (entry && entry->hasCopy) remove(fileFor(entry->id));
}

QString TRecoveryCopies::copyOf(const TEditorFrame *doc) const {
  const auto entry = m_entries.value(const_cast<TEditorFrame *>(doc));
  return entry && entry->hasCopy ? fileFor(entry->id) : QString();
}

void TRecoveryCopies::tick() {
  const qint64 t = now();
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    Entry &e = **it;
    if (e.changes != e.seen) {
      e.seen = e.changes;
      e.lastChange = t;
      if (e.pendingSince < 0) e.pendingSince = t;
    }
    if (e.pendingSince < 0) continue;
    // Once typing pauses, or after an interval of typing without a pause; never sooner than an
    // interval after the last copy.
    qint64 due = std::min(e.lastChange + m_pause, e.pendingSince + m_interval);
    if (e.lastWrite >= 0) due = std::max(due, e.lastWrite + m_interval);
    if (t < due) continue;
    TEditorFrame *doc = m_docs.value(it.key());
    if (doc && doc->isModified()) write(doc, e);
    e.pendingSince = -1;
  }
}

void TRecoveryCopies::write(TEditorFrame *doc, Entry &entry) {
  QByteArray header = kMagic;
  header += "pid=" + QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
  header += QByteArrayLiteral("bom=") + (doc->property("utf8Bom").toBool() ? '1' : '0') + '\n';
  header += "path=" + QUrl::toPercentEncoding(doc->filePath()) + '\n';
  header += "written=" + QByteArray::number(now()) + "\n\n";
  // One copy of the text, taken now; the editor's own buffer moves as soon as the user types on.
  const QByteArrayView view = doc->textView();
  auto bytes = std::make_shared<QByteArray>(header.size() + view.size(), Qt::Uninitialized);
  std::copy(header.cbegin(), header.cend(), bytes->begin());
  std::copy(view.begin(), view.end(), bytes->begin() + header.size());
  const QString file = fileFor(entry.id);
  const QString folder = m_folder;
  entry.hasCopy = true;
  entry.lastWrite = now();
  std::weak_ptr<Entry> weak = m_entries.value(doc);
  m_pool.start([this, bytes, file, folder, weak] {
    QString error;
    try {
      EnsureFolder(toPath(folder));
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      AtomicFile out(toPath(file));
      out.Write(bytes->constData(), static_cast<std::size_t>(bytes->size()));
      out.Commit();
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
    }
    // Back on the window's thread. This object waits for its pool before it goes, so it is still
    // there to post to; a message it does not live to receive is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, weak, error] {
          const auto entry = weak.lock();
          if (!entry) return;
          // Reported once, until a copy of that document is written again.
          if (!error.isEmpty() && !entry->failed) Q_EMIT writeFailed(error);
          entry->failed = !error.isEmpty();
        },
        Qt::QueuedConnection);
  });
}

void TRecoveryCopies::remove(const QString &file) {
  m_pool.start([file] { QFile::remove(file); });
}

void TRecoveryCopies::flush() { m_pool.waitForDone(); }

QList<TRecoveryCopies::Copy> TRecoveryCopies::pending() const {
  QList<Copy> copies;
  const QFileInfoList files =
      QDir(m_folder).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo &info : files) {
    // A copy of a document this run watches is not left over.
    bool mine = false;
    for (const auto &entry : m_entries) mine = mine || info.completeBaseName() == entry->id;
    if (mine) continue;
    const Header header = parseHeader(readHead(info.absoluteFilePath()));
    if (header.textStart < 0 || runningInstance(header.pid)) continue;
    copies.append({info.absoluteFilePath(), header.path, header.bom,
                   header.written.isValid() ? header.written : info.lastModified()});
  }
  return copies;
}

QByteArray TRecoveryCopies::readText(const QString &file, bool *ok) {
  if (ok) *ok = false;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  const Header header = parseHeader(in.read(64 * 1024));
  // The text read straight into its own buffer: no second copy of a large text.
  if (header.textStart < 0 || !in.seek(header.textStart)) return {};
  QByteArray text = in.readAll();
  if (in.error() != QFileDevice::NoError) return {};
  if (ok) *ok = true;
  return text;
}

}  // namespace lexiscribe::app
