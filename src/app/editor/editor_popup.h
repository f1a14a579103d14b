#pragma once

#include <QObject>
#include <array>

class QAction;
class QMenu;

namespace lexiscribe::app {

class TEditorFrame;

// The context menu of a frame's two views ("PopupMenu1"): the spelling commands for a misspelt word
// at the caret, the window's editing commands (the same actions as the ribbon's and the keys') and
// the bookmarks of the active view.
class TEditorPopup : public QObject {
  Q_OBJECT
public:
  explicit TEditorPopup(TEditorFrame *frame);

  // The menu, made on first use and prepared for the frame's active view.
  QMenu *menu();

private:
  void build();
  void prepare();

  TEditorFrame *m_frame;
  QMenu *m_menu = nullptr;
  QAction *m_skipError = nullptr;
  QAction *m_addToDictionary = nullptr;
  QAction *m_spellSeparator = nullptr;
  std::array<QAction *, 10> m_toggleItems{};
  std::array<QAction *, 10> m_gotoItems{};
};

}  // namespace lexiscribe::app
