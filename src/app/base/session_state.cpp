#include "base/session_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>

namespace lexiscribe::app {

SessionState::SessionState(QString file) : m_file(std::move(file)) {
  if (m_file.isEmpty() || !QFileInfo::exists(m_file)) return;
  const QSettings stored(m_file, QSettings::IniFormat);
  for (const QString &key : stored.allKeys()) m_values.insert(key, stored.value(key));
}

QString SessionState::defaultFile() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  // The base directory specification: a relative path is invalid and is ignored.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
  return base + QStringLiteral("/lexiscribe/session.ini");
}

QVariant SessionState::value(const QString &key, const QVariant &fallback) const { return m_values.value(key, fallback); }

void SessionState::setValue(const QString &key, const QVariant &value) {
  m_values.insert(key, value);
  m_changed.insert(key);
}

void SessionState::remove(const QString &key) {
  m_values.remove(key);
  m_changed.insert(key);
}

bool SessionState::save() {
  m_error.clear();
  if (m_file.isEmpty()) return true;
  const QString folder = QFileInfo(m_file).absolutePath();
  if (!QDir().mkpath(folder)) {
    m_error = QStringLiteral("%1: cannot create the folder").arg(folder);
    return false;
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Written whole to a file beside it and renamed: a failed write keeps the last session.
  // Other parts of the program (the entry page's zoom) write their own keys into the same file while
  // this store is open: keep what the file holds now and change only the keys set or removed here.
  QVariantMap merged;
  if (QFileInfo::exists(m_file)) {
    const QSettings stored(m_file, QSettings::IniFormat);
    for (const QString &key : stored.allKeys()) merged.insert(key, stored.value(key));
  }
  for (const QString &key : m_changed) {
    if (const auto it = m_values.constFind(key); it != m_values.cend())
      merged.insert(key, it.value());
    else
      merged.remove(key);
  }
  const QString temporary = m_file + QStringLiteral(".new");
  QFile::remove(temporary);
  {
    QSettings out(temporary, QSettings::IniFormat);
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) out.setValue(it.key(), it.value());
    out.sync();
    if (out.status() != QSettings::NoError) {
      QFile::remove(temporary);
      m_error = QStringLiteral("%1: cannot write the session state").arg(m_file);
      return false;
    }
  }
  // QSettings writes no file for no values: the last key removed still has to reach the file.
  if (merged.isEmpty() && !QFile(temporary).open(QIODevice::WriteOnly)) {
    m_error = QStringLiteral("%1: cannot write the session state").arg(m_file);
    return false;
  }
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_file).constData()) != 0) {
    QFile::remove(temporary);
    m_error = QStringLiteral("%1: cannot write the session state").arg(m_file);
    return false;
  }
  return true;
}

}  // namespace lexiscribe::app
