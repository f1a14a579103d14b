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

}  // namespace lexiscribe::app
