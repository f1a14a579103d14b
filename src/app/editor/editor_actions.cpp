/*
 * Builds one QAction for each row of a fixed table of editor commands and routes each trigger to
 * an editor frame. The constructor takes the caption, tooltip, status tip, shortcut, themed icon
 * and checkability from the row, adds the action to the window and records its command. `run`
 * hands a command to the `m_run` callback when one is set. Otherwise it goes to the nearest
 * `TEditorFrame` above the focused widget, and failing that to the frame given by `setMenuFrame`.
 */
#include "editor/editor_actions.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>

#include "base/icons.h"
#include "editor/editor_frame.h"

namespace lexiscribe::app {

namespace {

// One row of the table. `name` becomes the action's object name.
struct EditorActionSpec {
  const char *name;
  const char *caption;
  const char *hint;  // "short|long", as the status tip and tooltip show it
  // An empty sequence leaves the action without a shortcut.
  QKeySequence keys;
  // nullptr leaves the action without an icon, as in the template-list row.
  const char *icon;
  EditorCommand command;
  bool checkable;
};

// The editor-component commands in ribbon order, then the template list that has no button.
const EditorActionSpec kEditorActions[] = {
    {"ecPrintAction1", "&Print", "Print|Print the current document", {}, "document-print", EditorCommand::Print, false},
    {"ecPreviewAction1", "Preview...", "Preview|Show the print preview", {}, "document-print-preview", EditorCommand::Preview, false},
    {"ecCustomizeLexerPropertiesAction1", "&Lexer Properties", "Lexer Properties|Properties of the current lexer", {}, "document-properties", EditorCommand::LexerProperties, false},
    {"ecUndo1", "&Undo", "Undo|Perform undo if available", QKeySequence(Qt::CTRL | Qt::Key_Z), "edit-undo", EditorCommand::Undo, false},
    {"ecCommandRedo", "&Redo", "Redo|Perform redo if available", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "edit-redo", EditorCommand::Redo, false},
    {"ecCut1", "Cu&t", "Cut|Cut selection to clipboard", QKeySequence(Qt::CTRL | Qt::Key_X), "edit-cut", EditorCommand::Cut, false},
    {"ecCopy1", "&Copy", "Copy|Copy selection to clipboard", QKeySequence(Qt::CTRL | Qt::Key_C), "edit-copy", EditorCommand::Copy, false},
    {"ecPaste1", "&Paste", "Paste|Paste clipboard to current position", QKeySequence(Qt::CTRL | Qt::Key_V), "edit-paste", EditorCommand::Paste, false},
    {"ecClear1", "&Clear", "Clear|Clear current selection", QKeySequence(Qt::CTRL | Qt::Key_Delete), "edit-delete", EditorCommand::Clear, false},
    {"ecUserRangeDelete1", "Delete range", "Delete range|Delete the user range at the caret", {}, "list-remove", EditorCommand::DeleteRange, false},
    {"ecSelectAll1", "Select &All", "Select All|Select entire contents of editor, cursor to end", QKeySequence(Qt::CTRL | Qt::Key_A), "edit-select-all", EditorCommand::SelectAll, false},
    {"ecCopyAsRTF1", "Copy As RTF", "Copy As RTF|Copy the selection as formatted text", {}, "insert-text", EditorCommand::CopyAsRtf, false},
    {"ecSearch1", "&Find...", "Find|Find text", QKeySequence(Qt::CTRL | Qt::Key_F), "edit-find", EditorCommand::Find, false},
    {"ecSearchAgain1", "Search Again", "Search Again|Repeat the last search", QKeySequence(Qt::Key_F3), "go-next", EditorCommand::SearchAgain, false},
    {"ecReplace1", "&Replace ...", "Replace|Replace text", QKeySequence(Qt::CTRL | Qt::Key_R), "edit-find-replace", EditorCommand::Replace, false},
    {"ecIncrementalSearch1", "Incremental Search", "Incremental Search|Search while typing", QKeySequence(Qt::CTRL | Qt::Key_E), "system-search", EditorCommand::IncrementalSearch, false},
    {"ecFindCurrentWordNextAction1", "Find Current Word Next", "Find Current Word Next|Find the word at the caret further down", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), "go-down", EditorCommand::FindWordNext, false},
    {"ecFindCurrentWordPriorAction1", "Find Current Word Prior", "Find Current Word Prior|Find the word at the caret further up", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), "go-up", EditorCommand::FindWordPrior, false},
    {"ecGotoLine", "Go to line...", "Go to line|Go to a line by its number", QKeySequence(Qt::CTRL | Qt::Key_G), "go-next", EditorCommand::GotoLine, false},
    {"ecGotoHeadword", "Go to headword...", "Go to headword|Go to the entry of a headword", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), "accessories-dictionary", EditorCommand::GotoHeadword, false},
    {"ecToggleNonPrinted1", "Show non printed", "Show non printed|Show spaces, tabs and line ends", {}, "format-justify-left", EditorCommand::ToggleNonPrinted, true},
    {"ecToggleWordWrap1", "Word wrap", "Word wrap|Wrap long lines", {}, "format-justify-fill", EditorCommand::ToggleWordWrap, true},
    {"ecUserRangeCollapsable1", "Make collapsible", "Make collapsible|Make the selected lines a collapsible range", {}, "view-restore", EditorCommand::MakeCollapsible, false},
    {"ecUserRangeBottomLine1", "Range bottom line", "Range bottom line|Mark the bottom line of a user range", {}, "go-bottom", EditorCommand::RangeBottomLine, false},
    {"ecUserRangeTopLine1", "Range top line", "Range top line|Mark the top line of a user range", {}, "go-top", EditorCommand::RangeTopLine, false},
    {"ecUserRangeLineHighlight1", "Highlight lines", "Highlight lines|Highlight the selected lines", {}, "format-text-underline", EditorCommand::HighlightLines, false},
    {"ecSyncEditMode1", "Sync Edit", "Sync Edit|Edit equal words of the selection together", {}, "view-refresh", EditorCommand::SyncEdit, false},
    {"ecCommandAction1", "&Unindent", "Unindent|Unindent selection", QKeySequence(Qt::SHIFT | Qt::Key_Tab), "format-indent-less", EditorCommand::Unindent, false},
    {"ecCommandAction2", "&Indent", "Indent|Indent selection", QKeySequence(Qt::CTRL | Qt::Key_Tab), "format-indent-more", EditorCommand::Indent, false},
    {"ecCodeTemplateAction1", "Code Templates", "Code Templates|Show the list of code templates", QKeySequence(Qt::CTRL | Qt::Key_J), nullptr, EditorCommand::CodeTemplates, false},
};

}  // namespace

