#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace lexiscribe::app {

// One running program per user and session. The first start listens on a local socket that only
// its user may use; a later start hands its paths over (handOver) and exits, and the running program
// opens them and comes to the front.
//
// The exchange is a few lines: "document<TAB>PATH", "dictionary<TAB>PATH" (file-name bytes, percent-encoded so a
// path may hold any character), then "end"; the receiver answers "ok" once it has the whole request.
// Paths must be absolute; anything else is ignored.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  explicit SingleInstance(QObject *parent = nullptr);
  ~SingleInstance() override;

  // The socket for this user and session: "lexiscribe.socket" in the runtime folder.
  static QString defaultName();

  // Starts listening; a socket left behind by a program that died is replaced. False when another
  // running program answers on it.
  bool listen(const QString &name);
  // Sends the request to the running program; true when it confirmed. `documents` and
  // `dictionaries` must be absolute paths.
  static bool handOver(const QString &name, const QStringList &documents, const QStringList &dictionaries,
                       int timeoutMs = 3000);

Q_SIGNALS:
  // A later start asked for these files (both lists may be empty: just come to the front).
  void requestReceived(const QStringList &documents, const QStringList &dictionaries);

private:
  void readRequest(QLocalSocket *socket);

  QLocalServer *m_server;
};

}  // namespace lexiscribe::app
