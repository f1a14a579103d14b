#include "editor/search.h"

#include "editor/view_text.h"

#include <Qsci/qsciscintilla.h>

namespace lexiscribe::app {
namespace {

using Sci = QsciScintillaBase;

int searchFlags(const TSearchOptions &o) {
  int f = 0;
  if (o.caseSensitive)
    f |= Sci::SCFIND_MATCHCASE;
  if (o.wholeWords)
    f |= Sci::SCFIND_WHOLEWORD;
  if (o.regularExpression)
    f |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
  return f;
}

// Searches [from, to) (backward when from > to); returns the match start or -1, leaving the match
// as the view's target.
long searchRange(QsciScintilla *v, const QByteArray &needle, int flags, long from, long to) {
  v->SendScintilla(Sci::SCI_SETSEARCHFLAGS, flags);
  v->SendScintilla(Sci::SCI_SETTARGETSTART, from);
  v->SendScintilla(Sci::SCI_SETTARGETEND, to);
  return v->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(needle.size()), needle.constData());
}

void selectTarget(QsciScintilla *v) {
  const long s = v->SendScintilla(Sci::SCI_GETTARGETSTART);
  const long e = v->SendScintilla(Sci::SCI_GETTARGETEND);
  const long line = v->SendScintilla(Sci::SCI_LINEFROMPOSITION, s);
  v->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  v->SendScintilla(Sci::SCI_SETSEL, s, e);
  v->SendScintilla(Sci::SCI_SCROLLCARET);
}

}  // namespace

bool findInView(QsciScintilla *v, const QString &text, const TSearchOptions &o) {
  if (!v || text.isEmpty())
    return false;
  const QByteArray needle = text.toUtf8();
  const int flags = searchFlags(o);
  const long len = v->SendScintilla(Sci::SCI_GETLENGTH);
  const long selStart = v->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long selEnd = v->SendScintilla(Sci::SCI_GETSELECTIONEND);

  if (o.selectedOnly && selEnd > selStart) {
    const long at = o.backward ? searchRange(v, needle, flags, selEnd, selStart)
                               : searchRange(v, needle, flags, selStart, selEnd);
    if (at < 0)
      return false;
    selectTarget(v);
    return true;
  }
  if (o.backward) {
    const long from = o.entireScope ? len : selStart;
    if (searchRange(v, needle, flags, from, 0) >= 0 || (o.wrap && from < len && searchRange(v, needle, flags, len, from) >= 0)) {
      selectTarget(v);
      return true;
    }
    return false;
  }
  const long from = o.entireScope ? 0 : selEnd;
  long at = searchRange(v, needle, flags, from, len);
  // An empty match right at the caret would be found again and again: step over it.
  if (at >= 0 && at == from && v->SendScintilla(Sci::SCI_GETTARGETEND) == at && at < len)
    at = searchRange(v, needle, flags, v->SendScintilla(Sci::SCI_POSITIONAFTER, at), len);
  if (at >= 0 || (o.wrap && from > 0 && searchRange(v, needle, flags, 0, from) >= 0)) {
    selectTarget(v);
    return true;
  }
  return false;
}

bool replaceSelectedMatch(QsciScintilla *v, const QString &text, const QString &replacement,
                          const TSearchOptions &o) {
  if (!v || text.isEmpty() || v->isReadOnly())
    return false;
  const QByteArray needle = text.toUtf8();
  const QByteArray repl = replacement.toUtf8();
  const int flags = searchFlags(o);
  const long selStart = v->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long selEnd = v->SendScintilla(Sci::SCI_GETSELECTIONEND);
  bool replaced = false;
  if (selEnd > selStart && searchRange(v, needle, flags, selStart, selEnd) == selStart &&
      v->SendScintilla(Sci::SCI_GETTARGETEND) == selEnd) {
    const long n = v->SendScintilla(o.regularExpression ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET,
                                    static_cast<unsigned long>(repl.size()), repl.constData());
    v->SendScintilla(Sci::SCI_SETSEL, selStart + n, selStart + n);
    replaced = true;
  }
  TSearchOptions next = o;
  next.entireScope = false;
  next.selectedOnly = false;
  if (!findInView(v, text, next))
    v->SendScintilla(Sci::SCI_SETEMPTYSELECTION, v->SendScintilla(Sci::SCI_GETCURRENTPOS));
  return replaced;
}

int replaceAllInView(QsciScintilla *v, const QString &text, const QString &replacement, const TSearchOptions &o) {
  if (!v || text.isEmpty() || v->isReadOnly())
    return 0;
  const QByteArray needle = text.toUtf8();
  const QByteArray repl = replacement.toUtf8();
  const int flags = searchFlags(o);
  long from = 0;
  long to = v->SendScintilla(Sci::SCI_GETLENGTH);
  const long selStart = v->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long selEnd = v->SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (o.selectedOnly && selEnd > selStart) {
    from = selStart;
    to = selEnd;
  } else if (!o.entireScope) {
    from = o.backward ? 0 : selStart;
    if (o.backward)
      to = selEnd;
  }
  int count = 0;
  v->SendScintilla(Sci::SCI_BEGINUNDOACTION);
  while (from <= to) {
    const long at = searchRange(v, needle, flags, from, to);
    if (at < 0)
      break;
    const long end = v->SendScintilla(Sci::SCI_GETTARGETEND);
    const long n = v->SendScintilla(o.regularExpression ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET,
                                    static_cast<unsigned long>(repl.size()), repl.constData());
    ++count;
    to += n - (end - at);
    from = at + n;
    // An empty match would be found again at the same place: step over one character.
    if (end == at) {
      if (from >= to)
        break;
      from = v->SendScintilla(Sci::SCI_POSITIONAFTER, from);
    }
  }
  v->SendScintilla(Sci::SCI_ENDUNDOACTION);
  return count;
}

QString currentWord(QsciScintilla *v) {
  if (!v)
    return {};
  if (v->hasSelectedText())
    return v->selectedText();
  const long pos = v->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long s = v->SendScintilla(Sci::SCI_WORDSTARTPOSITION, pos, 1L);
  const long e = v->SendScintilla(Sci::SCI_WORDENDPOSITION, pos, 1L);
  return QString::fromUtf8(textBytes(v, s, e));
}

}  // namespace lexiscribe::app
