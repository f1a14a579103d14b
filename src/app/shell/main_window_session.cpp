// The main window's session: its size and place, the headword list's width and the open dictionaries,
// restored at start-up and saved when the window closes.

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <memory>

#include "base/command_guard.h"
#include "base/message_texts.h"
#include "browser/dict.h"
#include "shell/main_window.h"
#include "base/session_state.h"
#include "workspace/dictionary_workspace.h"

namespace lexiscribe::app {

namespace {

const QString kGeometry = QStringLiteral("Window/Geometry");
const QString kListWidth = QStringLiteral("Window/HeadwordListWidth");
const QString kDictionaries = QStringLiteral("Dictionaries/Open");
const QString kCurrent = QStringLiteral("Dictionaries/Current");

}  // namespace

void TfrmMain::setSessionState(std::shared_ptr<SessionState> session) {
  m_session = std::move(session);
  if (!m_session) return;
  // Before the window is shown, so it appears where it was, at its size.
  const QByteArray geometry = m_session->value(kGeometry).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
}

void TfrmMain::restoreSession() {
  if (!m_session) return;
  m_dictionaries->setListWidth(m_session->value(kListWidth).toInt());
  const QStringList files = m_session->value(kDictionaries).toStringList();
  if (files.isEmpty()) return;
  // Every dictionary is tried; those that cannot be opened again are listed in one message once the
  // others have opened, which they do whatever became of these.
  struct Restore {
    QSet<QString> waiting;
    QStringList failures;
  };
  auto restore = std::make_shared<Restore>();
  auto report = [this, restore] {
    if (!restore->waiting.isEmpty() || restore->failures.isEmpty()) return;
    auto *box = new QMessageBox(QMessageBox::Warning, TMessageTexts::of(this).warningTitle(),
                                QStringLiteral("Some dictionaries of the last session could not be opened again:"),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SessionRestoreMessage"));
    box->setInformativeText(restore->failures.join(QStringLiteral("\n")));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);  // the restored dictionaries stay usable meanwhile
    box->show();
    restore->failures.clear();
  };
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(m_dictionaries, &DictionaryWorkspace::dictionaryOpened, this,
                        [restore, report, connection, tabs = m_dictionaries](TDict *dict, bool ok,
                                                                              const QString &error) {
                          if (!restore->waiting.remove(dict->fileName())) return;
                          if (!ok) {
                            restore->failures.append(QStringLiteral("%1: %2").arg(
                                dict->fileName(), error.isEmpty() ? QStringLiteral("it did not open") : error));
                            // A tab the user did not ask for this time is not left empty; it goes once
                            // the end of its open has been handled.
                            QPointer<TDict> view(dict);
                            QMetaObject::invokeMethod(
                                tabs,
                                [tabs, view] {
                                  if (view) tabs->closeTab(tabs->tabs()->indexOf(view));
                                },
                                Qt::QueuedConnection);
                          }
                          if (restore->waiting.isEmpty()) QObject::disconnect(*connection);
                          report();
                        });
  for (const QString &file : files) {
    if (!QFileInfo(file).isFile()) {
      restore->failures.append(QStringLiteral("%1: the file is no longer there").arg(file));
      continue;
    }
    restore->waiting.insert(file);
    const bool opened = runGuarded(this, [this, &file] { m_dictionaries->OpenDictionaryTab(file, false); });
    if (!opened) restore->waiting.remove(file);
  }
  const int current = m_session->value(kCurrent, -1).toInt();
  QTabWidget *tabs = m_dictionaries->tabs();
  for (int i = 0; i < tabs->count(); ++i) {
    auto *dict = qobject_cast<TDict *>(tabs->widget(i));
    if (dict && current >= 0 && current < files.size() && dict->fileName() == files.at(current))
      tabs->setCurrentIndex(i);
  }
  if (restore->waiting.isEmpty()) QObject::disconnect(*connection);
  report();
}

void TfrmMain::saveSession() {
  if (!m_session) return;
  m_session->setValue(kGeometry, saveGeometry());
  if (m_dictionaries->listWidth() > 0) m_session->setValue(kListWidth, m_dictionaries->listWidth());
  const QStringList files = m_dictionaries->openedFiles();
  m_session->setValue(kDictionaries, files);
  TDict *current = m_dictionaries->currentDict();
  m_session->setValue(kCurrent, current ? files.indexOf(current->fileName()) : -1);
  // The session is a convenience: a state file that cannot be written must not keep the window open.
  if (!m_session->save()) qWarning("%s", qPrintable(m_session->error()));
}

}  // namespace lexiscribe::app
