#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace lexiscribe::app {

// What the window remembers from one run to the next (its size and place, the headword list's width,
// the open dictionaries, ...): a small INI file of its own under $XDG_STATE_HOME/lexiscribe/ (else
// ~/.local/state/lexiscribe/), apart from the settings file, which the program only reads. Any part of
// the window may keep a value under a key of its own ("Group/Name"); values are read once when the
// store is made and written together by save(), which keeps the keys others wrote meanwhile. A file
// that is missing or unreadable reads as empty.
class SessionState {
public:
  // The store kept in File (the standard place unless given).
  explicit SessionState(QString file = defaultFile());

  // $XDG_STATE_HOME/lexiscribe/session.ini, else ~/.local/state/lexiscribe/session.ini.
  static QString defaultFile();

  QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
  void setValue(const QString &key, const QVariant &value);
  void remove(const QString &key);
  // Writes every value to the file (through a temporary file renamed into place; the folder is made
  // private to the user). False, with the reason in error(), when it could not be written.
  bool save();
  QString error() const { return m_error; }
  QString file() const { return m_file; }

private:
  QString m_file;
  QVariantMap m_values;
  QSet<QString> m_changed;  // keys set or removed since the store was made
  QString m_error;
};

}  // namespace lexiscribe::app
