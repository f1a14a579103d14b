#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>

namespace lexiscribe::app {

// The bytes of [start, end) of a view's text (empty when end <= start).
inline QByteArray textBytes(QsciScintilla *view, long start, long end) {
  QByteArray bytes(std::max(0L, end - start), '\0');
  if (end > start)
    view->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
  return bytes;
}

// Makes sure the view's text is styled up to position `to`. Only what is not styled yet is styled:
// asking Scintilla to colourise a range would, with a lexer of our own, mark everything after the
// range's start as unstyled again, and a large text would be styled anew on every keystroke.
inline void ensureStyled(QsciScintilla *view, long to) {
  const long styled = view->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
  if (styled < to)
    view->SendScintilla(QsciScintillaBase::SCI_COLOURISE, styled, to);
}

}  // namespace lexiscribe::app
