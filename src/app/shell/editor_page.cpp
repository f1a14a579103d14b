/*
 * Holds the text documents (TEditorFrame) either as tabs or as MDI subwindows; both containers
 * live in one stacked widget, and m_mdiView decides which one is shown and where new documents go.
 * m_currentView, the view that last had focus, drives the status bar, the entry preview and the
 * enabled state of the editor actions. Opening reads a file in pieces, detects its encoding and
 * converts it to UTF-8. Saving writes it back in the document's encoding, and closing asks before
 * modified text is lost.
 */
#include "shell/editor_page.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <filesystem>
#include <string>

#include "base/command_guard.h"
#include "base/paths.h"
#include "base/command_guard.h"
#include "base/message_texts.h"
#include "base/text_encoding.h"
#include "common/error.h"
#include "common/atomic_file.h"
#include "common/files.h"
#include "editor/editor_tools.h"
#include "shell/entry_preview.h"
#include "shell/file_watch.h"
#include "shell/recovery_copies.h"
#include "shell/main_actions.h"
#include "shell/mdi_child.h"
#include "shell/status_panels.h"
#include "shell/template_editor.h"

namespace lexiscribe::app {

namespace {

// Bytes read from a file at a time on their way to the editor.
constexpr std::size_t kReadPiece = 4 << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Tab captions treat "&" as an access-key mark; a file name shows its "&" as it is.
QString tabText(const QString &caption) {
  // For example, "A&B.txt" becomes "A&&B.txt", and the tab shows it as A&B.txt with no access key.
  QString text = caption;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

EditorPage::EditorPage(MainActions &actions, StatusPanels &status, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_status(status) {
  setObjectName(QStringLiteral("EditorPage"));
  m_template = new TTemplateEditor(this);
  m_watch = new TFileWatch(*this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The documents, and beside them the preview of the entry at the caret (hidden until asked for).
  m_previewSplit = new QSplitter(Qt::Horizontal, this);
  m_previewSplit->setObjectName(QStringLiteral("EditorPreviewSplitter"));
  // Neither the documents nor the preview can be dragged down to zero width.
  m_previewSplit->setChildrenCollapsible(false);
  m_stack = new QStackedWidget(m_previewSplit);
  m_preview = new TEntryPreview(m_previewSplit);
  m_preview->hide();
  // On resize, the extra width is shared 3:2 between the documents and the preview.
  m_previewSplit->setStretchFactor(0, 3);
  m_previewSplit->setStretchFactor(1, 2);
  layout->addWidget(m_previewSplit);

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

  // When the last tab goes, currentChanged reports -1; CurrentDocumentChanged then finds no
  // document and returns early.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this] { CurrentDocumentChanged(); });
  connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
    // A null window (no subwindow active, for example while another top-level window has focus) is
    // ignored, so the current view stays.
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
  buildEncodingMenu();
}

void EditorPage::buildEncodingMenu() {
  m_encodingMenu = new QMenu(this);
  m_encodingMenu->setObjectName(QStringLiteral("EncodingMenu"));
  QMenu *reopen = m_encodingMenu->addMenu(QStringLiteral("Reopen with Encoding"));
  reopen->setObjectName(QStringLiteral("ReopenWithEncoding"));
  QMenu *save = m_encodingMenu->addMenu(QStringLiteral("Save with Encoding"));
  save->setObjectName(QStringLiteral("SaveWithEncoding"));
  for (const QString &name : TTextEncoding::names()) {
    QString id = name;
    // The hyphen-free name builds the action names. For example, "UTF-16LE" gives
    // actEncodingReopenUTF16LE and actEncodingSaveUTF16LE.
    id.remove(QLatin1Char('-'));
    for (const bool saving : {false, true}) {
      QAction *action = (saving ? save : reopen)->addAction(name);
      action->setObjectName((saving ? QStringLiteral("actEncodingSave") : QStringLiteral("actEncodingReopen")) + id);
      // The data marks the encoding actions. prepareEncodingMenu skips actions without data, such
      // as the submenus' own menu actions.
      action->setData(name);
      action->setCheckable(true);
      connect(action, &QAction::triggered, this, [this, name, saving] {
        runGuarded(window(), [this, name, saving] {
          if (TEditorFrame *doc = commandDocument()) {
            if (saving)
              saveWithEncoding(doc, name);
            else
              reopenWithEncoding(doc, name);
          }
        });
      });
    }
  }
  connect(m_encodingMenu, &QMenu::aboutToShow, this, &EditorPage::prepareEncodingMenu);
  m_actions.encoding->setMenu(m_encodingMenu);
  m_status.encodingButton()->setMenu(m_encodingMenu);
}

void EditorPage::prepareEncodingMenu() {
  TEditorFrame *doc = commandDocument();
  // findChildren searches recursively, so it reaches the actions inside both submenus.
  for (QAction *action : m_encodingMenu->findChildren<QAction *>()) {
    if (!action->data().isValid()) continue;
    const bool saving = action->objectName().startsWith(QLatin1String("actEncodingSave"));
    action->setChecked(doc && doc->encoding().name == action->data().toString());
    // The current encoding is checked in both submenus. Saving needs a writable document, and
    // reopening needs a document that has a file.
    action->setEnabled(doc && (saving ? !doc->isReadOnly() : !doc->filePath().isEmpty()));
  }
}

TEditorFrame *EditorPage::commandDocument() const {
  // The document of the focused view comes first; the page's current document is used when no view
  // is current.
  TEditorFrame *doc = frameOf(m_currentView);
  return doc ? doc : currentDocument();
}

void EditorPage::reopenWithEncoding(TEditorFrame *doc, const QString &name) {
  if (!doc || doc->filePath().isEmpty()) return;
  const TMessageTexts &texts = TMessageTexts::of(this);
  const QString file = QFileInfo(doc->filePath()).fileName();
  auto ask = [this, &texts](const QString &question) {
    QMessageBox box(QMessageBox::Question, texts.confirmTitle(), question, QMessageBox::Yes | QMessageBox::No, window());
    box.setObjectName(QStringLiteral("encodingQuestion"));
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
  };
  // Reopening replaces the text with the file's contents, so unsaved edits are lost unless the
  // user agrees.
  if (doc->isModified() && !ask(texts.reopenDiscards(file, name))) return;
  std::string bytes = ReadFileBytes(toPath(doc->filePath()));
  TTextEncoding encoding{name, false};
  // Reopening as UTF-8 uses the file's bytes as they are.
  if (!encoding.isUtf8()) {
    // The mark is recorded only when it matches the chosen byte order; a UTF-16LE file starting FE
    // FF gets no mark.
    encoding.byteOrderMark = (name == QLatin1String("UTF-16LE") && bytes.starts_with("\xFF\xFE")) ||
                             (name == QLatin1String("UTF-16BE") && bytes.starts_with("\xFE\xFF"));
    std::string utf8;
    // A text that does not decode exactly is still used if the user agrees; otherwise the document
    // is left untouched.
    if (!decodeText(bytes, encoding, utf8) && !ask(texts.notExactlyInEncoding(file, name))) return;
    bytes = std::move(utf8);
  }
  // fromRawData wraps bytes without copying it, and bytes lives until this function returns.
  doc->setText(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
  doc->setEncoding(encoding);
  refreshCaption(doc);
  if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
}

bool EditorPage::saveWithEncoding(TEditorFrame *doc, const QString &name) {
  // The old encoding comes back when nothing was written (cancelled, refused or thrown), so the
  // document never claims an encoding its file does not have.
  const TTextEncoding previous = doc->encoding();
  // UTF-16 is written with its byte-order mark, which tells readers its byte order.
  doc->setEncoding({name, name.startsWith(QLatin1String("UTF-16"))});
  bool saved = false;
  try {
    saved = SaveDocument(doc, false);
  } catch (...) {
    doc->setEncoding(previous);
    if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
    throw;
  }
  if (!saved) doc->setEncoding(previous);
  if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
  return saved;
}

EditorPage::~EditorPage() {
  // The children go after this object's own part is gone; none of their last signals may reach it.
  for (QObject *child : findChildren<QObject *>()) QObject::disconnect(child, nullptr, this, nullptr);
}

QList<TEditorFrame *> EditorPage::documents() const {
  QList<TEditorFrame *> list;
  // Tab order or subwindow creation order; a widget that is not a TEditorFrame is skipped.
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
    // activeSubWindow is null while the MDI area has no focus; currentSubWindow still gives the
    // last active window.
    if (!window) window = m_mdi->currentSubWindow();
    return window ? qobject_cast<TEditorFrame *>(window->widget()) : nullptr;
  }
  return qobject_cast<TEditorFrame *>(m_tabs->currentWidget());
}

QString EditorPage::caption(const TEditorFrame *doc) const {
  const QString path = doc->filePath();
  QString text = path.isEmpty() ? TMessageTexts::of(this).untitled() : QFileInfo(path).fileName();
  if (doc->isModified()) text += QLatin1Char('*');
  return text;
}

bool EditorPage::IsFile(const TEditorFrame *doc, const QString &path) {
  if (doc->filePath().isEmpty() || path.isEmpty()) return false;
  // Linux file names are case-sensitive: two names that differ in letter case are two files. The
  // same file reached through another spelling ("./", links) is still the same file.
  const QFileInfo mine(doc->filePath());
  const QFileInfo other(path);
  // canonicalFilePath resolves links but is empty for a missing file. In that case the cleaned
  // absolute paths are compared, so "/a/./b.txt" matches "/a/b.txt".
  if (mine.exists() && other.exists()) return mine.canonicalFilePath() == other.canonicalFilePath();
  return QDir::cleanPath(mine.absoluteFilePath()) == QDir::cleanPath(other.absoluteFilePath());
}

TEditorFrame *EditorPage::NewDocument() {
  auto *doc = new TEditorFrame(this);
  // The document is placed before it is made current, because makeCurrent looks for it in the tabs
  // or subwindows.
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
    // Once a subwindow is gone, frameOf no longer finds its views, so a current view left behind
    // is cleared.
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
  // Only the shortcuts that exist at this moment are passed on; actions added to the window later
  // are not seen by this document.
  for (const QAction *action : window()->actions()) keys += action->shortcuts();
  doc->setWindowKeys(keys);
  // New documents follow the page's read-only mode.
  doc->setReadOnly(m_readOnly);
  connect(doc, &TEditorFrame::viewActivated, this, [this](QsciScintilla *view) { SetCurrentView(view); });
  connect(doc, &TEditorFrame::modificationChanged, this, [this, doc](bool modified) {
    // The caption, the status bar and the close question all follow the editor's save point: undoing
    // back to the saved text takes the "*" away again.
    if (modified != doc->property("shownModified").toBool()) refreshCaption(doc);
    if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
    updateEditorActions();
  });
  auto refreshStatus = [this, doc] {
    if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
    updateEditorActions();
  };
  connect(doc, &TEditorFrame::caretMoved, this, refreshStatus);
  connect(doc, &TEditorFrame::overwriteModeChanged, this, refreshStatus);
  // Each document has two views, and a selection change in either one updates the actions.
  for (QsciScintilla *view : {doc->lowerView(), doc->upperView()})
    connect(view, &QsciScintilla::selectionChanged, this, [this] { updateEditorActions(); });
  connect(doc, &TEditorFrame::incrementalSearchStarted, this, [this] { m_status.showSearch(QString()); });
  connect(doc, &TEditorFrame::incrementalSearchChanged, this, [this](const QString &text) { m_status.showSearch(text); });
  connect(doc, &TEditorFrame::incrementalSearchEnded, this, [this] { m_status.endSearch(); });
  connect(doc, &TEditorFrame::commandStatesChanged, this, [this] { updateEditorActions(); });
  if (m_recovery) m_recovery->watch(doc);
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
  // A file that is already open is only made current; it is not read again.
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
  bool first = true;
  try {
    ReadFilePieces(
        toPath(fullPath),
        [&](std::uint64_t size) {
          const QList<TEditorFrame *> docs = documents();
          // A single document that is untitled and unmodified (for example, the blank one at
          // start) receives the file. "made" records that a new document was created, so a failure
          // can close it again.
          if (docs.size() == 1 && docs.first()->filePath().isEmpty() && !docs.first()->isModified()) {
            doc = docs.first();
          } else {
            doc = NewDocument();
            made = true;
          }
          // The lexer is chosen while the document is still empty: choosing it for a text restyles
          // all of it.
          doc->setFilePath(fullPath);
          // The file's size is given to beginText before any text arrives.
          doc->beginText(static_cast<qsizetype>(size));
        },
        [&](std::string_view piece) {
          // A UTF-8 byte-order mark is kept out of the editable text (typing at the very start would
          // go before it, and the first headword would begin with U+FEFF); saving writes it again.
          if (first) {
            first = false;
            // Only the first piece is checked, because the mark can only be at the very start of
            // the file.
            const bool bom = piece.starts_with(kUtf8Bom);
            doc->setProperty("utf8Bom", bom);
            if (bom)
              piece.remove_prefix(kUtf8Bom.size());
          }
          doc->appendText(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
        },
        kReadPiece);
  } catch (...) {
    // doc is still null when the file failed before its size was known; then there is nothing to
    // undo.
    if (doc) {
      doc->endText();
      if (made) {
        CloseDocument(doc);
      } else {
        // A reused document goes back to empty and untitled, as it was before.
        doc->setText({});
        doc->setFilePath({});
      }
    }
    throw;
  }
  doc->endText();
  // A text in another encoding than UTF-8 is converted once, here (read as it came, then replaced by
  // its UTF-8 form); UTF-8 stays as it was read. A text that does not convert exactly stays as its
  // bytes (shown as such), so nothing is lost.
  const QByteArrayView loaded = doc->textView();
  // The encoding is detected from the whole loaded text, not from the first piece.
  TTextEncoding encoding = detectEncoding(std::string_view(loaded.data(), static_cast<std::size_t>(loaded.size())));
  if (!encoding.isUtf8()) {
    std::string utf8;
    if (decodeText(std::string_view(loaded.data(), static_cast<std::size_t>(loaded.size())), encoding, utf8))
      doc->setText(QByteArray::fromRawData(utf8.data(), static_cast<qsizetype>(utf8.size())));
    else
      encoding = {};
  }
  doc->setEncoding(encoding);
  // The file is tracked only after it has been read in full.
  m_watch->track(doc);
  refreshCaption(doc);
  // The full absolute path is reported, whatever spelling the caller used.
  Q_EMIT documentFileUsed(fullPath);
  CurrentDocumentChanged();
  // The document may have been the current one already: its new encoding shows all the same.
  if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
  if (!doc->lowerView()->hasFocus()) doc->lowerView()->setFocus();
  return doc;
}

void EditorPage::saveTo(TEditorFrame *doc, const QString &path) {
  // Written from the editor's own buffer: a copy of a dictionary-sized text costs time and memory.
  const QByteArrayView bytes = doc->textView();
  const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const TTextEncoding &encoding = doc->encoding();
  if (encoding.isUtf8()) {
    AtomicFile out(toPath(path));
    // The mark removed on opening goes back in front of the text.
    if (doc->property("utf8Bom").toBool()) out.Write(kUtf8Bom);
    out.Write(text.data(), text.size());
    out.Commit();
  } else {
    // Nothing is written when a character has no form in the encoding: the file stays as it was.
    TUnencodable problem;
    // On failure, problem names the first character that cannot be encoded and its line, for the
    // message.
    const std::optional<std::string> encoded = encodeText(text, encoding, &problem);
    if (!encoded)
      throw Error(ErrorKind::Unsupported,
                  TMessageTexts::of(this).notEncodable(encoding.name, problem.character, problem.line).toStdString(),
                  toPath(path));
    WriteBufferToFile(*encoded, toPath(path));
  }
  // The paths are compared as strings; documentFileUsed is sent only when the text was saved under
  // a new path.
  const bool renamed = doc->filePath() != path;
  // The modified flag is cleared before the caption is refreshed, so the "*" disappears.
  doc->setModified(false);
  doc->setFilePath(path);
  m_watch->track(doc);
  refreshCaption(doc);
  if (renamed) Q_EMIT documentFileUsed(path);
  if (frameOf(m_currentView) == doc) UpdateStatusBar(m_currentView);
}

QString EditorPage::fileFilter() const {
  return TEditorTools::of(const_cast<EditorPage *>(this))->lexerLibrary().fileFilter();
}

bool EditorPage::SaveDocument(TEditorFrame *doc, bool saveAs) {
  // A plain save of a document that has a file goes straight to disk; an untitled document, or a
  // Save As, goes through the dialog.
  if (!saveAs && !doc->filePath().isEmpty()) {
    // Another program's version of the file is not replaced without asking.
    if (!m_watch->confirmOverwrite(doc)) return false;
    saveTo(doc, doc->filePath());
    return true;
  }
  // One dialog is created and reused for every save; its filter comes from the lexer library when
  // it is first made.
  if (!m_saveDialog) {
    m_saveDialog = new QFileDialog(window(), QStringLiteral("Save As"));
    m_saveDialog->setObjectName(QStringLiteral("SaveDialog"));
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_saveDialog->setFileMode(QFileDialog::AnyFile);
    m_saveDialog->setNameFilter(fileFilter());
  }
  // An untitled document clears the name left in the dialog from an earlier save.
  if (doc->filePath().isEmpty())
    m_saveDialog->selectFile(QString());
  else
    m_saveDialog->selectFile(doc->filePath());
  if (m_saveDialog->exec() != QDialog::Accepted) return false;
  const QString path = m_saveDialog->selectedFiles().value(0);
  if (path.isEmpty()) return false;
  // Saving as the document's own file asks about outside changes, just as a plain save does.
  if (IsFile(doc, path) && !m_watch->confirmOverwrite(doc)) return false;
  saveTo(doc, path);
  return true;
}

SaveAnswer EditorPage::AskSaveChanges(TEditorFrame *doc, bool offerAll) {
  const TMessageTexts &texts = TMessageTexts::of(this);
  const QString name = doc->filePath().isEmpty() ? texts.untitled() : QFileInfo(doc->filePath()).fileName();
  // offerAll adds an answer that covers all the remaining documents.
  return askSaveQuestion(window(), texts.saveChanges(name), offerAll);
}

void EditorPage::CloseDocument(TEditorFrame *doc) {
  // The current view is dropped first, so the preview and status bar do not keep a view that is
  // about to go.
  SetCurrentView(nullptr);
  if (m_mdiView) {
    for (QMdiSubWindow *window : m_mdi->subWindowList()) {
      if (window->widget() == doc) {
        // The close question was already handled by the caller, so the subwindow closes without
        // asking again.
        if (auto *child = qobject_cast<TMDIChild *>(window)) child->closeWithoutQuestion();
        else window->close();
      }
    }
    return;
  }
  // removeTab does not delete the widget, so the document is deleted here.
  m_tabs->removeTab(m_tabs->indexOf(doc));
  delete doc;
  // The tab view always keeps at least one document; the MDI view may be left empty.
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
  // Reached only by a value outside the four named answers; such a value counts as cancel.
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
  // remaining counts the modified documents, so the "all" answer is offered only while more than
  // one is left. With three modified documents, the first two questions offer it and the last does
  // not.
  for (TEditorFrame *doc : docs) remaining += doc->isModified() ? 1 : 0;
  bool all = false;
  for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
    TEditorFrame *doc = *it;
    if (doc->isModified()) {
      SaveAnswer answer = SaveAnswer::All;
      if (!all) answer = AskSaveChanges(doc, remaining > 1);
      // Cancel stops at once, and any documents already closed stay closed.
      if (answer == SaveAnswer::Cancel) return;
      if (answer == SaveAnswer::All) all = true;
      // A save that fails or is cancelled also stops the closing, and that document stays open.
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
  // Only asks and saves; nothing is closed here, so a cancel leaves every document as it was.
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
    // Only an existing file can be chosen.
    m_openDialog->setFileMode(QFileDialog::ExistingFile);
    m_openDialog->setNameFilter(fileFilter());
  }
  if (m_openDialog->exec() != QDialog::Accepted) return;
  const QString path = m_openDialog->selectedFiles().value(0);
  // Read errors thrown by OpenDocument go on to the caller.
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

void EditorPage::refreshCaptions() {
  for (TEditorFrame *doc : documents()) refreshCaption(doc);
}

void EditorPage::refreshCaption(TEditorFrame *doc) {
  // Recorded here so that the modificationChanged handler can compare against what is shown.
  doc->setProperty("shownModified", doc->isModified());
  const QString text = caption(doc);
  const int index = m_tabs->indexOf(doc);
  if (index >= 0) {
    m_tabs->setTabText(index, tabText(text));
    m_tabs->setTabToolTip(index, doc->filePath());
  }
  for (QMdiSubWindow *window : m_mdi->subWindowList())
    if (window->widget() == doc) window->setWindowTitle(text);
  // "printTitle" keeps the caption with its "*" mark.
  doc->setProperty("printTitle", text);
  // Only a caption change of the current document is passed on.
  if (doc == currentDocument()) Q_EMIT currentCaptionChanged(text);
}

void EditorPage::CurrentDocumentChanged() {
  TEditorFrame *doc = currentDocument();
  if (!doc) return;
  QsciScintilla *view = doc->lowerView();
  // In the MDI view the upper view stays current if it has focus; otherwise the lower view is
  // used.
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
  // Setting the same view does nothing, including no status refresh; callers that need a fresh
  // status bar call UpdateStatusBar themselves.
  if (view == m_currentView) return;
  m_currentView = view;
  // The preview follows the view, and a null view clears it.
  m_preview->setView(frameOf(view), view);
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
  if (const TEditorFrame *doc = frameOf(view)) m_status.encodingButton()->setText(doc->encoding().name);
  const TEditorFrame *doc = frameOf(view);
  // The document's flag is used when the view belongs to one, so both views show the same modified
  // state.
  const bool modified = doc ? doc->isModified() : view->isModified();
  // QScintilla counts both the column and the line from zero, so the caret at the start of the
  // first line shows "  0: 0".
  m_status.setPanels(QStringLiteral("  %1: %2").arg(column).arg(line), modified ? m_status.modifiedText() : QString(),
                     view->overwriteMode() ? m_status.overwriteText() : m_status.insertText());
}

void EditorPage::runEditorCommand(EditorCommand command) {
  TEditorFrame *doc = frameOf(m_currentView);
  // The same fallback as commandDocument: the focused view's document first, then the current
  // document.
  if (!doc) doc = currentDocument();
  if (!doc) return;
  doc->runCommand(command);
  updateEditorActions();
}

void EditorPage::updateEditorActions() {
  TEditorFrame *doc = frameOf(m_currentView);
  if (!doc) doc = currentDocument();
  for (const MainActions::EditorAction &entry : m_actions.editorActions()) {
    // With no document, every editor action is disabled and unchecked.
    entry.action->setEnabled(doc && doc->isCommandEnabled(entry.command));
    if (entry.action->isCheckable()) entry.action->setChecked(doc && doc->isCommandChecked(entry.command));
  }
}

bool EditorPage::previewShown() const { return !m_preview->isHidden(); }

void EditorPage::setPreviewShown(bool shown) {
  if (shown == previewShown()) return;
  m_preview->setVisible(shown);
  // First shown: two fifths of the page's width.
  if (shown && m_previewSplit->sizes().value(1) <= 0) {
    const int width = m_previewSplit->width();
    m_previewSplit->setSizes({width - width * 2 / 5, width * 2 / 5});
  }
}

void EditorPage::setHyperlinkHlt(bool value) {
  m_hyperlinkHlt = value;
  // Later documents take the setting in NewDocument.
  for (TEditorFrame *doc : documents()) doc->setHyperlinkHighlight(value);
}

void EditorPage::setMDIView(bool value) {
  if (value == m_mdiView) return;
  // The documents keep their order in the other kind of container.
  const QList<TEditorFrame *> docs = documents();
  // The current view is cleared while its document moves between containers.
  SetCurrentView(nullptr);
  if (value) {
    // removeTab leaves the documents alive so they can be placed again.
    for (int i = m_tabs->count() - 1; i >= 0; --i) m_tabs->removeTab(i);
    // The flag is set before placing, so PlaceDocument puts each document into a subwindow.
    m_mdiView = true;
    m_stack->setCurrentWidget(m_mdi);
    for (TEditorFrame *doc : docs) PlaceDocument(doc);
  } else {
    m_mdiView = false;
    for (TEditorFrame *doc : docs) {
      for (QMdiSubWindow *window : m_mdi->subWindowList()) {
        if (window->widget() != doc) continue;
        // The document is detached first, so the subwindow is deleted on close without its
        // document; PlaceDocument then moves the document into a tab.
        window->setWidget(nullptr);
        if (auto *child = qobject_cast<TMDIChild *>(window)) child->closeWithoutQuestion();
      }
      PlaceDocument(doc);
    }
    m_stack->setCurrentWidget(m_tabs);
  }
  // A view is chosen again from the current document in the new container.
  CurrentDocumentChanged();
}

}  // namespace lexiscribe::app
