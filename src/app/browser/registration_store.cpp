/*
 * Remembers dictionary registrations in memory or in the desktop keyring through QtKeychain. The
 * keyring store writes each registration to its in-memory session store first and looks there
 * first, so the registration survives for the run even if the keyring fails. Each keyring read or
 * write waits synchronously for an asynchronous job. Errors that mean no usable keyring switch the
 * store to memory only, which lasting() then reports.
 */
#include "browser/registration_store.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <qt6keychain/keychain.h>

namespace lexiscribe::app {

namespace {

const QString kService = QStringLiteral("lexiscribe");

QString fromStd(const std::string &text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString &text) { return text.toUtf8().toStdString(); }

// Runs a keyring job to its end (the keyring answers by a signal).
void runToEnd(QKeychain::Job &job) {
  // The job lives on the caller's stack, so it must not delete itself. With insecure fallback off,
  // QtKeychain does not fall back to a plain settings file.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  // Returns once finished fires; meanwhile, this local loop keeps delivering other events.
  loop.exec();
}

bool keyringMissing(QKeychain::Error error) {
  return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
         error == QKeychain::OtherError || error == QKeychain::AccessDeniedByUser || error == QKeychain::AccessDenied;
}

}  // namespace

std::optional<TRegistration> MemoryRegistrationStore::find(const QString &absolutePath) {
  const auto found = m_saved.constFind(absolutePath);
  if (found == m_saved.constEnd()) return std::nullopt;
  return *found;
}

void MemoryRegistrationStore::remember(const QString &absolutePath, const TRegistration &registration) {
  m_saved.insert(absolutePath, registration);
}

std::optional<TRegistration> KeyringRegistrationStore::find(const QString &absolutePath) {
  if (auto saved = m_session.find(absolutePath)) return saved;
  if (!m_available) return std::nullopt;
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(absolutePath);
  runToEnd(job);
  if (job.error() != QKeychain::NoError) {
    // Other errors, such as an entry that does not exist, leave the keyring in use for later
    // lookups.
    if (keyringMissing(job.error())) m_available = false;
    return std::nullopt;
  }
  const QJsonObject saved = QJsonDocument::fromJson(job.textData().toUtf8()).object();
  TRegistration registration;
  registration.UserId = toStd(saved.value(QStringLiteral("user")).toString());
  registration.Code = toStd(saved.value(QStringLiteral("code")).toString());
  // An entry that is missing, unparsable or has no user id counts as nothing remembered.
  if (registration.UserId.empty()) return std::nullopt;
  return registration;
}

void KeyringRegistrationStore::remember(const QString &absolutePath, const TRegistration &registration) {
  // Kept for the session at once: the keyring may be missing, or refuse.
  m_session.remember(absolutePath, registration);
  if (!m_available) return;
  QJsonObject saved;
  saved.insert(QStringLiteral("user"), fromStd(registration.UserId));
  saved.insert(QStringLiteral("code"), fromStd(registration.Code));
  QKeychain::WritePasswordJob job(kService);
  job.setKey(absolutePath);
  job.setTextData(QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact)));
  runToEnd(job);
  if (job.error() != QKeychain::NoError && keyringMissing(job.error())) m_available = false;
}

}  // namespace lexiscribe::app
