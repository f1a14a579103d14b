#pragma once

#include <QString>
#include <vector>

#include "editor/editor_actions.h"

class QAction;
class QWidget;

namespace lexiscribe::app {

// Every command of the main window, made once here with a stable objectName, so that the ribbon,
// the menus, the keyboard shortcuts and the tests find the same QAction. All actions belong to the
// window: their shortcuts work wherever the focus is inside it.
class MainActions {
public:
  explicit MainActions(QWidget *window);

  // The action with this objectName, or nullptr.
  QAction *find(const QString &objectName) const;

  using EditorAction = TEditorActions::Entry;
  // The editor-component commands (made by the window's editor tools): each runs its EditorCommand
  // on the current view's frame.
  const std::vector<EditorAction> &editorActions() const { return m_editor->entries(); }
  QAction *editorAction(EditorCommand command) const { return m_editor->action(command); }
  TEditorActions &editorCommands() const { return *m_editor; }

  // Documents (Editor tab, "File" group, and the document tabs' context menu).
  QAction *newDocument, *open, *save, *saveAll, *close, *closeAll;
  QAction *tabClose, *tabSave, *tabSaveAs;
  // The current document's encoding: its menu reads the file again in another encoding or saves it
  // in one (Editor tab, "File" group; the status bar shows the same menu).
  QAction *encoding;
  // Shows the entry at the caret beside the editor (Editor tab, "View" group; checkable).
  QAction *entryPreview;
  // Application button, quick access, read-only Esc.
  QAction *exit, *quickAccessNew, *escClose;
  // MDict tab; disabled until the dictionary page exists.
  QAction *dictOpen, *exportCurrent, *exportCustom, *exportHeadwords, *exportMdx, *exportMdd, *combine;
  // Dictionary making (Editor tab, "Dictionary" group): check the current text (F7), go to the next
  // or previous problem (F8, Shift+F8), build the .mdx (with the settings remembered for the text, or
  // asking for them first), open the build settings.
  QAction *check, *nextProblem, *previousProblem, *build, *buildSettings;

private:
  QAction *make(const char *name, const QString &caption, const char *icon = nullptr);

  QWidget *m_window;
  std::vector<QAction *> m_all;
  TEditorActions *m_editor;
};

}  // namespace lexiscribe::app
