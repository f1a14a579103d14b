#include "workspace/dictionary_workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/command_guard.h"
#include "base/file_pickers.h"
#include "base/paths.h"
#include "base/registration_store.h"
#include "browser/dict.h"
#include "browser/entry_view.h"
#include "browser/headword_list.h"
#include "browser/registration_dialog.h"
#include "workspace/entry_find_panel.h"
#include "combining/combine_inputs.h"
#include "pages/entry_page.h"
#include "pages/page_resources.h"
#include "readers/style_sheets.h"

namespace lexiscribe::app {

namespace {

const QString kOpenFilter = QStringLiteral(
    "Mdx Mdd Txt files (*.mdx *.mdd *.txt);;Mdx files (*.mdx);;Mdd files (*.mdd);;Txt files (*.txt)");

}  // namespace

struct DictionaryWorkspace::UnlockState {
  bool triedRemembered = false;
  bool remember = false;   // the user ticked "Remember" for the registration being tried
  TRegistration tried;
};

DictionaryWorkspace::DictionaryWorkspace(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MDictPage"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("cxPCMDict"));
  m_tabs->setDocumentMode(true);
  m_tabs->setTabsClosable(true);
  m_tabs->setMovable(false);
  m_tabs->tabBar()->installEventFilter(this);
  // The results of Find in entries stand under the tabs, so that hits of several dictionaries stay
  // in view while their tabs change.
  m_split = new QSplitter(Qt::Vertical, this);
  m_split->setObjectName(QStringLiteral("FindSplitter"));
  m_split->setChildrenCollapsible(false);
  m_split->addWidget(m_tabs);
  m_find = new EntryFindPanel([this] { return dicts(); }, [this](TDict *dict) { m_tabs->setCurrentWidget(dict); },
                              m_split);
  m_split->addWidget(m_find);
  m_split->setStretchFactor(0, 3);
  m_split->setStretchFactor(1, 1);
  layout->addWidget(m_split, 1);
  m_hint = new QLabel(QStringLiteral("<p><b>No dictionary is open.</b></p>"
                                     "<p>Press <b>Open</b> on the MDict tab, or drop .mdx, .mdd or source-text "
                                     "files here.</p>"),
                      this);
  m_hint->setObjectName(QStringLiteral("MDictHint"));
  m_hint->setAlignment(Qt::AlignCenter);
  m_hint->setWordWrap(true);
  layout->addWidget(m_hint, 1);
  connect(m_tabs, &QTabWidget::tabCloseRequested, this, &DictionaryWorkspace::closeTab);
  connect(m_tabs, &QTabWidget::currentChanged, this, &DictionaryWorkspace::stateChanged);
  updateHint();
}

DictionaryWorkspace::~DictionaryWorkspace() = default;

void DictionaryWorkspace::updateHint() {
  const bool empty = m_tabs->count() == 0;
  m_split->setVisible(!empty);
  m_hint->setVisible(empty);
}

TDict *DictionaryWorkspace::currentDict() const { return qobject_cast<TDict *>(m_tabs->currentWidget()); }

QList<TDict *> DictionaryWorkspace::dicts() const {
  QList<TDict *> list;
  for (int i = 0; i < m_tabs->count(); ++i)
    if (auto *dict = qobject_cast<TDict *>(m_tabs->widget(i))) list.append(dict);
  return list;
}

QStringList DictionaryWorkspace::openedFiles() const {
  QStringList files;
  for (TDict *dict : dicts())
    if (hasOpened(dict)) files.append(dict->fileName());
  return files;
}

void DictionaryWorkspace::setListWidth(int width) {
  if (width <= 0) return;
  m_listWidth = width;
  for (TDict *dict : dicts()) {
    auto *splitter = dict->findChild<QSplitter *>(QStringLiteral("Splitter1"));
    if (!splitter || splitter->sizes().value(0) == width) continue;
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    splitter->setSizes({width, std::max(total - width, 1)});
  }
}

void DictionaryWorkspace::watchListWidth(TDict *dict) {
  auto *splitter = dict->findChild<QSplitter *>(QStringLiteral("Splitter1"));
  if (!splitter) return;
  if (m_listWidth > 0) splitter->setSizes({m_listWidth, std::max(splitter->sizes().value(1), 600)});
  connect(splitter, &QSplitter::splitterMoved, this, [this, splitter] { m_listWidth = splitter->sizes().value(0); });
}

bool DictionaryWorkspace::OpenDictionaryTab(const QString &path, bool reportErrors) {
  for (int i = 0; i < m_tabs->count(); ++i) {
    auto *dict = qobject_cast<TDict *>(m_tabs->widget(i));
    if (dict && dict->fileName() == path) {
      m_tabs->setCurrentIndex(i);
      return false;
    }
  }
  auto *dict = new TDict(m_tabs);
  dict->setObjectName(QStringLiteral("FDict%1").arg(++m_viewCounter));
  const int index = m_tabs->addTab(dict, QString());
  m_tabs->setTabToolTip(index, path);
  m_tabs->setCurrentIndex(index);
  updateHint();
  dict->VTree()->setFocus();
  watchListWidth(dict);
  dict->findOptionsButton()->setMenu(m_find->optionsMenu());
  connect(dict, &TDict::findInEntriesRequested, this, [this, dict](const QString &query) { m_find->search(dict, query); });
  // The tab's bar is shown as each of its jobs starts; the job's end is its finished().
  dict->progressBar()->installEventFilter(this);
  connect(&dict->job(), &Job::finished, this, &DictionaryWorkspace::stateChanged);
  Q_EMIT stateChanged();

  auto unlockState = std::make_shared<UnlockState>();
  connect(dict, &TDict::opened, this, [this, dict, reportErrors, unlockState](bool ok, const QString &error) {
    // The error's message box runs an event loop, in which the tab may be closed.
    QPointer<TDict> view(dict);
    if (!ok && dict->lockedOut()) {
      // Asked after the job's end has been handled, not inside it.
      QMetaObject::invokeMethod(
          this,
          [this, view, unlockState, error, reportErrors] {
            if (view) unlock(view, unlockState, error, reportErrors);
          },
          Qt::QueuedConnection);
      return;
    }
    if (ok) {
      // A tab opens again when its file changes on disk: it is offered to combine once.
      const bool first = !m_opened.contains(dict);
      m_opened.insert(dict);
      if (unlockState->remember)
        registrationStore().remember(QFileInfo(dict->fileName()).absoluteFilePath(), dict->registration());
      if (first) AddToCombineList(*dict);
      UpdateCombineWizard();
    }
    if (!error.isEmpty() && reportErrors) showError(window(), error);
    if (view) Q_EMIT dictionaryOpened(view, ok, error);
    // A file that cannot be opened (a damaged one, say) leaves no empty tab behind; the tab goes
    // once this handler has returned.
    if (!ok && view)
      QMetaObject::invokeMethod(
          this,
          [this, view] {
            if (const int index = view ? m_tabs->indexOf(view) : -1; index >= 0) closeTab(index);
          },
          Qt::QueuedConnection);
  });
  // The page folder's style sheets come from the companion resource file (the file itself for an
  // .mdd); pages written later find them by their relative paths.
  const std::filesystem::path file = toPath(path);
  dict->OpenDictionary(path, [file](const TRegistration &registration, std::stop_token stop) {
    const std::filesystem::path source = StyleSheetSource(file);
    if (!source.empty()) ExtractStyleSheets(source, PageDir(), stop, registration);
  });
  updateCaptions();
  return true;
}

void DictionaryWorkspace::unlock(TDict *dict, const std::shared_ptr<UnlockState> &state, const QString &error,
                                 bool reportErrors) {
  state->remember = false;
  if (!state->triedRemembered) {
    // A remembered registration is tried first. The keyring answers by a signal, and the tab may
    // be closed before it does: the answer goes to the tab, and is dropped with it.
    state->triedRemembered = true;
    QPointer<TDict> view(dict);
    registrationStore().find(QFileInfo(dict->fileName()).absoluteFilePath(), dict,
                             [this, view, state, error, reportErrors](const std::optional<TRegistration> &saved) {
                               if (!view) return;
                               if (!saved) {
                                 unlock(view, state, error, reportErrors);
                                 return;
                               }
                               state->tried = *saved;
                               view->retryOpen(*saved);
                             });
    return;
  }
  const TDict::LockInfo info = dict->lockInfo();
  RegistrationDialog::Request request;
  request.fileName = dict->fileName();
  request.deviceId = info.deviceId;
  request.codeKnown = info.codeKnown;
  request.lastingStore = registrationStore().lasting();
  // The first refusal only says that a registration is needed, which the dialog asks anyway.
  const bool triedOne = !state->tried.UserId.empty() || !state->tried.Code.empty();
  if (triedOne) request.error = error;
  request.previous = state->tried;
  QPointer<TDict> view(dict);
  RegistrationDialog dialog(request, window());
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (!view) return;  // the tab was closed meanwhile
  if (accepted) {
    state->tried = dialog.registration();
    state->remember = dialog.rememberChecked();
    dict->retryOpen(state->tried);
    return;
  }
  // Cancelled: the tab goes, as after any open that cannot succeed, and the refusal is reported.
  const int index = m_tabs->indexOf(dict);
  Q_EMIT dictionaryOpened(dict, false, error);
  if (index >= 0) closeTab(index);
  if (reportErrors) showError(window(), error);
}

void DictionaryWorkspace::setRegistrationStore(std::shared_ptr<RegistrationStore> store) {
  m_registrations = std::move(store);
}

RegistrationStore &DictionaryWorkspace::registrationStore() {
  if (!m_registrations) m_registrations = std::make_shared<KeyringRegistrationStore>();
  return *m_registrations;
}

TRegistration DictionaryWorkspace::registrationFor(const QString &file) {
  const QString absolute = QFileInfo(file).absoluteFilePath();
  for (TDict *dict : dicts())
    if (dict->Reader() && QFileInfo(dict->fileName()).absoluteFilePath() == absolute) return dict->registration();
  // Only a locked dictionary needs one; others open the same with or without it.
  return registrationStore().findNow(absolute).value_or(TRegistration{});
}

std::shared_ptr<TPageResources> DictionaryWorkspace::resourcesFor(const QString &file) const {
  const QString absolute = QFileInfo(file).absoluteFilePath();
  for (TDict *dict : dicts()) {
    if (!m_opened.contains(dict) || QFileInfo(dict->fileName()).absoluteFilePath() != absolute) continue;
    std::shared_ptr<TPageResources> resources = dict->entryView()->resources();
    if (resources && resources->Opened()) return resources;
  }
  return nullptr;
}

void DictionaryWorkspace::openCommand() {
  const QString path = pickOpenFile(window(), QStringLiteral("DictOpenDialog"), kOpenFilter);
  if (!path.isEmpty()) OpenDictionaryTab(QFileInfo(path).absoluteFilePath());
}

void DictionaryWorkspace::closeTab(int index) {
  auto *dict = qobject_cast<TDict *>(m_tabs->widget(index));
  if (!dict) return;
  if (m_combine.remove) {
    m_combine.remove(dict->fileName());
    UpdateCombineWizard();
  }
  m_opened.remove(dict);
  m_tabs->removeTab(index);
  delete dict;
  updateCaptions();
  updateHint();
  Q_EMIT stateChanged();
}

void DictionaryWorkspace::updateCaptions() {
  // Three spaces around the file's name without extension; tabs of files with the same name show
  // their folders too, so they can be told apart.
  const QList<TDict *> all = dicts();
  for (TDict *dict : all) {
    const QFileInfo info(dict->fileName());
    const QString name = info.completeBaseName();
    const bool shared = std::any_of(all.begin(), all.end(), [&](const TDict *other) {
      return other != dict && QFileInfo(other->fileName()).completeBaseName() == name;
    });
    const QString caption = shared ? QStringLiteral("%1 \u2014 %2").arg(name, QDir::toNativeSeparators(info.absolutePath())) : name;
    m_tabs->setTabText(m_tabs->indexOf(dict), QStringLiteral("   %1   ").arg(caption));
  }
}

void DictionaryWorkspace::setCombineHooks(CombineHooks hooks) { m_combine = std::move(hooks); }

void DictionaryWorkspace::AddToCombineList(const TDict &dict) {
  if (!m_combine.add) return;
  // Entry dictionaries and source texts can be combined; resource files cannot (the core's rule).
  const QByteArray name = dict.fileName().toUtf8();
  if (OfferedToCombine(std::filesystem::path(name.toStdString()))) m_combine.add(dict.fileName());
}

void DictionaryWorkspace::UpdateCombineWizard() {
  if (m_combine.update) m_combine.update();
}

namespace {

// F3 and Shift+F3: 1 and -1, else 0.
int hitStep(const QKeyEvent &key) {
  if (key.key() != Qt::Key_F3) return 0;
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return modifiers == Qt::NoModifier ? 1 : modifiers == Qt::ShiftModifier ? -1 : 0;
}

}  // namespace

// F3 is also the editor's "Search Again", a shortcut of the whole window: while hits are listed,
// F3 and Shift+F3 pressed anywhere on this page go to the next and previous hit instead (the key
// comes here from the focused widget, which has no use for it).
bool DictionaryWorkspace::event(QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride && hitStep(*static_cast<QKeyEvent *>(event)) != 0 &&
      m_find->isVisible() && m_find->model()->hitCount() > 0) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void DictionaryWorkspace::keyPressEvent(QKeyEvent *event) {
  const int step = hitStep(*event);
  if (step == 0 || !m_find->isVisible()) return QWidget::keyPressEvent(event);
  if (step > 0)
    m_find->nextHit();
  else
    m_find->previousHit();
}

bool DictionaryWorkspace::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::ShowToParent && qobject_cast<QProgressBar *>(watched)) {
    // Told once the job has started, which follows the bar's showing.
    QMetaObject::invokeMethod(this, &DictionaryWorkspace::stateChanged, Qt::QueuedConnection);
    return false;
  }
  if (watched == m_tabs->tabBar() && event->type() == QEvent::MouseButtonRelease) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::MiddleButton) {
      const int index = m_tabs->tabBar()->tabAt(mouse->position().toPoint());
      if (index >= 0) {
        closeTab(index);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace lexiscribe::app
