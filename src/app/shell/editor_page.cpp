#include "shell/editor_page.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <filesystem>
#include <string>

#include "base/paths.h"
#include "base/message_texts.h"
#include "common/files.h"
#include "editor/editor_tools.h"
#include "shell/main_actions.h"
#include "shell/mdi_child.h"
#include "shell/status_panels.h"
#include "shell/template_editor.h"

namespace lexiscribe::app {

namespace {

// Bytes read from a file at a time on their way to the editor.
constexpr std::size_t kReadPiece = 4 << 20;

// Tab captions treat "&" as an access-key mark; a file name shows its "&" as it is.
QString tabText(const QString &caption) {
  QString text = caption;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

EditorPage::EditorPage(MainActions &actions, StatusPanels &status, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_status(status) {
  setObjectName(QStringLiteral("EditorPage"));
  m_template = new TTemplateEditor(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_stack = new QStackedWidget(this);
  layout->addWidget(m_stack);

  m_tabs = new QTabWidget(m_stack);
  m_tabs->setObjectName(QStringLiteral("PageControl1"));
  m_tabs->setDocumentMode(true);
  m_tabs->setTabBarAutoHide(false);
  m_tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  m_stack->addWidget(m_tabs);
  m_mdi = new QMdiArea(m_stack);
  m_mdi->setObjectName(QStringLiteral("MDIArea"));
  m_mdi->setBackground(palette().brush(QPalette::Dark));
  m_stack->addWidget(m_mdi);

  connect(m_tabs, &QTabWidget::currentChanged, this, [this] { CurrentDocumentChanged(); });
  connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
    if (window) CurrentDocumentChanged();
  });
  connect(m_tabs->tabBar(), &QTabBar::customContextMenuRequested, this, [this](const QPoint &at) {
    const int index = m_tabs->tabBar()->tabAt(at);
    if (index < 0) return;
    // The menu acts on the current document, so the tab under the mouse becomes current first.
    m_tabs->setCurrentIndex(index);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("DocumentTabMenu"));
    menu.addAction(m_actions.tabClose);
    menu.addAction(m_actions.tabSave);
    menu.addAction(m_actions.tabSaveAs);
    menu.exec(m_tabs->tabBar()->mapToGlobal(at));
  });
}

EditorPage::~EditorPage() {
  // The children go after this object's own part is gone; none of their last signals may reach it.
  for (QObject *child : findChildren<QObject *>()) QObject::disconnect(child, nullptr, this, nullptr);
}

QList<TEditorFrame *> EditorPage::documents() const {
  QList<TEditorFrame *> list;
  if (m_mdiView) {
    for (QMdiSubWindow *window : m_mdi->subWindowList(QMdiArea::CreationOrder))
      if (auto *doc = qobject_cast<TEditorFrame *>(window->widget())) list.append(doc);
  } else {
    for (int i = 0; i < m_tabs->count(); ++i)
      if (auto *doc = qobject_cast<TEditorFrame *>(m_tabs->widget(i))) list.append(doc);
  }
  return list;
}

TEditorFrame *EditorPage::currentDocument() const {
  if (m_mdiView) {
    QMdiSubWindow *window = m_mdi->activeSubWindow();
    if (!window) window = m_mdi->currentSubWindow();
    return window ? qobject_cast<TEditorFrame *>(window->widget()) : nullptr;
  }
  return qobject_cast<TEditorFrame *>(m_tabs->currentWidget());
}

QString EditorPage::caption(const TEditorFrame *doc) const {
  const QString path = doc->filePath();
  QString text = path.isEmpty() ? TMessageTexts::of(this).untitled() : QFileInfo(path).fileName();
  if (doc->property("shownModified").toBool()) text += QLatin1Char('*');
  return text;
}

bool EditorPage::IsFile(const TEditorFrame *doc, const QString &path) {
  if (doc->filePath().isEmpty() || path.isEmpty()) return false;
  // Linux file names are case-sensitive: two names that differ in letter case are two files. The
  // same file reached through another spelling ("./", links) is still the same file.
  const QFileInfo mine(doc->filePath());
  const QFileInfo other(path);
  if (mine.exists() && other.exists()) return mine.canonicalFilePath() == other.canonicalFilePath();
  return QDir::cleanPath(mine.absoluteFilePath()) == QDir::cleanPath(other.absoluteFilePath());
}

TEditorFrame *EditorPage::NewDocument() {
  auto *doc = new TEditorFrame(this);
  PlaceDocument(doc);
  PrepareViews(doc);
  makeCurrent(doc);
  doc->setHyperlinkHighlight(m_hyperlinkHlt);
  return doc;
}

void EditorPage::PlaceDocument(TEditorFrame *doc) {
  if (m_mdiView) {
    auto *window = new TMDIChild;
    window->setWidget(doc);
    window->setWindowTitle(caption(doc));
    window->setWindowIcon(QIcon());
    window->setCloseQuestion([this, doc] { return askBeforeClosing(doc); });
    connect(window, &QObject::destroyed, this, [this] {
      if (m_currentView && !frameOf(m_currentView)) SetCurrentView(nullptr);
    });
    m_mdi->addSubWindow(window);
    window->showMaximized();
  } else {
    const int index = m_tabs->addTab(doc, tabText(caption(doc)));
    m_tabs->setTabToolTip(index, doc->filePath());
  }
}

void EditorPage::PrepareViews(TEditorFrame *doc) {
  m_template->registerFrame(doc);
  // The window's shortcuts work in the views as everywhere in the window.
  QList<QKeySequence> keys;
  for (const QAction *action : window()->actions()) keys += action->shortcuts();
  doc->setWindowKeys(keys);
  doc->setReadOnly(m_readOnly);
  connect(doc, &TEditorFrame::viewActivated, this, [this](QsciScintilla *view) { SetCurrentView(view); });
  connect(doc, &TEditorFrame::modificationChanged, this, [this, doc](bool modified) {
    // The caption shows "*" from the first change on; undoing back to the saved text keeps it
    // until the next save or load.
    if (modified && !doc->property("shownModified").toBool()) refreshCaption(doc);
    if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
    updateEditorActions();
  });
  auto refreshStatus = [this, doc] {
    if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
    updateEditorActions();
  };
  connect(doc, &TEditorFrame::caretMoved, this, refreshStatus);
  connect(doc, &TEditorFrame::overwriteModeChanged, this, refreshStatus);
  for (QsciScintilla *view : {doc->lowerView(), doc->upperView()})
    connect(view, &QsciScintilla::selectionChanged, this, [this] { updateEditorActions(); });
  connect(doc, &TEditorFrame::incrementalSearchStarted, this, [this] { m_status.showSearch(QString()); });
  connect(doc, &TEditorFrame::incrementalSearchChanged, this, [this](const QString &text) { m_status.showSearch(text); });
  connect(doc, &TEditorFrame::incrementalSearchEnded, this, [this] { m_status.endSearch(); });
  connect(doc, &TEditorFrame::commandStatesChanged, this, [this] { updateEditorActions(); });
}

void EditorPage::makeCurrent(TEditorFrame *doc) {
  if (m_mdiView) {
    for (QMdiSubWindow *window : m_mdi->subWindowList())
      if (window->widget() == doc) m_mdi->setActiveSubWindow(window);
    doc->setFocus();
  } else {
    m_tabs->setCurrentWidget(doc);
  }
  CurrentDocumentChanged();
}

TEditorFrame *EditorPage::OpenDocument(const QString &path) {
  for (TEditorFrame *doc : documents()) {
    if (IsFile(doc, path)) {
      makeCurrent(doc);
      return doc;
    }
  }
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  // The file goes to the editor piece by piece, never held twice. The document is made once the file
  // is open and checked, so a file that cannot be opened leaves no empty tab behind; one that fails
  // part-way closes the tab again (or empties the unused document it was read into).
  TEditorFrame *doc = nullptr;
  bool made = false;
  try {
    ReadFilePieces(
        toPath(fullPath),
        [&](std::uint64_t size) {
          const QList<TEditorFrame *> docs = documents();
          if (docs.size() == 1 && docs.first()->filePath().isEmpty() && !docs.first()->isModified()) {
            doc = docs.first();
          } else {
            doc = NewDocument();
            made = true;
          }
          // The lexer is chosen while the document is still empty: choosing it for a text restyles
          // all of it.
          doc->setFilePath(fullPath);
          doc->beginText(static_cast<qsizetype>(size));
        },
        [&](std::string_view piece) { doc->appendText(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size()))); },
        kReadPiece);
  } catch (...) {
    if (doc) {
      doc->endText();
      if (made) {
        CloseDocument(doc);
      } else {
        doc->setText({});
        doc->setFilePath({});
      }
    }
    throw;
  }
  doc->endText();
  refreshCaption(doc);
  CurrentDocumentChanged();
  if (!doc->lowerView()->hasFocus()) doc->lowerView()->setFocus();
  return doc;
}