TEditorActions::TEditorActions(QWidget *window, QObject *parent) : QObject(parent) {
  setObjectName(QStringLiteral("editorActions"));
  for (const EditorActionSpec &spec : kEditorActions) {
    // With a window, each action is owned by the window; without one, by this object.
    auto *action = new QAction(QString::fromLatin1(spec.caption), window ? static_cast<QObject *>(window) : this);
    action->setObjectName(QString::fromLatin1(spec.name));
    if (spec.icon) action->setIcon(themedIcon(QString::fromLatin1(spec.icon)));
    // "Print|Print the current document" gives the tooltip "Print" and the status tip "Print the
    // current document". A hint without '|' leaves the status tip empty, because `value` returns
    // an empty string past the end.
    const QStringList hint = QString::fromLatin1(spec.hint).split(QLatin1Char('|'));
    action->setToolTip(hint.value(0));
    action->setStatusTip(hint.value(1));
    action->setShortcut(spec.keys);
    // Shift+Tab arrives as Backtab with Shift. The keyboard maps of X and Wayland also offer it as
    // Shift+Tab, which the menus show; platforms without such a map match only Shift+Backtab.
    if (spec.keys == QKeySequence(Qt::SHIFT | Qt::Key_Tab))
      action->setShortcuts({spec.keys, QKeySequence(Qt::SHIFT | Qt::Key_Backtab)});
    action->setCheckable(spec.checkable);
    // Adding the action to the window lets its shortcut fire while the window is active, even
    // though the action is shown in no menu.
    if (window) window->addAction(action);
    // The command is copied into the lambda, so each action runs its own row's command rather than
    // the loop's last one.
    const EditorCommand command = spec.command;
    connect(action, &QAction::triggered, this, [this, command] { run(command); });
    m_entries.push_back({action, command});
  }
}

// The search is linear and returns the first matching entry, or nullptr for a command missing from
// the table.
QAction *TEditorActions::action(EditorCommand command) const {
  for (const Entry &entry : m_entries)
    if (entry.command == command) return entry.action;
  return nullptr;
}

void TEditorActions::run(EditorCommand command) {
  // When a callback is set, it takes every command and no frame is looked up.
  if (m_run) {
    m_run(command);
    return;
  }
  // The search walks up from the focused widget through its parents, so the frame around the
  // focused editor runs the command.
  for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (auto *frame = qobject_cast<TEditorFrame *>(w)) {
      frame->runCommand(command);
      return;
    }
  }
  // When the focus lies outside every frame, for example in a menu or the ribbon, the frame set
  // last by `setMenuFrame` runs the command. If none was set, nothing runs.
  if (m_menuFrame) m_menuFrame->runCommand(command);
}

void TEditorActions::setMenuFrame(TEditorFrame *frame) { m_menuFrame = frame; }

}  // namespace lexiscribe::app
