// The context menu of both views and the spelling commands it offers.
#include "editor/editor_frame.h"

#include "editor/editor_popup.h"
#include "editor/editor_tools.h"
#include "editor/spell_dictionary.h"
#include "editor/text_marks.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

// ---- context menu

QMenu *TEditorFrame::contextMenu() { return m_popup->menu(); }

void TEditorFrame::skipMisspeltWord() {
  TSpellDictionary *d = tools()->dictionary();
  if (d && d->addSkipped(misspeltWordAtCaret()))
    refreshAllMarks();
}

void TEditorFrame::addMisspeltWord() {
  TSpellDictionary *d = tools()->dictionary();
  if (d && d->addUserWord(misspeltWordAtCaret()))
    refreshAllMarks();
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
