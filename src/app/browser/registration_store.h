#pragma once

#include <QHash>
#include <QString>
#include <optional>

#include "readers/registration.h"

namespace lexiscribe::app {

// Where the desktop program remembers the registration (user id and code) of a dictionary locked
// to its owner, keyed by the dictionary's absolute path. A registration code is a secret: it is
// kept in the desktop keyring or in memory, never in a settings file.
class RegistrationStore {
public:
  virtual ~RegistrationStore() = default;
  virtual std::optional<TRegistration> find(const QString &absolutePath) = 0;
  virtual void remember(const QString &absolutePath, const TRegistration &registration) = 0;
  // Whether what is remembered outlives this run (false: kept in memory for the session only).
  virtual bool lasting() const = 0;
};

// Kept in memory for the session only (tests use it in place of the keyring).
class MemoryRegistrationStore : public RegistrationStore {
public:
  std::optional<TRegistration> find(const QString &absolutePath) override;
  void remember(const QString &absolutePath, const TRegistration &registration) override;
  bool lasting() const override { return false; }

private:
  QHash<QString, TRegistration> m_saved;
};

// The desktop keyring (Secret Service or KWallet, through QtKeychain). When no keyring answers, it
// says so by lasting() and keeps what it is given in memory for the session.
class KeyringRegistrationStore : public RegistrationStore {
public:
  std::optional<TRegistration> find(const QString &absolutePath) override;
  void remember(const QString &absolutePath, const TRegistration &registration) override;
  bool lasting() const override { return m_available; }

private:
  bool m_available = true;
  MemoryRegistrationStore m_session;
};

}  // namespace lexiscribe::app
