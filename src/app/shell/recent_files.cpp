/*
 * Keeps two lists of recent paths indexed by Kind, mirrors them into a SessionState under fixed
 * keys and builds a menu from them. setStore loads and trims the lists; add normalizes a path,
 * moves it to the front and saves at once; the menu items emit chosen with their kind and path.
 */
#include "shell/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "base/session_state.h"

namespace lexiscribe::app {

namespace {
// Indexed by Kind, so the order must stay Document = 0, Dictionary = 1.
const QString kKeys[] = {QStringLiteral("Recent/Documents"), QStringLiteral("Recent/Dictionaries")};
}  // namespace

TRecentFiles::TRecentFiles(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("RecentFiles")); }

void TRecentFiles::setStore(SessionState *state) {
  m_state = state;
  if (!m_state) return;
  for (int kind : {Document, Dictionary}) {
    m_files[kind] = m_state->value(kKeys[kind]).toStringList();
    // Empty entries are dropped and anything beyond kMaxFiles is cut, so a stored list of any
    // length is accepted.
    m_files[kind].removeAll(QString());
    while (m_files[kind].size() > kMaxFiles) m_files[kind].removeLast();
  }
}

void TRecentFiles::add(Kind kind, const QString &path) {
  if (path.isEmpty()) return;
  const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList &list = m_files[kind];
  // Already the newest entry: nothing moves and the state file is not written.
  if (!list.isEmpty() && list.first() == full) return;
  list.removeAll(full);
  list.prepend(full);
  while (list.size() > kMaxFiles) list.removeLast();
  store();
}

void TRecentFiles::store() {
  if (!m_state) return;
  for (int kind : {Document, Dictionary}) m_state->setValue(kKeys[kind], m_files[kind]);
  // A convenience: a state file that cannot be written costs the list, nothing else.
  if (!m_state->save()) qWarning("%s", qPrintable(m_state->error()));
}

void TRecentFiles::fillMenu(QMenu *menu, const QString &emptyText) {
  menu->clear();
  int number = 0;
  for (int kind : {Document, Dictionary}) {
    // The separator appears only between two non-empty lists.
    if (kind == Dictionary && !m_files[Document].isEmpty() && !m_files[Dictionary].isEmpty()) menu->addSeparator();
    for (const QString &path : m_files[kind]) {
      ++number;
      // "&" in a file name is shown as it is; the first nine items get an access key.
      QString text = path;
      text.replace(QLatin1Char('&'), QStringLiteral("&&"));
      // Numbering runs across both lists: with four documents the first dictionary gets "&5", and
      // items from the tenth on get no access key.
      if (number <= 9) text = QStringLiteral("&%1 %2").arg(number).arg(text);
      QAction *item = menu->addAction(text);
      item->setObjectName(kind == Document ? QStringLiteral("RecentDocument") : QStringLiteral("RecentDictionary"));
      item->setData(path);
      const Kind itemKind = static_cast<Kind>(kind);
      connect(item, &QAction::triggered, this, [this, itemKind, path] { Q_EMIT chosen(itemKind, path); });
    }
  }
  // With both lists empty, the menu holds one disabled item showing emptyText.
  if (number == 0) menu->addAction(emptyText)->setEnabled(false);
}

}  // namespace lexiscribe::app