void EditorPage::saveTo(TEditorFrame *doc, const QString &path) {
  // Written from the editor's own buffer: a copy of a dictionary-sized text costs time and memory.
  const QByteArrayView bytes = doc->textView();
  WriteBufferToFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), toPath(path));
  doc->setModified(false);
  doc->setFilePath(path);
  refreshCaption(doc);
  if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
}

QString EditorPage::fileFilter() const {
  return TEditorTools::of(const_cast<EditorPage *>(this))->lexerLibrary().fileFilter();
}

bool EditorPage::SaveDocument(TEditorFrame *doc, bool saveAs) {
  if (!saveAs && !doc->filePath().isEmpty()) {
    saveTo(doc, doc->filePath());
    return true;
  }
  if (!m_saveDialog) {
    m_saveDialog = new QFileDialog(window(), QStringLiteral("Save As"));
    m_saveDialog->setObjectName(QStringLiteral("SaveDialog"));
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_saveDialog->setFileMode(QFileDialog::AnyFile);
    m_saveDialog->setNameFilter(fileFilter());
  }
  if (doc->filePath().isEmpty())
    m_saveDialog->selectFile(QString());
  else
    m_saveDialog->selectFile(doc->filePath());
  if (m_saveDialog->exec() != QDialog::Accepted) return false;
  const QString path = m_saveDialog->selectedFiles().value(0);
  if (path.isEmpty()) return false;
  saveTo(doc, path);
  return true;
}

