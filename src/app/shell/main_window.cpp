/*
 * Builds and wires the main window. A stacked central widget holds, first, the ribbon above the
 * page area and, second, the backstage page. The page area holds the editor page with its Problems
 * panel in a splitter, then the dictionary workspace, in the same order as the ribbon's Editor and
 * MDict tabs, so that a tab index selects the matching page. Every MainActions command is
 * connected to the page or tool that runs it, nearly all through runGuarded. The constructor only
 * builds and connects. The first showEvent runs startUp, which loads settings and opens the
 * documents and dictionaries named in StartOptions. A close goes through the editor page's
 * closeQuery and the lexer-library query before the session is saved.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <Qsci/qsciscintilla.h>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

#include "base/command_guard.h"
#include "base/message_texts.h"
#include "editor/editor_frame.h"
#include "editor/editor_tools.h"
#include "editor/problems_panel.h"
#include "shell/backstage.h"
#include "shell/combine_wiring.h"
#include "shell/editor_page.h"
#include "base/icons.h"
#include "shell/language.h"
#include "shell/main_actions.h"
#include "shell/ribbon.h"
#include "shell/source_tools.h"
#include "base/session_state.h"
#include "shell/status_panels.h"
#include "browser/dict.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/export_commands.h"

namespace lexiscribe::app {

namespace {

// Returns an empty list when there is no data or no URLs. Non-local URLs are skipped, so a drag
// made only of web links is refused.
QStringList localFiles(const QMimeData *data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl &url : data->urls())
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  return paths;
}

}  // namespace

TfrmMain::TfrmMain(StartOptions options, QWidget *parent)
    : QMainWindow(parent), m_options(std::move(options)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowIcon(applicationIcon());
  // The action set comes first because StatusPanels' neighbours EditorPage and TSourceTools take
  // it by reference, and it also makes the window's editor actions.
  m_actions = std::make_unique<MainActions>(this);
  // The shared editor tools, and the texts built at use, which a language file sets.
  TEditorTools::of(this);
  new TMessageTexts(this);
  // The localizer is parented to the window, so its event filter is removed when the window is
  // destroyed.
  m_localizer = new TLocalizer(this);

  statusBar()->setObjectName(QStringLiteral("SB"));
  statusBar()->setSizeGripEnabled(true);
  // The status panels are made before EditorPage, which keeps a reference to them.
  m_status = new StatusPanels(statusBar());

  m_central = new QStackedWidget(this);
  m_central->setObjectName(QStringLiteral("CentralStack"));
  auto *main = new QWidget(m_central);
  auto *layout = new QVBoxLayout(main);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_ribbon = new Ribbon(main);
  layout->addWidget(m_ribbon);
  m_pages = new QStackedWidget(main);
  m_pages->setObjectName(QStringLiteral("PageArea"));
  // The Problems panel lies under the documents, shown once a check has run.
  auto *editorArea = new QSplitter(Qt::Vertical, m_pages);
  editorArea->setObjectName(QStringLiteral("EditorArea"));
  // Neither part can be dragged down to nothing. The stretch factors 3 and 1 give the editor three
  // quarters of any extra height and the panel one quarter.
  editorArea->setChildrenCollapsible(false);
  m_editorPage = new EditorPage(*m_actions, *m_status, editorArea);
  m_problems = new TProblemsPanel(editorArea);
  m_problems->hide();
  editorArea->addWidget(m_editorPage);
  editorArea->addWidget(m_problems);
  editorArea->setStretchFactor(0, 3);
  editorArea->setStretchFactor(1, 1);
  // The pages are added in the ribbon's tab order, Editor then MDict, because selectPage passes
  // the ribbon index straight to m_pages.
  m_pages->addWidget(editorArea);
  m_dictionaries = new DictionaryWorkspace(m_pages);
  m_pages->addWidget(m_dictionaries);
  m_exports = new ExportCommands(*m_dictionaries, this, [this](const QString &text) {
    // The report goes into a new document, brought to the front as its message says.
    if (TEditorFrame *doc = NewDocument()) {
      doc->lowerView()->append(text);
      showBackstage(false);
      m_ribbon->setCurrentIndex(EditorPageIndex);
    }
  });
  m_sourceTools = new TSourceTools(*m_editorPage, *m_problems, *m_actions, this, [this](const QString &path) {
    // A tab that shows the file already reads it again; otherwise a new tab opens it.
    showBackstage(false);
    m_ribbon->setCurrentIndex(MDictPageIndex);
    // QFileInfo compares the files themselves, so a dictionary opened under a differently written
    // path to the same file is also reloaded.
    if (!m_dictionaries->OpenDictionaryTab(path)) {
      for (TDict *dict : m_dictionaries->dicts())
        if (QFileInfo(dict->fileName()) == QFileInfo(path)) dict->reload();
    }
  });
  layout->addWidget(m_pages, 1);
  // The ribbon-and-pages widget is index 0 of m_central, which showBackstage relies on to leave
  // the backstage.
  m_central->addWidget(main);
  m_backstage = new Backstage(m_actions->exit, m_central);
  m_central->addWidget(m_backstage);
  setCentralWidget(m_central);

  // The ribbon gets its buttons before connectActions connects the ribbon's signals and enables
  // the dictionary commands.
  buildRibbon();
  connectActions();
  setUpRecentFiles();

  // The window opens with the MDict tab selected and the MDict page in front.
  m_ribbon->setCurrentIndex(MDictPageIndex);
  // selectPage is also called directly, so the page and the status bar are right even when the
  // ribbon emits no change for a tab that is already current.
  selectPage(MDictPageIndex);
  resize(713, 584);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildRibbon() {
  MainActions &a = *m_actions;
  // Maps an EditorCommand to the single action shared by the ribbon, the shortcuts and the context
  // menus.
  auto editor = [&a](EditorCommand command) { return a.editorAction(command); };

  m_ribbon->addTab(QStringLiteral("Editor"), QStringLiteral("EditorTab"));
  m_ribbon->addTab(QStringLiteral("MDict"), QStringLiteral("MDictTab"));

  RibbonGroup *file = m_ribbon->addGroup(EditorPageIndex, QStringLiteral("File"), QStringLiteral("EditorFileGroup"));
  file->addButton(QStringLiteral("dxBtnEdEditNew"), a.newDocument);
  file->addButton(QStringLiteral("dxBtnEdOpen"), a.open);
  file->addButton(QStringLiteral("dxBtnEdSave"), a.save);
  file->addButton(QStringLiteral("dxBtnEdSaveAs"), a.tabSaveAs);
  file->addButton(QStringLiteral("dxBtnEdSaveAll"), a.saveAll);
  file->addButton(QStringLiteral("dxBtnEdCloseFile"), a.close);
  file->addButton(QStringLiteral("dxBtnEdCloseAll"), a.closeAll);
  file->addButton(QStringLiteral("dxBtnEdPrint"), editor(EditorCommand::Print));
  file->addButton(QStringLiteral("dxBtnEdPreview"), editor(EditorCommand::Preview));
  file->addButton(QStringLiteral("dxBtnEdLexProp"), editor(EditorCommand::LexerProperties));
  // The encoding button opens its menu at once when clicked rather than running an action.
  file->addButton(QStringLiteral("dxBtnEdEncoding"), a.encoding)->setPopupMode(QToolButton::InstantPopup);

  RibbonGroup *edit = m_ribbon->addGroup(EditorPageIndex, QStringLiteral("Edit"), QStringLiteral("EditorEditGroup"));
  edit->addButton(QStringLiteral("dxBtnEdEditUndo"), editor(EditorCommand::Undo));
  edit->addButton(QStringLiteral("dxBtnEdRedo"), editor(EditorCommand::Redo));
  edit->addButton(QStringLiteral("dxBtnEdCut"), editor(EditorCommand::Cut));
  edit->addButton(QStringLiteral("dxBtnEdCopy"), editor(EditorCommand::Copy));
  edit->addButton(QStringLiteral("dxBtnEdEditPaste"), editor(EditorCommand::Paste));
  edit->addButton(QStringLiteral("dxBtnEdClear"), editor(EditorCommand::Clear));
  edit->addButton(QStringLiteral("dxBtnEdDelCusRange"), editor(EditorCommand::DeleteRange));
  edit->addButton(QStringLiteral("dxBtnEdSelAll"), editor(EditorCommand::SelectAll));
  edit->addButton(QStringLiteral("dxBtnEdCopyAsRtf"), editor(EditorCommand::CopyAsRtf));

  RibbonGroup *search = m_ribbon->addGroup(EditorPageIndex, QStringLiteral("Search"), QStringLiteral("EditorSearchGroup"));
  search->addButton(QStringLiteral("dxBtnEdSearch"), editor(EditorCommand::Find));
  search->addButton(QStringLiteral("dxBtnEdSearchAgain"), editor(EditorCommand::SearchAgain));
  search->addButton(QStringLiteral("dxBtnEdReplace"), editor(EditorCommand::Replace));
  search->addButton(QStringLiteral("dxBtnEdIncSearch"), editor(EditorCommand::IncrementalSearch));
  search->addButton(QStringLiteral("dxBtnEdFindWordNext"), editor(EditorCommand::FindWordNext));
  search->addButton(QStringLiteral("dxBtnEdFindWordPrev"), editor(EditorCommand::FindWordPrior));
  search->addButton(QStringLiteral("dxBtnEdGotoLine"), editor(EditorCommand::GotoLine));
  search->addButton(QStringLiteral("dxBtnEdGotoHeadword"), editor(EditorCommand::GotoHeadword));

  RibbonGroup *view = m_ribbon->addGroup(EditorPageIndex, QStringLiteral("View"), QStringLiteral("EditorViewGroup"));
  view->addButton(QStringLiteral("dxBtnEdShowNon"), editor(EditorCommand::ToggleNonPrinted));
  view->addButton(QStringLiteral("dxBtnEdWordWrap"), editor(EditorCommand::ToggleWordWrap));
  view->addButton(QStringLiteral("dxBtnEdCollap"), editor(EditorCommand::MakeCollapsible), false, true);
  view->addButton(QStringLiteral("dxBtnEdRangeBottom"), editor(EditorCommand::RangeBottomLine));
  view->addButton(QStringLiteral("dxBtnEdRangeTop"), editor(EditorCommand::RangeTopLine));
  view->addButton(QStringLiteral("dxBtnEdHighlight"), editor(EditorCommand::HighlightLines));
  view->addButton(QStringLiteral("dxBtnEdSynEdMode"), editor(EditorCommand::SyncEdit));
  view->addButton(QStringLiteral("dxBtnEdUnindSel"), editor(EditorCommand::Unindent));
  view->addButton(QStringLiteral("dxBtnEdIndSel"), editor(EditorCommand::Indent));
  view->addButton(QStringLiteral("dxBtnEdEntryPreview"), a.entryPreview, false, true);

  RibbonGroup *dictFile = m_ribbon->addGroup(MDictPageIndex, QStringLiteral("File"), QStringLiteral("MDictFileGroup"));
  dictFile->addButton(QStringLiteral("dxBtnDtOpen"), a.dictOpen, true);
  RibbonGroup *exports = m_ribbon->addGroup(MDictPageIndex, QStringLiteral("Export"), QStringLiteral("MDictExportGroup"));
  exports->addButton(QStringLiteral("dxBtnDtExport"), a.exportCurrent);
  exports->addButton(QStringLiteral("dxBtnDtExportEx"), a.exportCustom);
  exports->addButton(QStringLiteral("dxBtnDtExportHeadwords"), a.exportHeadwords);
  exports->addButton(QStringLiteral("dxBtnDtExportMdx"), a.exportMdx, false, true);
  exports->addButton(QStringLiteral("dxBtnDtExportMdd"), a.exportMdd);
  RibbonGroup *combine = m_ribbon->addGroup(MDictPageIndex, QStringLiteral("Combine"), QStringLiteral("MDictCombineGroup"));
  combine->addButton(QStringLiteral("dxBtnDtUnite"), a.combine);
  // The Editor tab's last group: checking and building the source text.
  RibbonGroup *making = m_ribbon->addGroup(EditorPageIndex, QStringLiteral("Dictionary"), QStringLiteral("EditorDictionaryGroup"));
  making->addButton(QStringLiteral("dxBtnEdCheck"), a.check);
  making->addButton(QStringLiteral("dxBtnEdNextProblem"), a.nextProblem);
  making->addButton(QStringLiteral("dxBtnEdPreviousProblem"), a.previousProblem);
  making->addButton(QStringLiteral("dxBtnEdBuild"), a.build, false, true);
  making->addButton(QStringLiteral("dxBtnEdBuildSettings"), a.buildSettings);

  // The quick-access bar reuses the same actions, so their enabled state follows the commands.
  m_ribbon->addQuickAccess(QStringLiteral("dxBtnEdSys1"), a.quickAccessNew);
  m_ribbon->addQuickAccess(QStringLiteral("QuickAccessExit"), a.exit);
}

void TfrmMain::connectActions() {
  MainActions &a = *m_actions;
  EditorPage *page = m_editorPage;
  // Wraps a command so that each trigger runs it through runGuarded with this window.
  auto guarded = [this](std::function<void()> command) {
    return [this, command = std::move(command)] { runGuarded(this, command); };
  };
  connect(a.newDocument, &QAction::triggered, this, guarded([page] { page->NewDocument(); }));
  connect(a.open, &QAction::triggered, this, guarded([page] { page->openWithDialog(); }));
  connect(a.save, &QAction::triggered, this, guarded([page] { page->saveCurrent(false); }));
  connect(a.saveAll, &QAction::triggered, this, guarded([page] { page->saveAll(); }));
  connect(a.close, &QAction::triggered, this, guarded([page] { page->closeCurrent(); }));
  connect(a.closeAll, &QAction::triggered, this, guarded([page] { page->CloseAllDocuments(); }));
  connect(a.tabClose, &QAction::triggered, this, guarded([page] { page->closeCurrent(); }));
  connect(a.tabSave, &QAction::triggered, this, guarded([page] { page->saveCurrent(false); }));
  connect(a.tabSaveAs, &QAction::triggered, this, guarded([page] { page->saveCurrent(true); }));
  // toggled carries the checked state straight to the page, so the preview follows the check mark.
  connect(a.entryPreview, &QAction::toggled, page, &EditorPage::setPreviewShown);
  // Editor commands are run through the runner rather than by separate connections: each
  // EditorCommand reaches runEditorCommand on the page, inside runGuarded.
  a.editorCommands().setRunner([this, page](EditorCommand command) {
    runGuarded(this, [page, command] { page->runEditorCommand(command); });
  });
  TSourceTools *tools = m_sourceTools;
  connect(a.check, &QAction::triggered, this, guarded([tools] { tools->checkCurrent(); }));
  connect(a.build, &QAction::triggered, this, guarded([tools] { tools->build(false); }));
  connect(a.buildSettings, &QAction::triggered, this, guarded([tools] { tools->build(true); }));
  DictionaryWorkspace *dicts = m_dictionaries;
  ExportCommands *exports = m_exports;
  connect(a.dictOpen, &QAction::triggered, this, guarded([dicts] { dicts->openCommand(); }));
  connect(a.exportCurrent, &QAction::triggered, this, guarded([exports] { exports->exportCurrent(); }));
  connect(a.exportCustom, &QAction::triggered, this, guarded([exports] { exports->exportCustom(); }));
  connect(a.exportHeadwords, &QAction::triggered, this, guarded([exports] { exports->exportHeadwords(); }));
  connect(a.exportMdx, &QAction::triggered, this, guarded([exports] { exports->exportMdx(); }));
  connect(a.exportMdd, &QAction::triggered, this, guarded([exports] { exports->exportMdd(); }));
  connect(a.combine, &QAction::triggered, this, guarded([this] { dxBtnDtUniteqClick(); }));
  // Enables the dictionary commands now that they are connected. updateExportActions then disables
  // again the exports that cannot run, so only dictOpen and combine are sure to stay enabled.
  for (QAction *action :
       {a.dictOpen, a.exportCurrent, a.exportCustom, a.exportHeadwords, a.exportMdx, a.exportMdd, a.combine})
    action->setEnabled(true);
  connect(m_exports, &ExportCommands::availabilityChanged, this, &TfrmMain::updateExportActions);
  updateExportActions();
  // Both routes go through close(), so closeEvent still asks about unsaved work.
  connect(a.exit, &QAction::triggered, this, &QWidget::close);
  connect(a.escClose, &QAction::triggered, this, &QWidget::close);

  connect(m_ribbon, &Ribbon::currentChanged, this, &TfrmMain::selectPage);
  connect(m_ribbon, &Ribbon::applicationButtonClicked, this, [this] { showBackstage(true); });
  // Alt+F opens the application button's page from the keyboard, as in other ribbon programs.
  auto *backstageKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this);
  connect(backstageKey, &QShortcut::activated, this, [this] { showBackstage(true); });
  connect(m_backstage, &Backstage::backRequested, this, [this] { showBackstage(false); });
  // The caption comes first in the title, as "caption - lexiscribe".
  connect(m_editorPage, &EditorPage::currentCaptionChanged, this, [this](const QString &caption) {
    setWindowTitle(caption + QStringLiteral(" - lexiscribe"));
  });
}

// Reruns on every availabilityChanged. The action's own tooltip is stored once in the dynamic
// property "lexiscribeTip", so repeated calls never stack reasons. With tip T and reason R the
// tooltip becomes "T\nR" and the action is disabled; when R is empty it goes back to T and is
// enabled.
void TfrmMain::updateExportActions() {
  const std::pair<QAction *, ExportCommands::Command> commands[] = {
      {m_actions->exportCurrent, ExportCommands::Command::Current},
      {m_actions->exportCustom, ExportCommands::Command::Custom},
      {m_actions->exportHeadwords, ExportCommands::Command::Headwords},
      {m_actions->exportMdx, ExportCommands::Command::Mdx},
      {m_actions->exportMdd, ExportCommands::Command::Mdd}};
  for (const auto &[action, command] : commands) {
    // The action's own tip, kept the first time, with the reason added while it cannot run.
    if (!action->property("lexiscribeTip").isValid()) action->setProperty("lexiscribeTip", action->toolTip());
    const QString tip = action->property("lexiscribeTip").toString();
    const QString reason = m_exports->unavailableReason(command);
    action->setEnabled(reason.isEmpty());
    action->setToolTip(reason.isEmpty() ? tip : tip + QStringLiteral("\n") + reason);
  }
}

void TfrmMain::selectPage(int index) {
  m_pages->setCurrentIndex(index);
  // The status bar describes the current document: it shows exactly while the Editor tab is selected.
  statusBar()->setVisible(index == EditorPageIndex);
  if (index == EditorPageIndex) {
    // The page was hidden when its view became current, so the focus comes to the view now.
    if (QsciScintilla *view = m_editorPage->currentView()) {
      view->setFocus();
      // The status bar is refreshed for the view, since it was hidden while another page was
      // current.
      m_editorPage->UpdateStatusBar(view);
    }
  }
}

void TfrmMain::showBackstage(bool show) {
  // Leaving the backstage always returns to the ribbon-and-pages widget at index 0.
  m_central->setCurrentWidget(show ? static_cast<QWidget *>(m_backstage) : m_central->widget(0));
  statusBar()->setVisible(!show && m_pages->currentIndex() == EditorPageIndex);
  if (show) m_backstage->setFocus();
}

void TfrmMain::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // showEvent fires again after each hide or minimize, and m_started makes startUp run only on the
  // first show.
  if (m_started) return;
  m_started = true;
  startUp();
}

void TfrmMain::startUp() {
  setAcceptDrops(true);
  setWindowTitle(QStringLiteral("lexiscribe"));
  prepareLanguages();
  loadSettings();
  loadLexerLibrary();
  loadUserStyles();
  loadAutoReplaceList();
  m_readOnly = m_options.readOnly;
  // Read-only mode is set before any document is opened, so the first documents already open in
  // it. Esc closes the window only in this mode.
  m_editorPage->setReadOnlyMode(m_readOnly);
  if (m_readOnly) {
    m_actions->escClose->setShortcut(QKeySequence(Qt::Key_Escape));
    m_actions->escClose->setEnabled(true);
  }
  loadSpellingDictionaries();
  reportSettingsWarnings();
  if (m_options.document.isEmpty()) {
    NewDocument();
  } else {
    // A document named on the command line is what the user came for: show the Editor page.
    m_ribbon->setCurrentIndex(EditorPageIndex);
    // When the named document cannot be opened, a blank one is made instead, so the window never
    // starts without a document.
    if (!runGuarded(this, [this] { OpenDocument(m_options.document); })) NewDocument();
  }
  restoreSession();
  // Dictionaries are opened last. openDictionaries selects the MDict tab, so when documents and
  // dictionaries are both given, the MDict page ends up in front.
  if (!m_options.dictionaries.isEmpty()) openDictionaries(m_options.dictionaries);
}

bool TfrmMain::MDIView() const { return m_editorPage->MDIView(); }
void TfrmMain::setMDIView(bool value) { m_editorPage->setMDIView(value); }
bool TfrmMain::HyperlinkHlt() const { return m_editorPage->HyperlinkHlt(); }
void TfrmMain::setHyperlinkHlt(bool value) { m_editorPage->setHyperlinkHlt(value); }

TEditorFrame *TfrmMain::NewDocument() { return m_editorPage->NewDocument(); }
TEditorFrame *TfrmMain::OpenDocument(const QString &path) { return m_editorPage->OpenDocument(path); }

void TfrmMain::dxBtnDtUniteqClick() {
  // Made on first use and kept, so its choices last for the run.
  if (!m_unite) m_unite = createCombineWizard(*m_dictionaries, [this] { return m_exports->progressWindow(); }, this);
  m_unite->ShowWizard();
}
bool TfrmMain::OpenDictionaryTab(const QString &path) { return m_dictionaries->OpenDictionaryTab(path); }
void TfrmMain::SetCurrentView(QsciScintilla *view) { m_editorPage->SetCurrentView(view); }
void TfrmMain::UpdateStatusBar(QsciScintilla *view) { m_editorPage->UpdateStatusBar(view); }

void TfrmMain::closeEvent(QCloseEvent *event) {
  bool close = false;
  // If closeQuery throws, close stays false and the window stays open.
  runGuarded(this, [this, &close] { close = m_editorPage->closeQuery(); });
  // The lexer library is asked about only when the documents allowed closing, and the session is
  // saved only when both agree.
  if (close) close = saveLexerLibraryQuery();
  if (close) {
    saveSession();
    event->accept();
  } else {
    event->ignore();
  }
}

void TfrmMain::openRequest(const QStringList &documents, const QStringList &dictionaries) {
  // A request from a later start brings this window forward. Switching to the Editor page happens
  // only when documents were named.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  if (!documents.isEmpty()) {
    showBackstage(false);
    m_ribbon->setCurrentIndex(EditorPageIndex);
  }
  // Each document is guarded on its own, so one failure does not stop the others. Capturing path
  // by reference holds because the lambda runs inside this call.
  for (const QString &path : documents) runGuarded(this, [this, &path] { OpenDocument(path); });
  if (!dictionaries.isEmpty()) openDictionaries(dictionaries);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event) {
  // The drag is accepted only when it carries at least one local file; otherwise it is left
  // unaccepted and the drop is refused.
  if (!localFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event) {
  const QStringList paths = localFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  openDropped(paths);
}

void TfrmMain::openDropped(const QStringList &paths) {
  // The current page decides what a drop means: dropped files become dictionaries on any page but
  // the Editor page, and documents there.
  if (m_pages->currentIndex() != EditorPageIndex) {
    // A dropped dictionary that cannot be opened is skipped without a message.
    for (const QString &path : paths) {
      try {
        m_dictionaries->OpenDictionaryTab(path, false);
      } catch (const std::exception &) {
      }
    }
    return;
  }
  for (const QString &path : paths) {
    try {
      // Unlike the command paths, drops are not run through runGuarded, so a failure shows no
      // message.
      OpenDocument(path);
    } catch (const std::exception &) {
      // A dropped file that cannot be opened is skipped; the others are still opened.
    }
  }
}

void TfrmMain::openDictionaries(const QStringList &paths) {
  // Dictionaries asked for by name (command line, a later start) are what the user came for.
  showBackstage(false);
  m_ribbon->setCurrentIndex(MDictPageIndex);
  // Each dictionary is guarded on its own, so a path that fails does not stop the rest.
  for (const QString &path : paths) runGuarded(this, [this, &path] { m_dictionaries->OpenDictionaryTab(path); });
}

}  // namespace lexiscribe::app
