#include "editor/search.h"

#include "editor/view_text.h"

#include <Qsci/qsciscintilla.h>

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>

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

// ---- literal search straight in the view's text
//
// Scintilla's own search goes through the text character by character (folding case character by
// character), a few seconds for a dictionary-sized text. A literal needle is looked for here in the
// text's buffer itself, in the two parts around Scintilla's gap, without moving or copying the text.

bool isAscii(const QByteArray &bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Character classes as Scintilla's whole-word test sees them in UTF-8 text.
enum class CharClass { Space, Word, Punctuation };
CharClass classOf(unsigned char c) {
  if (c <= 0x20 || c == 0x7f)
    return CharClass::Space;
  if (c >= 0x80 || std::isalnum(c) || c == '_')
    return CharClass::Word;
  return CharClass::Punctuation;
}

// A literal needle: case-sensitive, or ASCII letters without regard to case.
class LiteralFinder {
public:
  LiteralFinder(QByteArray needle, bool matchCase)
      : m_needle(std::move(needle)), m_matchCase(matchCase),
        m_folded(m_needle.toLower()),
        m_searcher(m_folded.cbegin(), m_folded.cend(), FoldHash{}, FoldEqual{}) {}

  long size() const { return static_cast<long>(m_needle.size()); }

  // First match in [begin, end), or end.
  const char *find(const char *begin, const char *end) const {
    if (end - begin < m_needle.size())
      return end;
    if (m_matchCase) {
      const void *at = memmem(begin, static_cast<size_t>(end - begin), m_needle.constData(), static_cast<size_t>(m_needle.size()));
      return at ? static_cast<const char *>(at) : end;
    }
    return m_searcher(begin, end).first;
  }

private:
  // ASCII letters folded through a table: the C library's tolower is a call per byte.
  static unsigned char fold(char c) {
    static constexpr auto kFold = [] {
      std::array<unsigned char, 256> table{};
      for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
      return table;
    }();
    return kFold[static_cast<unsigned char>(c)];
  }
  struct FoldHash {
    std::size_t operator()(char c) const { return fold(c); }
  };
  struct FoldEqual {
    bool operator()(char a, char b) const { return fold(a) == fold(b); }
  };

  QByteArray m_needle;
  bool m_matchCase;
  QByteArray m_folded;
  std::boyer_moore_horspool_searcher<QByteArray::const_iterator, FoldHash, FoldEqual> m_searcher;
};

// Whether the literal search can stand in for Scintilla's: no regular expression, and a needle whose
// letter case Scintilla would fold no other way than ASCII does.
bool literalSearchFits(const QByteArray &needle, int flags) {
  constexpr qsizetype kLongestNeedle = 4096;
  return !(flags & Sci::SCFIND_REGEXP) && !needle.isEmpty() && needle.size() <= kLongestNeedle &&
         ((flags & Sci::SCFIND_MATCHCASE) || isAscii(needle));
}

bool isWholeWordAt(QsciScintilla *v, long start, long end, long length) {
  auto at = [v](long pos) { return static_cast<unsigned char>(v->SendScintilla(Sci::SCI_GETCHARAT, pos)); };
  const bool startOk = start == 0 || classOf(at(start - 1)) != classOf(at(start));
  const bool endOk = end >= length || classOf(at(end)) != classOf(at(end - 1));
  return startOk && endOk;
}

// The first match in [from, to), as Scintilla's search with the same flags finds it; -1 for none.
long literalFindForward(QsciScintilla *v, const LiteralFinder &finder, bool wholeWord, long from, long to) {
  const long length = v->SendScintilla(Sci::SCI_GETLENGTH);
  const long n = finder.size();
  const long gap = v->SendScintilla(Sci::SCI_GETGAPPOSITION);
  auto searchPiece = [&](long start, long stop) -> long {
    // [start, stop) lies on one side of the gap; matches must also end by `to`.
    while (stop - start >= n) {
      const auto *base = reinterpret_cast<const char *>(v->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, stop - start));
      const char *hit = finder.find(base, base + (stop - start));
      if (hit == base + (stop - start))
        return -1;
      const long at = start + (hit - base);
      if (!wholeWord || isWholeWordAt(v, at, at + n, length))
        return at;
      start = at + 1;
    }
    return -1;
  };
  if (from < gap) {
    const long found = searchPiece(from, std::min(to, gap));
    if (found >= 0)
      return found;
    // Matches that straddle the gap are looked for in a small copy around it.
    const long windowFrom = std::max(from, gap - n + 1);
    const long windowTo = std::min(to, gap + n - 1);
    if (windowTo - windowFrom >= n && gap < to) {
      const QByteArray window = textBytes(v, windowFrom, windowTo);
      for (const char *p = window.constData(), *e = p + window.size(); (p = finder.find(p, e)) != e; ++p) {
        const long at = windowFrom + (p - window.constData());
        if (at < gap && at + n > gap && (!wholeWord || isWholeWordAt(v, at, at + n, length)))
          return at;
      }
    }
  }
  return searchPiece(std::max(from, gap), to);
}

