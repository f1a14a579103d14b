/*
 * Makes every command of the main window as a QAction parented to the window and added to it,
 * gives each a fixed objectName, and records all of them in m_all so that find can look them up by
 * name. The editor's commands are made elsewhere, by the window's editor tools; their actions are
 * appended to m_all too, so find reaches them as well, and m_editor keeps the tools' action set
 * for the editor accessors. Several commands start disabled and are enabled later by whoever wires
 * them.
 */
#include "shell/main_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "base/icons.h"
#include "editor/editor_tools.h"

namespace lexiscribe::app {

// The window owns the action, and adding it to the window makes its shortcut work anywhere in that
// window. The icon is optional. Actions go into m_all in creation order, and find returns the
// first one whose objectName matches.
QAction *MainActions::make(const char *name, const QString &caption, const char *icon) {
  auto *action = new QAction(caption, m_window);
  action->setObjectName(QString::fromLatin1(name));
  if (icon) action->setIcon(themedIcon(QString::fromLatin1(icon)));
  m_window->addAction(action);
  m_all.push_back(action);
  return action;
}

// The captions given here are the texts each action starts with.
MainActions::MainActions(QWidget *window) : m_window(window) {
  newDocument = make("actNewDocument", QStringLiteral("New Button"), "document-new");
  open = make("actOpen", QStringLiteral("open"), "document-open");
  save = make("actSave", QStringLiteral("save"), "document-save");
  // Ctrl+S saves the current document. Ctrl+Shift+S, on tabSaveAs, is Save As.
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  saveAll = make("actSaveAll", QStringLiteral("save all"), "document-save-as");
  close = make("actClose", QStringLiteral("Close"), "window-close");
  closeAll = make("actCloseAll", QStringLiteral("close all"), "window-close");
  // tabClose and close share the caption "Close" but run under different objectNames.
  tabClose = make("actTabClose", QStringLiteral("Close"));
  tabSave = make("actTabSave", QStringLiteral("&Save"));
  tabSaveAs = make("actSaveAs", QStringLiteral("S&ave as ..."), "document-save-as");
  tabSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  encoding = make("actEncoding", QStringLiteral("Encoding"), "preferences-desktop-locale");
  entryPreview = make("actEntryPreview", QStringLiteral("Preview"), "accessories-dictionary");
  entryPreview->setCheckable(true);
  entryPreview->setToolTip(QStringLiteral("Show the entry at the caret as its page will look"));

  // The editor's commands are made once, by the editor's tools of this window, for the ribbon, the
  // keys and every document's context menu alike.
  m_editor = &TEditorTools::of(window)->actions();
  // The editor's actions are appended after the file commands, so find also resolves their names.
  for (const EditorAction &entry : m_editor->entries()) m_all.push_back(entry.action);

  check = make("actCheck", QStringLiteral("Check"), "format-text-underline");
  // F7 checks the text, F8 goes to the next problem and Shift+F8 to the previous one.
  check->setShortcut(QKeySequence(Qt::Key_F7));
  nextProblem = make("actNextProblem", QStringLiteral("Next problem"), "go-down");
  nextProblem->setShortcut(QKeySequence(Qt::Key_F8));
  previousProblem = make("actPreviousProblem", QStringLiteral("Previous problem"), "go-up");
  previousProblem->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
  build = make("actBuild", QStringLiteral("Build"), "accessories-dictionary");
  buildSettings = make("actBuildSettings", QStringLiteral("Build settings..."), "document-properties");

  exit = make("actExit", QStringLiteral("E&xit"), "application-exit");
  quickAccessNew = make("actSys1", QStringLiteral("New Button"), "document-new");
  quickAccessNew->setEnabled(false);  // the quick-access "New Button" has no command
  escClose = make("actEscClose", QStringLiteral("Close the window"));
  escClose->setEnabled(false);  // bound to Esc in read-only mode only

  dictOpen = make("actDtOpen", QStringLiteral("Open"), "document-open");
  exportCurrent = make("actDtExport", QStringLiteral("Current"), "document-save-as");
  exportCustom = make("actDtExportEx", QStringLiteral("Custom"), "document-properties");
  exportHeadwords = make("actDtExportHeadwords", QStringLiteral("Headwords"), "view-sort-ascending");
  exportMdx = make("actDtExportMdx", QStringLiteral("Mdx"), "accessories-dictionary");
  exportMdd = make("actDtExportMdd", QStringLiteral("Mdd"), "emblem-package");
  combine = make("actDtUnite", QStringLiteral("Files&&Entries"), "insert-object");
  // These dictionary commands stay disabled until the main window connects them and enables them
  // in its connectActions.
  for (QAction *action : {dictOpen, exportCurrent, exportCustom, exportHeadwords, exportMdx, exportMdd, combine})
    action->setEnabled(false);
}

// A linear search over m_all by exact, case-sensitive objectName; it returns nullptr when nothing
// matches.
QAction *MainActions::find(const QString &objectName) const {
  for (QAction *action : m_all)
    if (action->objectName() == objectName) return action;
  return nullptr;
}

}  // namespace lexiscribe::app
