#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "readers/registration.h"

class QObject;

namespace lexiscribe::app {

// Where the desktop program remembers the registration (user id and code) of a dictionary locked
// to its owner, keyed by the dictionary's absolute path. A registration code is a secret: it is
// kept in the desktop keyring or in memory, never in a settings file.
class RegistrationStore {
public:
  using Found = std::function<void(const std::optional<TRegistration> &registration)>;

  virtual ~RegistrationStore() = default;
  // Looks up what is remembered for the file and hands it to Done on the window's thread, always
  // after find has returned and only while Context lives: nothing waits for the keyring.
  virtual void find(const QString &absolutePath, QObject *context, Found done) = 0;
  // The same at once. Asking the keyring runs a local event loop: only for commands that hold no
  // widget across the call.
  virtual std::optional<TRegistration> findNow(const QString &absolutePath) = 0;
  // Remembers the registration; the keyring is written in the background.
  virtual void remember(const QString &absolutePath, const TRegistration &registration) = 0;
  // Whether what is remembered outlives this run (false: kept in memory for the session only).
  virtual bool lasting() const = 0;
};

// Kept in memory for the session only (tests use it in place of the keyring).
class MemoryRegistrationStore : public RegistrationStore {
public:
  void find(const QString &absolutePath, QObject *context, Found done) override;
  std::optional<TRegistration> findNow(const QString &absolutePath) override;
  void remember(const QString &absolutePath, const TRegistration &registration) override;
  bool lasting() const override { return false; }

private:
  QHash<QString, TRegistration> m_saved;
};

// The desktop keyring (Secret Service or KWallet, through QtKeychain). When no keyring answers, it
// says so by lasting() and keeps what it is given in memory for the session.
class KeyringRegistrationStore : public RegistrationStore {
public:
  KeyringRegistrationStore();
  void find(const QString &absolutePath, QObject *context, Found done) override;
  std::optional<TRegistration> findNow(const QString &absolutePath) override;
  void remember(const QString &absolutePath, const TRegistration &registration) override;
  bool lasting() const override;

private:
  // Shared with the keyring jobs still running, which may end after the store.
  struct State {
    bool available = true;
    MemoryRegistrationStore session;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace lexiscribe::app
