/*
 * Keeps one running program per user. listen probes the socket name and, if no program answers
 * there, serves it with a QLocalServer. A later start calls handOver, which writes one line per
 * path plus an end line and waits for "ok". On the receiving side, readRequest gathers the bytes
 * of each connection across readyRead calls in the socket's "buffer" and "received" properties
 * until the end line arrives. It then splits the paths by kind and emits requestReceived.
 */
#include "shell/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace lexiscribe::app {

namespace {
// A request holds a few paths; anything longer is not from us.
constexpr qint64 kMaxRequest = 1 << 20;
// The line that closes a request; see the completeness test in readRequest.
const QByteArray kEnd = QByteArrayLiteral("end");
}  // namespace

// One newConnection signal can stand for several clients, so all pending connections are taken.
// Each socket deletes itself once disconnected.
SingleInstance::SingleInstance(QObject *parent) : QObject(parent), m_server(new QLocalServer(this)) {
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
  });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("lexiscribe.socket"));
}

bool SingleInstance::listen(const QString &name) {
  // Someone answers there: a running program. Nobody answers: a socket file left by a crash, which
  // is replaced. (Listening alone would not tell: with access options Qt renames its new socket over
  // any old one.)
  QLocalSocket probe;
  probe.connectToServer(name);
  // An answer within 500 ms means another program owns the name, so this start must hand over
  // instead.
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(name);
  return m_server->listen(name);
}

void SingleInstance::readRequest(QLocalSocket *socket) {
  // "received" counts the bytes buffered so far. A connection whose total would pass 1 MiB is
  // aborted before its data is read.
  if (socket->bytesAvailable() + socket->property("received").toLongLong() > kMaxRequest) {
    socket->abort();
    return;
  }
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  socket->setProperty("received", buffer.size());
  // Complete only when "end" stands on a line of its own at the end. "document\t/a\nend\n" is
  // complete, but "document\t/friend\n" is not, because only a newline-led "end" counts.
  if (!buffer.endsWith('\n') || !(buffer == kEnd + '\n' || buffer.endsWith('\n' + kEnd + '\n'))) {
    socket->setProperty("buffer", buffer);
    return;
  }
  socket->setProperty("buffer", QByteArray());
  QStringList documents;
  QStringList dictionaries;
  for (const QByteArray &line : buffer.split('\n')) {
    const qsizetype tab = line.indexOf('\t');
    // Lines without a tab, such as "end" and the empty piece after the last newline, carry no
    // path.
    if (tab < 0) continue;
    const QByteArray kind = line.left(tab);
    // The bytes are percent-decoded first, then read as a local file name.
    const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(tab + 1)));
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) continue;
    if (kind == "document")
      documents.append(path);
    else if (kind == "dictionary")
      dictionaries.append(path);
  }
  // The answer is written and flushed before the signal is emitted.
  socket->write("ok\n");
  socket->flush();
  Q_EMIT requestReceived(documents, dictionaries);
}

// Each wait may take the full timeoutMs, so a handover can last several timeouts. Any timeout
// returns false.
bool SingleInstance::handOver(const QString &name, const QStringList &documents, const QStringList &dictionaries,
                              int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray request;
  // Only "/" stays unescaped, so a tab or newline inside a path cannot break the line format.
  for (const QString &path : documents) request += "document\t" + QFile::encodeName(path).toPercentEncoding("/") + '\n';
  for (const QString &path : dictionaries) request += "dictionary\t" + QFile::encodeName(path).toPercentEncoding("/") + '\n';
  request += kEnd + '\n';
  socket.write(request);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // Waits until a whole line has arrived, however many reads that takes.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  }
  return socket.readLine().trimmed() == "ok";
}

}  // namespace lexiscribe::app