SaveAnswer EditorPage::AskSaveChanges(TEditorFrame *doc, bool offerAll) {
  const TMessageTexts &texts = TMessageTexts::of(this);
  const QString name = doc->filePath().isEmpty() ? texts.untitled() : QFileInfo(doc->filePath()).fileName();
  return askSaveQuestion(window(), texts.saveChanges(name), offerAll);
}

void EditorPage::CloseDocument(TEditorFrame *doc) {
  SetCurrentView(nullptr);
  if (m_mdiView) {
    for (QMdiSubWindow *window : m_mdi->subWindowList()) {
      if (window->widget() == doc) {
        if (auto *child = qobject_cast<TMDIChild *>(window)) child->closeWithoutQuestion();
        else window->close();
      }
    }
    return;
  }
  m_tabs->removeTab(m_tabs->indexOf(doc));
  delete doc;
  if (m_tabs->count() == 0) NewDocument();
}

bool EditorPage::askBeforeClosing(TEditorFrame *doc) {
  if (!doc->isModified()) return true;
  switch (AskSaveChanges(doc, false)) {
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Yes:
    case SaveAnswer::All: return SaveDocument(doc, false);
    case SaveAnswer::No: return true;
  }
  return false;
}

void EditorPage::closeCurrent() {
  TEditorFrame *doc = currentDocument();
  if (!doc) return;
  if (!askBeforeClosing(doc)) return;
  CloseDocument(doc);
}

void EditorPage::CloseAllDocuments() {
  const QList<TEditorFrame *> docs = documents();
  int remaining = 0;
  for (TEditorFrame *doc : docs) remaining += doc->isModified() ? 1 : 0;
  bool all = false;
  for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
    TEditorFrame *doc = *it;
    if (doc->isModified()) {
      SaveAnswer answer = SaveAnswer::All;
      if (!all) answer = AskSaveChanges(doc, remaining > 1);
      if (answer == SaveAnswer::Cancel) return;
      if (answer == SaveAnswer::All) all = true;
      if (answer != SaveAnswer::No && !SaveDocument(doc, false)) return;
      --remaining;
    }
    CloseDocument(doc);
  }
}

bool EditorPage::closeQuery() {
  const QList<TEditorFrame *> docs = documents();
  int remaining = 0;
  for (TEditorFrame *doc : docs) remaining += doc->isModified() ? 1 : 0;
  bool all = false;
  for (TEditorFrame *doc : docs) {
    if (!doc->isModified()) continue;
    SaveAnswer answer = SaveAnswer::All;
    if (!all) answer = AskSaveChanges(doc, remaining > 1);
    if (answer == SaveAnswer::Cancel) return false;
    if (answer == SaveAnswer::All) all = true;
    if (answer != SaveAnswer::No && !SaveDocument(doc, false)) return false;
    --remaining;
  }
  // The document windows are not asked again while the main window closes.
  for (QMdiSubWindow *window : m_mdi->subWindowList())
    if (auto *child = qobject_cast<TMDIChild *>(window)) child->setCloseQuestion({});
  SetCurrentView(nullptr);
  return true;
}

