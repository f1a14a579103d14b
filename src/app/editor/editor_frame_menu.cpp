// The context menu of both views: spelling commands, editing commands and bookmarks.
#include "editor/editor_frame.h"

#include "editor/editor_tools.h"
#include "editor/gutter.h"
#include "editor/spell_dictionary.h"
#include "editor/text_marks.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

// ---- context menu

QMenu *TEditorFrame::contextMenu() {
  if (m_popup) {
    preparePopup();
    return m_popup;
  }
  m_popup = new QMenu(this);
  m_popup->setObjectName(QStringLiteral("PopupMenu1"));
  auto add = [this](const char *name, const QString &caption, const QString &hint, const QString &longHint,
                    const QKeySequence &keys, const char *icon, EditorCommand command) {
    auto *a = new QAction(QIcon::fromTheme(QLatin1String(icon)), caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setStatusTip(longHint);
    a->setShortcut(keys);
    // The window owns these keys; in the menu they are only shown.
    a->setShortcutContext(Qt::WidgetShortcut);
    connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
    return a;
  };
  m_skipError = new QAction(tr("Skip error"), this);
  m_skipError->setObjectName(QStringLiteral("N4"));
  m_addToDictionary = new QAction(tr("Add to dictoinary"), this);
  m_addToDictionary->setObjectName(QStringLiteral("N5"));
  connect(m_skipError, &QAction::triggered, this, [this] {
    TSpellDictionary *d = tools()->dictionary();
    if (d && d->addSkipped(misspeltWordAtCaret()))
      refreshAllMarks();
  });
  connect(m_addToDictionary, &QAction::triggered, this, [this] {
    TSpellDictionary *d = tools()->dictionary();
    if (d && d->addUserWord(misspeltWordAtCaret()))
      refreshAllMarks();
  });
  m_popup->addAction(m_skipError);
  m_popup->addAction(m_addToDictionary);
  m_spellSeparator = m_popup->addSeparator();
  m_spellSeparator->setObjectName(QStringLiteral("N6"));
  using C = EditorCommand;
  m_popup->addAction(add("ecCopy1", tr("&Copy"), tr("Copy"), tr("Copy selection to clipboard"), QKeySequence(tr("Ctrl+C")), "edit-copy", C::Copy));
  m_popup->addAction(add("ecCut1", tr("Cu&t"), tr("Cut"), tr("Cut selection to clipboard"), QKeySequence(tr("Ctrl+X")), "edit-cut", C::Cut));
  m_popup->addAction(add("ecPaste1", tr("&Paste"), tr("Paste"), tr("Paste clipboard to current position"), QKeySequence(tr("Ctrl+V")), "edit-paste", C::Paste));
  m_popup->addAction(add("ecClear1", tr("&Clear"), tr("Clear"), tr("Clear current selection"), QKeySequence(tr("Ctrl+Del")), "edit-delete", C::Clear));
  add("ecSelectAll1", tr("Select &All"), tr("Select All"), tr("Select entire contents of editor, cursor to end"), QKeySequence(tr("Ctrl+A")), "edit-select-all", C::SelectAll);
  m_popup->addSeparator();
  m_popup->addAction(add("ecUndo1", tr("&Undo"), tr("Undo"), tr("Perform undo if available"), QKeySequence(tr("Ctrl+Z")), "edit-undo", C::Undo));
  m_popup->addAction(add("ecRedo1", tr("&Redo"), tr("Redo"), tr("Perform redo if available"), QKeySequence(tr("Shift+Ctrl+Z")), "edit-redo", C::Redo));
  m_popup->addSeparator();
  m_popup->addAction(add("ecIndent1", tr("&Indent"), tr("Indent"), tr("Indent selection"), QKeySequence(tr("Ctrl+Tab")), "format-indent-more", C::Indent));
  m_popup->addAction(add("ecUnindent1", tr("&Unindent"), tr("Unindent"), tr("Unindent selection"), QKeySequence(tr("Shift+Tab")), "format-indent-less", C::Unindent));
  m_popup->addSeparator();
  QMenu *toggle = m_popup->addMenu(tr("Toggle bookmarks"));
  toggle->setObjectName(QStringLiteral("ToggleBookmarks"));
  QMenu *go = m_popup->addMenu(tr("Goto bookmarks"));
  go->setObjectName(QStringLiteral("GotoBookmarks"));
  for (int n = 0; n < 10; ++n) {
    for (int which = 1; which <= 2; ++which) {
      auto *a = new QAction(QIcon(gutter::bookmarkPixmap(n)), tr("Bookmark %1").arg(n), this);
      a->setObjectName(QStringLiteral("Bookmark%1%2").arg(n).arg(which));
      a->setData(n);
      a->setCheckable(true);
      (which == 1 ? toggle : go)->addAction(a);
      (which == 1 ? m_toggleItems : m_gotoItems)[n] = a;
      connect(a, &QAction::triggered, this, [this, n, which] {
        if (which == 1)
          toggleBookmark(activeView(), n);
        else
          gotoBookmark(activeView(), n);
      });
    }
  }
  preparePopup();
  return m_popup;
}

void TEditorFrame::preparePopup() {
  for (int n = 0; n < 10; ++n) {
    const bool set = bookmarkLine(activeView(), n) >= 0;
    m_toggleItems[n]->setChecked(set);
    m_gotoItems[n]->setChecked(set);
  }
  TSpellDictionary *d = tools()->dictionary();
  const QString word = d && d->isLoaded() ? misspeltWordAtCaret() : QString();
  for (QAction *a : {m_skipError, m_addToDictionary, m_spellSeparator})
    a->setVisible(!word.isEmpty());
  // The lists take any word they do not hold yet; a misspelt word is in neither.
  m_skipError->setEnabled(!word.isEmpty());
  m_addToDictionary->setEnabled(!word.isEmpty());
  const auto enable = [this](const char *name, EditorCommand c) {
    if (auto *a = findChild<QAction *>(QLatin1String(name)))
      a->setEnabled(isCommandEnabled(c));
  };
  enable("ecCopy1", EditorCommand::Copy);
  enable("ecCut1", EditorCommand::Cut);
  enable("ecPaste1", EditorCommand::Paste);
  enable("ecClear1", EditorCommand::Clear);
  enable("ecUndo1", EditorCommand::Undo);
  enable("ecRedo1", EditorCommand::Redo);
  enable("ecIndent1", EditorCommand::Indent);
  enable("ecUnindent1", EditorCommand::Unindent);
}

void TEditorFrame::showContextMenu(QsciScintilla *view, const QPoint &globalPos, const QPoint &viewportPos, bool byMouse) {
  if (byMouse) {
    // A right click outside the selection moves the caret there first, so the menu's spelling
    // commands speak of the word that was clicked.
    const long pos = view->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(viewportPos.x()),
                                         static_cast<long>(viewportPos.y()));
    const long s = view->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long e = view->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (pos >= 0 && (pos < s || pos > e || s == e))
      view->SendScintilla(Sci::SCI_SETEMPTYSELECTION, pos);
  }
  if (m_active != view) {
    m_active = view;
    emit viewActivated(view);
  }
  view->setFocus();
  contextMenu()->popup(globalPos);
}

QString TEditorFrame::misspeltWordAtCaret() const {
  QsciScintilla *view = activeView();
  return TTextMarks::misspeltWordAt(view, view->SendScintilla(Sci::SCI_GETCURRENTPOS));
}

}  // namespace lexiscribe::app