// The last match in [to, from) (from > to), searched forwards piece by piece from the end.
long literalFindBackward(QsciScintilla *v, const LiteralFinder &finder, bool wholeWord, long from, long to) {
  constexpr long kStep = 1L << 20;
  const long n = finder.size();
  for (long stop = from; stop > to;) {
    const long start = std::max(to, stop - kStep);
    long last = -1;
    for (long at = literalFindForward(v, finder, wholeWord, start, stop); at >= 0;
         at = literalFindForward(v, finder, wholeWord, at + 1, stop))
      last = at;
    if (last >= 0)
      return last;
    // The next piece overlaps this one so that no match is cut in two.
    stop = start == to ? to : start + n - 1;
    if (start == to)
      break;
  }
  return -1;
}

// Searches [from, to) (backward when from > to); returns the match start or -1, leaving the match
// as the view's target.
long searchRange(QsciScintilla *v, const QByteArray &needle, int flags, long from, long to) {
  if (literalSearchFits(needle, flags)) {
    const LiteralFinder finder(needle, flags & Sci::SCFIND_MATCHCASE);
    const bool wholeWord = flags & Sci::SCFIND_WHOLEWORD;
    const long at = from <= to ? literalFindForward(v, finder, wholeWord, from, to)
                               : literalFindBackward(v, finder, wholeWord, from, to);
    if (at >= 0) {
      v->SendScintilla(Sci::SCI_SETTARGETSTART, at);
      v->SendScintilla(Sci::SCI_SETTARGETEND, at + finder.size());
    }
    return at;
  }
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

int replaceAllInView(QsciScintilla *v, const QString &text, const QString &replacement, const TSearchOptions &o,
                     const std::function<bool(int)> &progress) {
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
  const long scopeStart = from;
  const long scopeLength = std::max(1L, to - from);
  // Progress is reported (and the window given a turn) about every 50 ms.
  constexpr qint64 kTurnMs = 50;
  QElapsedTimer clock;
  clock.start();
  qint64 lastTurn = 0;
  int count = 0;
  bool cancelled = false;
  const bool hadHistory = v->SendScintilla(Sci::SCI_CANUNDO) != 0 || v->SendScintilla(Sci::SCI_CANREDO) != 0;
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
    if (progress && clock.elapsed() - lastTurn >= kTurnMs) {
      lastTurn = clock.elapsed();
      const int percent = static_cast<int>(std::clamp(100.0 * static_cast<double>(from - scopeStart) / static_cast<double>(scopeLength), 0.0, 100.0));
      if (!progress(percent)) {
        cancelled = true;
        break;
      }
    }
  }
  v->SendScintilla(Sci::SCI_ENDUNDOACTION);
  if (cancelled) {
    // The replacements made so far are one undo step: undoing it leaves the text as it was. That
    // step must not stay behind to be redone. Without an earlier history the history is emptied;
    // otherwise a step that changes nothing drops it (the component has no other way), and the save
    // point stays with the text it marked.
    if (count > 0) {
      v->SendScintilla(Sci::SCI_UNDO);
      if (!hadHistory) {
        v->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
      } else {
        const bool saved = !v->isModified();
        v->SendScintilla(Sci::SCI_ADDUNDOACTION, 0UL, 0L);
        if (saved)
          v->SendScintilla(Sci::SCI_SETSAVEPOINT);
      }
    }
    return -1;
  }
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
