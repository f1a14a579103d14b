#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "editor/editor_command.h"

class QAction;
class QWidget;

namespace lexiscribe::app {

class TEditorFrame;

// The editor's commands as actions, made once for a window: the ribbon, the window's keys and every
// frame's context menu show the same QAction (one objectName, caption, key and enabled state per
// command). The actions belong to the window, so their keys work wherever the focus is inside it.
class TEditorActions : public QObject {
  Q_OBJECT
public:
  // Makes the actions on window (none: on this object, without keys; see TEditorTools::actions()).
  TEditorActions(QWidget *window, QObject *parent);

  struct Entry {
    QAction *action;
    EditorCommand command;
  };
  // In ribbon order.
  const std::vector<Entry> &entries() const { return m_entries; }
  QAction *action(EditorCommand command) const;

  // What a triggered action does. Without one set, it runs the command on the editor frame that holds
  // the keyboard focus, else on the frame whose context menu showed last (a frame on a window of its
  // own, as in a dialog or a test).
  void setRunner(std::function<void(EditorCommand)> run) { m_run = std::move(run); }
  void setMenuFrame(TEditorFrame *frame);

private:
  void run(EditorCommand command);

  std::vector<Entry> m_entries;
  std::function<void(EditorCommand)> m_run;
  QPointer<TEditorFrame> m_menuFrame;
};

}  // namespace lexiscribe::app
