// The main window's session: its size and place, the headword list's width, the open dictionaries
// and editor documents, restored at start-up and saved when the window closes; the recent files and
// the recovery copies kept beside it.

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <memory>

#include "base/command_guard.h"
#include "base/icons.h"
#include "base/message_texts.h"
#include "browser/dict.h"
#include "common/error.h"
#include "shell/main_window.h"
#include "base/session_state.h"
#include "shell/source_tools.h"
#include "editor/editor_frame.h"
#include "shell/backstage.h"
#include "shell/editor_page.h"
#include "shell/main_actions.h"
#include "shell/recent_files.h"
#include "shell/recovery_copies.h"
#include "shell/ribbon.h"
#include "workspace/dictionary_workspace.h"

namespace lexiscribe::app {

namespace {

const QString kGeometry = QStringLiteral("Window/Geometry");
const QString kListWidth = QStringLiteral("Window/HeadwordListWidth");
const QString kDictionaries = QStringLiteral("Dictionaries/Open");
const QString kCurrent = QStringLiteral("Dictionaries/Current");
const QString kDocuments = QStringLiteral("Documents/Open");
const QString kCurrentDocument = QStringLiteral("Documents/Current");
const QString kPreview = QStringLiteral("Editor/Preview");

}  // namespace

void TfrmMain::setSessionState(std::shared_ptr<SessionState> session) {
  m_session = std::move(session);
  if (!m_session) return;
  // Before the window is shown, so it appears where it was, at its size.
  const QByteArray geometry = m_session->value(kGeometry).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  m_recent->setStore(m_session.get());
  m_sourceTools->setStore(m_session.get());
  // Recovery copies live beside the state file, never beside the user's files.
  m_editorPage->setRecoveryFolder(TRecoveryCopies::folderBeside(m_session->file()));
}

void TfrmMain::setUpRecentFiles() {
  m_recent = new TRecentFiles(this);
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("RecentMenu"));
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { m_recent->fillMenu(menu, TMessageTexts::of(this).noRecentFiles()); });
  auto *recent = new QAction(themedIcon(QStringLiteral("document-open-recent")), QStringLiteral("Recent"), this);
  recent->setObjectName(QStringLiteral("actRecent"));
  recent->setMenu(menu);
  const std::pair<const char *, const char *> buttons[] = {{"EditorFileGroup", "dxBtnEdRecent"},
                                                           {"MDictFileGroup", "dxBtnDtRecent"}};
  for (const auto &[group, name] : buttons) {
    if (auto *owner = findChild<RibbonGroup *>(QString::fromLatin1(group))) {
      QToolButton *button = owner->addButton(QString::fromLatin1(name), recent);
      button->setPopupMode(QToolButton::InstantPopup);
    }
  }
  m_backstage->recentButton()->setMenu(menu);
  connect(m_recent, &TRecentFiles::chosen, this, [this](TRecentFiles::Kind kind, const QString &path) {
    if (kind == TRecentFiles::Dictionary) {
      openDictionaries({path});
      return;
    }
    showBackstage(false);
    m_ribbon->setCurrentIndex(EditorPageIndex);
    runGuarded(this, [this, &path] { OpenDocument(path); });
  });
  connect(m_editorPage, &EditorPage::documentFileUsed, this,
          [this](const QString &path) { m_recent->add(TRecentFiles::Document, path); });
  connect(m_dictionaries, &DictionaryWorkspace::dictionaryOpened, this, [this](TDict *dict, bool ok, const QString &) {
    if (ok) m_recent->add(TRecentFiles::Dictionary, dict->fileName());
  });
}

void TfrmMain::restoreDocuments() {
  const QStringList files = m_session->value(kDocuments).toStringList();
  QStringList failures;
  for (const QString &file : files) {
    if (!QFileInfo(file).isFile()) {
      failures.append(QStringLiteral("%1: the file is no longer there").arg(file));
      continue;
    }
    runGuarded(
        this, [this, &file] { m_editorPage->OpenDocument(file); },
        [&failures, &file](const Error &error) {
          failures.append(QStringLiteral("%1: %2").arg(file, QString::fromUtf8(error.what())));
          return true;
        });
  }
  const int current = m_session->value(kCurrentDocument, -1).toInt();
  if (current >= 0 && current < files.size() && QFileInfo(files.at(current)).isFile())
    runGuarded(this, [this, &files, current] { m_editorPage->OpenDocument(files.at(current)); });
  // A document named on the command line is what the user came for: it stays in front.
  if (!m_options.document.isEmpty())
    for (TEditorFrame *doc : m_editorPage->documents())
      if (EditorPage::IsFile(doc, m_options.document)) m_editorPage->OpenDocument(doc->filePath());
  if (failures.isEmpty()) return;
  auto *box = new QMessageBox(QMessageBox::Warning, TMessageTexts::of(this).warningTitle(),
                              TMessageTexts::of(this).documentsNotReopened(), QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("DocumentsRestoreMessage"));
  box->setInformativeText(failures.join(QStringLiteral("\n")));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

void TfrmMain::restoreSession() {
  if (!m_session) return;
  restoreDocuments();
  m_actions->entryPreview->setChecked(m_session->value(kPreview, false).toBool());
  // Asked once the window is up: the documents of this session are open by then, and a recovered
  // copy of one of them goes into its document.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The recovered documents are shown.
        if (!m_editorPage->offerRecovery()) return;
        showBackstage(false);
        m_ribbon->setCurrentIndex(EditorPageIndex);
      },
      Qt::QueuedConnection);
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
  QStringList documents;
  for (const TEditorFrame *doc : m_editorPage->documents())
    if (!doc->filePath().isEmpty()) documents.append(doc->filePath());
  m_session->setValue(kDocuments, documents);
  const TEditorFrame *currentDocument = m_editorPage->currentDocument();
  m_session->setValue(kCurrentDocument, currentDocument ? documents.indexOf(currentDocument->filePath()) : -1);
  m_session->setValue(kPreview, m_actions->entryPreview->isChecked());
  // The session is a convenience: a state file that cannot be written must not keep the window open.
  if (!m_session->save()) qWarning("%s", qPrintable(m_session->error()));
}

}  // namespace lexiscribe::app
