#pragma once

#include <QString>
#include <vector>

#include "editor/editor_frame.h"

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

  struct EditorAction {
    QAction *action;
    EditorCommand command;
  };
  // The editor-component commands: each runs its EditorCommand on the current view's frame.
  const std::vector<EditorAction> &editorActions() const { return m_editor; }
  QAction *editorAction(EditorCommand command) const;

  // Documents (Editor tab, "File" group, and the document tabs' context menu).
  QAction *newDocument, *open, *save, *saveAll, *close, *closeAll;
  QAction *tabClose, *tabSave, *tabSaveAs;
  // Application button, quick access, read-only Esc.
  QAction *exit, *quickAccessNew, *escClose;
  // MDict tab; disabled until the dictionary page exists.
  QAction *dictOpen, *exportCurrent, *exportCustom, *exportHeadwords, *exportMdx, *exportMdd, *combine;

private:
  QAction *make(const char *name, const QString &caption, const char *icon = nullptr);

  QWidget *m_window;
  std::vector<QAction *> m_all;
  std::vector<EditorAction> m_editor;
};

}  // namespace lexiscribe::app
