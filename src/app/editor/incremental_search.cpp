#include "editor/incremental_search.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QKeyEvent>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

TIncrementalSearch::TIncrementalSearch(QsciScintilla *view) : QObject(view), m_view(view) {}

void TIncrementalSearch::start(bool backward, bool caseSensitive) {
  if (m_active) {
    search(0, true);
    return;
  }
  m_active = true;
  m_backward = backward;
  m_caseSensitive = caseSensitive;
  m_text.clear();
  m_origin = m_view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  m_view->installEventFilter(this);
  m_view->viewport()->installEventFilter(this);
  emit started();
  emit textChanged(m_text);
}

void TIncrementalSearch::stop() {
  if (!m_active)
    return;
  m_active = false;
  m_view->removeEventFilter(this);
  m_view->viewport()->removeEventFilter(this);
  emit ended();
}

bool TIncrementalSearch::search(long from, bool next) {
  if (m_text.isEmpty())
    return true;
  const QByteArray needle = m_text.toUtf8();
  const long len = m_view->SendScintilla(Sci::SCI_GETLENGTH);
  if (next) {
    // From the current match onwards (or backwards).
    from = m_backward ? m_view->SendScintilla(Sci::SCI_GETSELECTIONSTART)
                      : m_view->SendScintilla(Sci::SCI_GETSELECTIONSTART) + 1;
    from = std::min(from, len);
  }
  m_view->SendScintilla(Sci::SCI_SETSEARCHFLAGS, m_caseSensitive ? static_cast<long>(Sci::SCFIND_MATCHCASE) : 0L);
  m_view->SendScintilla(Sci::SCI_SETTARGETSTART, from);
  m_view->SendScintilla(Sci::SCI_SETTARGETEND, m_backward ? 0L : len);
  if (m_view->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(needle.size()), needle.constData()) < 0)
    return false;
  const long s = m_view->SendScintilla(Sci::SCI_GETTARGETSTART);
  const long e = m_view->SendScintilla(Sci::SCI_GETTARGETEND);
  m_view->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, m_view->SendScintilla(Sci::SCI_LINEFROMPOSITION, s));
  // The caret goes to the match's end looking forward and to its start looking backward.
  if (m_backward)
    m_view->SendScintilla(Sci::SCI_SETSEL, e, s);
  else
    m_view->SendScintilla(Sci::SCI_SETSEL, s, e);
  return true;
}

long TIncrementalSearch::matchAnchor() const {
  // A longer (or shorter) text is looked for from where the current match stands.
  return m_view->SendScintilla(m_backward ? Sci::SCI_GETSELECTIONEND : Sci::SCI_GETSELECTIONSTART);
}

bool TIncrementalSearch::eventFilter(QObject *watched, QEvent *event) {
  if (!m_active)
    return false;
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::FocusOut:
    stop();
    return false;
  case QEvent::ShortcutOverride:
  case QEvent::KeyPress: {
    auto *key = static_cast<QKeyEvent *>(event);
    // Pressing a modifier on its way to a combination (Ctrl of Ctrl+E) changes nothing yet.
    if (key->key() == Qt::Key_Control || key->key() == Qt::Key_Shift || key->key() == Qt::Key_Alt ||
        key->key() == Qt::Key_Meta || key->key() == Qt::Key_AltGr || key->key() == Qt::Key_CapsLock)
      return false;
    const auto mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool own = key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                     key->key() == Qt::Key_Backspace || key->key() == Qt::Key_F3 ||
                     (key->key() == Qt::Key_E && mods == Qt::ControlModifier) ||
                     (mods == Qt::NoModifier && !key->text().isEmpty() && key->text()[0].isPrint());
    if (event->type() == QEvent::ShortcutOverride) {
      // Keep the keys of the search away from the window's shortcuts while it runs.
      if (own)
        event->accept();
      return own;
    }
    if (!own) {
      stop();
      return false;
    }
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      stop();
    } else if (key->key() == Qt::Key_Backspace) {
      if (!m_text.isEmpty()) {
        m_text.chop(1);
        if (m_text.isEmpty())
          m_view->SendScintilla(Sci::SCI_SETEMPTYSELECTION, m_origin);
        else
          search(matchAnchor(), false);
        emit textChanged(m_text);
      }
    } else if (key->key() == Qt::Key_F3 || (key->key() == Qt::Key_E && mods == Qt::ControlModifier)) {
      // Only keys that type nothing go to the next match: "e" and "E" extend the text like any letter.
      if (!search(0, true))
        QApplication::beep();
    } else {
      m_text += key->text();
      if (!search(matchAnchor(), false))
        QApplication::beep();
      emit textChanged(m_text);
    }
    return true;
  }
  default:
    break;
  }
  Q_UNUSED(watched);
  return false;
}

}  // namespace lexiscribe::app
