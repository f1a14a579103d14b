/*
 * Keeps the user id and code that unlock a locked dictionary, keyed by the file's absolute path.
 * The memory store holds them for the session only. The keyring store puts the memory store in
 * front of the system keyring: a path it has already seen is answered from memory, and any other
 * is read from the keyring and remembered. State is shared through a pointer so that jobs still
 * running can update it. `find` always answers through the event loop, while `findNow` waits for
 * the keyring.
 */
#include "base/registration_store.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <qt6keychain/keychain.h>

namespace lexiscribe::app {

namespace {

const QString kService = QStringLiteral("lexiscribe");

QString fromStd(const std::string &text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString &text) { return text.toUtf8().toStdString(); }

// These errors turn the keyring off for the rest of the session; any other error leaves it in use.
bool keyringMissing(QKeychain::Error error) {
  return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
         error == QKeychain::OtherError || error == QKeychain::AccessDeniedByUser || error == QKeychain::AccessDenied;
}

// Hands Found to Done once the window's event loop runs again, unless Context is gone by then.
void answerLater(QObject *context, RegistrationStore::Found done, std::optional<TRegistration> found) {
  // Queued even when the answer is already known, so `done` runs only after the caller returns.
  // The call is dropped if `context` has been destroyed.
  QMetaObject::invokeMethod(
      context, [done = std::move(done), found = std::move(found)] { done(found); }, Qt::QueuedConnection);
}

std::optional<TRegistration> fromJob(const QKeychain::ReadPasswordJob &job) {
  if (job.error() != QKeychain::NoError) return std::nullopt;
  // Text that is not a JSON object yields an empty object, so the user id is empty and the result
  // is nothing. A missing code reads as empty and is still accepted.
  const QJsonObject saved = QJsonDocument::fromJson(job.textData().toUtf8()).object();
  TRegistration registration;
  registration.UserId = toStd(saved.value(QStringLiteral("user")).toString());
  registration.Code = toStd(saved.value(QStringLiteral("code")).toString());
  if (registration.UserId.empty()) return std::nullopt;
  return registration;
}

// A read of the keyring entry of the file. The job deletes itself once it has reported.
QKeychain::ReadPasswordJob *readJob(const QString &absolutePath) {
  auto *job = new QKeychain::ReadPasswordJob(kService);
  job->setAutoDelete(true);
  // With no keyring present, nothing is read from or written to a plain file instead.
  job->setInsecureFallback(false);
  job->setKey(absolutePath);
  return job;
}

}  // namespace

void MemoryRegistrationStore::find(const QString &absolutePath, QObject *context, Found done) {
  answerLater(context, std::move(done), findNow(absolutePath));
}

std::optional<TRegistration> MemoryRegistrationStore::findNow(const QString &absolutePath) {
  const auto found = m_saved.constFind(absolutePath);
  if (found == m_saved.constEnd()) return std::nullopt;
  return *found;
}

void MemoryRegistrationStore::remember(const QString &absolutePath, const TRegistration &registration) {
  m_saved.insert(absolutePath, registration);
}

KeyringRegistrationStore::KeyringRegistrationStore() : m_state(std::make_shared<State>()) {}

bool KeyringRegistrationStore::lasting() const { return m_state->available; }

void KeyringRegistrationStore::find(const QString &absolutePath, QObject *context, Found done) {
  // Once the keyring is off, paths that have not been seen answer nothing, without starting a job.
  if (auto saved = m_state->session.findNow(absolutePath); saved || !m_state->available) {
    answerLater(context, std::move(done), std::move(saved));
    return;
  }
  QKeychain::ReadPasswordJob *job = readJob(absolutePath);
  // The answer comes by the job's signal; with Context as the receiver it is dropped when Context
  // is gone (a tab closed while the keyring was asked).
  // The job may report before start() returns: Done is handed on through the event loop.
  QObject::connect(job, &QKeychain::Job::finished, context,
                   [job, context, state = std::weak_ptr<State>(m_state), absolutePath, done = std::move(done)] {
                     const std::optional<TRegistration> found = fromJob(*job);
                     // The store may be gone before the job reports; in that case only `done` is
                     // called.
                     if (const auto kept = state.lock()) {
                       if (job->error() != QKeychain::NoError && keyringMissing(job->error())) kept->available = false;
                       if (found) kept->session.remember(absolutePath, *found);
                     }
                     answerLater(context, done, found);
                   });
  job->start();
}

std::optional<TRegistration> KeyringRegistrationStore::findNow(const QString &absolutePath) {
  if (auto saved = m_state->session.findNow(absolutePath)) return saved;
  if (!m_state->available) return std::nullopt;
  QKeychain::ReadPasswordJob *job = readJob(absolutePath);
  std::optional<TRegistration> found;
  // The nested loop blocks the caller but still dispatches other events, so other slots can run
  // before this returns.
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    found = fromJob(*job);
    if (job->error() != QKeychain::NoError && keyringMissing(job->error())) m_state->available = false;
    loop.quit();
  });
  job->start();
  loop.exec();
  // Only a found entry is kept; a miss asks the keyring again next time.
  if (found) m_state->session.remember(absolutePath, *found);
  return found;
}

void KeyringRegistrationStore::remember(const QString &absolutePath, const TRegistration &registration) {
  // Kept for the session at once: the keyring may be missing, or refuse.
  m_state->session.remember(absolutePath, registration);
  if (!m_state->available) return;
  QJsonObject saved;
  saved.insert(QStringLiteral("user"), fromStd(registration.UserId));
  saved.insert(QStringLiteral("code"), fromStd(registration.Code));
  auto *job = new QKeychain::WritePasswordJob(kService);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(absolutePath);
  // Stored as compact JSON with "user" and "code", the form `fromJob` reads back.
  job->setTextData(QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact)));
  QObject::connect(job, &QKeychain::Job::finished, job, [job, state = std::weak_ptr<State>(m_state)] {
    const auto kept = state.lock();
    // A failed write only turns the keyring off; the session copy already made stays in place.
    if (kept && job->error() != QKeychain::NoError && keyringMissing(job->error())) kept->available = false;
  });
  job->start();
}

}  // namespace lexiscribe::app