void EditorPage::openWithDialog() {
  if (!m_openDialog) {
    m_openDialog = new QFileDialog(window(), QStringLiteral("Open"));
    m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
    m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_openDialog->setFileMode(QFileDialog::ExistingFile);
    m_openDialog->setNameFilter(fileFilter());
  }
  if (m_openDialog->exec() != QDialog::Accepted) return;
  const QString path = m_openDialog->selectedFiles().value(0);
  if (!path.isEmpty()) OpenDocument(path);
}

void EditorPage::saveCurrent(bool saveAs) {
  if (TEditorFrame *doc = currentDocument()) SaveDocument(doc, saveAs);
}

void EditorPage::saveAll() {
  // A cancelled save dialog skips that document; a failed write stops the command (it throws).
  for (TEditorFrame *doc : documents())
    if (doc->isModified()) SaveDocument(doc, false);
}

void EditorPage::refreshCaption(TEditorFrame *doc) {
  doc->setProperty("shownModified", doc->isModified());
  const QString text = caption(doc);
  const int index = m_tabs->indexOf(doc);
  if (index >= 0) {
    m_tabs->setTabText(index, tabText(text));
    m_tabs->setTabToolTip(index, doc->filePath());
  }
  for (QMdiSubWindow *window : m_mdi->subWindowList())
    if (window->widget() == doc) window->setWindowTitle(text);
  doc->setProperty("printTitle", text);
  if (doc == currentDocument()) Q_EMIT currentCaptionChanged(text);
}

void EditorPage::CurrentDocumentChanged() {
  TEditorFrame *doc = currentDocument();
  if (!doc) return;
  QsciScintilla *view = doc->lowerView();
  if (m_mdiView && doc->upperView()->hasFocus()) view = doc->upperView();
  SetCurrentView(view);
  doc->setProperty("printTitle", caption(doc));
  Q_EMIT currentCaptionChanged(caption(doc));
  updateEditorActions();
}

TEditorFrame *EditorPage::frameOf(QsciScintilla *view) const {
  if (!view) return nullptr;
  for (TEditorFrame *doc : documents())
    if (doc->lowerView() == view || doc->upperView() == view) return doc;
  return nullptr;
}

void EditorPage::SetCurrentView(QsciScintilla *view) {
  if (view == m_currentView) return;
  m_currentView = view;
  if (!view) {
    updateEditorActions();
    return;
  }
  if (!view->hasFocus()) view->setFocus();
  UpdateStatusBar(view);
  updateEditorActions();
}

void EditorPage::UpdateStatusBar(QsciScintilla *view) {
  if (!view) return;
  int line = 0;
  int column = 0;
  view->getCursorPosition(&line, &column);
  m_status.setPanels(QStringLiteral("  %1: %2").arg(column).arg(line),
                     view->isModified() ? m_status.modifiedText() : QString(),
                     view->overwriteMode() ? m_status.overwriteText() : m_status.insertText());
}

void EditorPage::runEditorCommand(EditorCommand command) {
  TEditorFrame *doc = frameOf(m_currentView);
  if (!doc) doc = currentDocument();
  if (!doc) return;
  doc->runCommand(command);
  updateEditorActions();
}

void EditorPage::updateEditorActions() {
  TEditorFrame *doc = frameOf(m_currentView);
  if (!doc) doc = currentDocument();
  for (const MainActions::EditorAction &entry : m_actions.editorActions()) {
    entry.action->setEnabled(doc && doc->isCommandEnabled(entry.command));
    if (entry.action->isCheckable()) entry.action->setChecked(doc && doc->isCommandChecked(entry.command));
  }
}

void EditorPage::setHyperlinkHlt(bool value) {
  m_hyperlinkHlt = value;
  for (TEditorFrame *doc : documents()) doc->setHyperlinkHighlight(value);
}

void EditorPage::setMDIView(bool value) {
  if (value == m_mdiView) return;
  // The documents keep their order in the other kind of container.
  const QList<TEditorFrame *> docs = documents();
  SetCurrentView(nullptr);
  if (value) {
    for (int i = m_tabs->count() - 1; i >= 0; --i) m_tabs->removeTab(i);
    m_mdiView = true;
    m_stack->setCurrentWidget(m_mdi);
    for (TEditorFrame *doc : docs) PlaceDocument(doc);
  } else {
    m_mdiView = false;
    for (TEditorFrame *doc : docs) {
      for (QMdiSubWindow *window : m_mdi->subWindowList()) {
        if (window->widget() != doc) continue;
        window->setWidget(nullptr);
        if (auto *child = qobject_cast<TMDIChild *>(window)) child->closeWithoutQuestion();
      }
      PlaceDocument(doc);
    }
    m_stack->setCurrentWidget(m_tabs);
  }
  CurrentDocumentChanged();
}

}  // namespace lexiscribe::app
