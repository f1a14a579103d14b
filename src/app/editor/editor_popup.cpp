#include "editor/editor_popup.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <optional>

#include "base/message_texts.h"
#include "editor/editor_actions.h"
#include "editor/editor_frame.h"
#include "editor/editor_tools.h"
#include "editor/gutter.h"
#include "editor/spell_dictionary.h"

namespace lexiscribe::app {

namespace {

// The window's commands the menu shows, in its order; an empty entry is a separator.
constexpr std::optional<EditorCommand> kMenuCommands[] = {
    EditorCommand::Copy, EditorCommand::Cut, EditorCommand::Paste,  EditorCommand::Clear,    std::nullopt,
    EditorCommand::Undo, EditorCommand::Redo, std::nullopt,         EditorCommand::Indent,   EditorCommand::Unindent,
    std::nullopt};

}  // namespace

TEditorPopup::TEditorPopup(TEditorFrame *frame) : QObject(frame), m_frame(frame) {
  // The bookmark commands have keys inside the frame (Ctrl+Shift+digit toggles, Ctrl+digit goes),
  // so they exist from the start; the menu shows them with their keys once it is made.
  for (int n = 0; n < 10; ++n) {
    for (int which = 1; which <= 2; ++which) {
      auto *a = new QAction(m_frame);
      a->setObjectName(QStringLiteral("Bookmark%1%2").arg(n).arg(which));
      a->setData(n);
      a->setCheckable(true);
      const auto digit = static_cast<Qt::Key>(Qt::Key_0 + n);
      a->setShortcut(which == 1 ? QKeySequence(Qt::CTRL | Qt::SHIFT | digit) : QKeySequence(Qt::CTRL | digit));
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      m_frame->addAction(a);
      (which == 1 ? m_toggleItems : m_gotoItems)[n] = a;
      TEditorFrame *f = m_frame;
      connect(a, &QAction::triggered, m_frame, [f, n, which] {
        if (which == 1)
          f->toggleBookmark(f->activeView(), n);
        else
          f->gotoBookmark(f->activeView(), n);
      });
    }
  }
}

QMenu *TEditorPopup::menu() {
  if (!m_menu) build();
  prepare();
  return m_menu;
}

void TEditorPopup::build() {
  m_menu = new QMenu(m_frame);
  m_menu->setObjectName(QStringLiteral("PopupMenu1"));
  m_skipError = new QAction(tr("Skip error"), m_frame);
  m_skipError->setObjectName(QStringLiteral("N4"));
  m_addToDictionary = new QAction(tr("Add to dictoinary"), m_frame);
  m_addToDictionary->setObjectName(QStringLiteral("N5"));
  connect(m_skipError, &QAction::triggered, m_frame, &TEditorFrame::skipMisspeltWord);
  connect(m_addToDictionary, &QAction::triggered, m_frame, &TEditorFrame::addMisspeltWord);
  m_menu->addAction(m_skipError);
  m_menu->addAction(m_addToDictionary);
  m_spellSeparator = m_menu->addSeparator();
  m_spellSeparator->setObjectName(QStringLiteral("N6"));
  TEditorActions &actions = m_frame->tools()->actions();
  for (const std::optional<EditorCommand> &command : kMenuCommands) {
    if (command)
      m_menu->addAction(actions.action(*command));
    else
      m_menu->addSeparator();
  }
  QMenu *toggle = m_menu->addMenu(tr("Toggle bookmarks"));
  toggle->setObjectName(QStringLiteral("ToggleBookmarks"));
  QMenu *go = m_menu->addMenu(tr("Goto bookmarks"));
  go->setObjectName(QStringLiteral("GotoBookmarks"));
  for (int n = 0; n < 10; ++n) {
    for (int which = 1; which <= 2; ++which) {
      QAction *a = (which == 1 ? m_toggleItems : m_gotoItems)[n];
      a->setIcon(QIcon(gutter::bookmarkPixmap(n)));
      a->setText(TMessageTexts::of(m_frame).bookmark(QString::number(n)));
      (which == 1 ? toggle : go)->addAction(a);
    }
  }
}

void TEditorPopup::prepare() {
  for (int n = 0; n < 10; ++n) {
    const bool set = m_frame->bookmarkLine(m_frame->activeView(), n) >= 0;
    m_toggleItems[n]->setChecked(set);
    m_gotoItems[n]->setChecked(set);
  }
  TSpellDictionary *d = m_frame->tools()->dictionary();
  const QString word = d && d->isLoaded() ? m_frame->misspeltWordAtCaret() : QString();
  for (QAction *a : {m_skipError, m_addToDictionary, m_spellSeparator})
    a->setVisible(!word.isEmpty());
  // The lists take any word they do not hold yet; a misspelt word is in neither.
  m_skipError->setEnabled(!word.isEmpty());
  m_addToDictionary->setEnabled(!word.isEmpty());
  // The commands act on the frame whose menu this is: it is the window's current one while the menu
  // is open.
  TEditorActions &actions = m_frame->tools()->actions();
  actions.setMenuFrame(m_frame);
  for (const std::optional<EditorCommand> &command : kMenuCommands)
    if (command) actions.action(*command)->setEnabled(m_frame->isCommandEnabled(*command));
}

}  // namespace lexiscribe::app
