/*
 * Marks misspelt words and links in a view's visible lines with Scintilla indicators, and reads
 * back the word or link under a position. markVisibleLines clears the three indicators over the
 * visible lines. For each shown line it then finds links and spell-checks the words whose style is
 * running text. The resulting byte ranges are cached per line, keyed by the line's styled bytes.
 * Qt's regular expressions give UTF-16 positions, and byteOffsets maps them to the byte offsets
 * that indicators use. linkAt parses the line under the position again instead of keeping link
 * targets.
 */
#include "editor/text_marks.h"

#include "editor/gutter.h"
#include "editor/hyperlinks.h"
#include "editor/source_text_lexer.h"
#include "editor/spell_dictionary.h"
#include "editor/view_text.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QRegularExpression>

namespace lexiscribe::app {
namespace {

using Sci = QsciScintillaBase;

// The line's bytes without its line end; the line's start position is returned through start.
QByteArray lineBytes(QsciScintilla *v, long line, long *start) {
  const long s = v->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
  const long e = v->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
  *start = s;
  return textBytes(v, s, e);
}

// Byte offset in the line of every UTF-16 position of its text (one more for the end).
QList<long> byteOffsets(const QString &text) {
  QList<long> offsets;
  offsets.reserve(text.size() + 1);
  long b = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    offsets.append(b);
    const char16_t c = text[i].unicode();
    // The low half of a surrogate pair gets the offset just past its four bytes: "aé😀" gives
    // offsets 0, 1, 3, 7 and the closing 7.
    if (c < 0x80)
      b += 1;
    else if (c < 0x800)
      b += 2;
    else if (QChar::isHighSurrogate(c))
      b += 4, offsets.append(b), ++i;  // the low half belongs to the same four bytes
    else
      b += 3;
  }
  offsets.append(b);
  return offsets;
}

// Words whose style is running text: everything without a lexer; in a source text only the
// entries' text (not headword lines, markup, entity names, "@@@LINK=" lines or end lines);
// comments elsewhere.
bool isTextStyle(QsciScintilla *v, int style) {
  QsciLexer *lexer = v->lexer();
  if (!lexer)
    return true;
  if (qobject_cast<TSourceTextLexer *>(lexer))
    return style == TSourceTextLexer::Default;
  // Other lexers are judged by whether the style's description contains "comment", in any letter
  // case.
  return lexer->description(style).contains(QStringLiteral("comment"), Qt::CaseInsensitive);
}

long positionOfRun(QsciScintilla *v, int indicator, long position, long *end) {
  // A value of zero means no mark at position; otherwise the run's start is returned and its end
  // is returned through end.
  if (v->SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, position) == 0)
    return -1;
  *end = v->SendScintilla(Sci::SCI_INDICATOREND, indicator, position);
  return v->SendScintilla(Sci::SCI_INDICATORSTART, indicator, position);
}

}  // namespace

void TTextMarks::markVisibleLines(QsciScintilla *v, TSpellDictionary *dictionary, bool links, LineCache &cache) {
  const long firstVisible = v->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
  // One line more than fits on screen is taken, so a partly shown last line is marked too.
  // Document lines come from visible lines, so hidden lines between them are counted through.
  const long onScreen = v->SendScintilla(Sci::SCI_LINESONSCREEN) + 1;
  const long first = v->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstVisible);
  const long last = std::min(v->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstVisible + onScreen),
                             v->SendScintilla(Sci::SCI_GETLINECOUNT) - 1);
  const long from = v->SendScintilla(Sci::SCI_POSITIONFROMLINE, first);
  const long to = v->SendScintilla(Sci::SCI_GETLINEENDPOSITION, last);
  if (to < from)
    return;
  // Styles must be current, since they decide which words are checked and are part of the cache
  // key.
  ensureStyledRange(v, from, to);
  // Old marks in the range are cleared first, even when spelling and links are both off.
  for (int ind : {gutter::kSpellIndicator, gutter::kLinkIndicator, gutter::kLinkTextIndicator}) {
    v->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
    v->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, from, to - from);
  }
  const bool spelling = dictionary && dictionary->isLoaded();
  if (!spelling && !links)
    return;
  // A line is known by its text and styles (which tell entry text from markup).
  constexpr qsizetype kCacheLines = 4096;
  // Past 4096 lines the cache is emptied whole, not trimmed.
  if (cache.size() > kCacheLines)
    cache.clear();

  // A word is a run of letters, possibly joined by apostrophes, that touches no letter, digit or
  // underscore.
  static const QRegularExpression word(QStringLiteral(R"((?<![\p{L}\p{N}_])\p{L}+(?:['’]\p{L}+)*(?![\p{L}\p{N}_]))"));
  QByteArray cells;
  for (long line = first; line <= last; ++line) {
    // Hidden lines get no marks.
    if (!v->SendScintilla(Sci::SCI_GETLINEVISIBLE, line))
      continue;
    const long start = v->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long end = v->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    if (end <= start)
      continue;
    // SCI_GETSTYLEDTEXT writes a byte and its style for each position plus two terminating zeros;
    // trimming afterwards leaves only the byte-style pairs as the key.
    cells.resize(2 * (end - start) + 2);
    v->SendScintilla(Sci::SCI_GETSTYLEDTEXT, start, end, cells.data());
    cells.resize(2 * (end - start));
    auto known = cache.constFind(cells);
    if (known == cache.cend()) {
      LineMarks marks;
      QByteArray bytes(end - start, '\0');
      // The line's bytes are the even cells.
      for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = cells[2 * i];
      const QString text = QString::fromUtf8(bytes);
      const QList<long> at = byteOffsets(text);
      const QList<TLinkMatch> found = findLinks(text);
      for (const TLinkMatch &m : found)
        marks.links.append({at[m.start], at[m.start + m.length] - at[m.start]});
      if (spelling) {
        auto it = word.globalMatch(text);
        while (it.hasNext()) {
          const auto m = it.next();
          const qsizetype s = m.capturedStart();
          // Words that start inside a link are not spell-checked.
          bool inLink = false;
          for (const TLinkMatch &l : found)
            inLink = inLink || (s >= l.start && s < l.start + l.length);
          // The style tested is that of the word's first byte.
          if (inLink || !isTextStyle(v, static_cast<unsigned char>(cells.at(static_cast<qsizetype>(2 * at[s] + 1)))))
            continue;
          if (!dictionary->isCorrect(m.captured()))
            marks.misspelt.append({at[s], at[m.capturedEnd()] - at[s]});
        }
      }
      known = cache.insert(cells, marks);
    }
    if (links) {
      for (const auto &[offset, length] : known->links)
        for (int ind : {gutter::kLinkIndicator, gutter::kLinkTextIndicator}) {
          // Each link fills both link indicators.
          v->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
          v->SendScintilla(Sci::SCI_INDICATORFILLRANGE, start + offset, length);
        }
    }
    if (spelling) {
      v->SendScintilla(Sci::SCI_SETINDICATORCURRENT, gutter::kSpellIndicator);
      for (const auto &[offset, length] : known->misspelt)
        v->SendScintilla(Sci::SCI_INDICATORFILLRANGE, start + offset, length);
    }
  }
}

void TTextMarks::clearLinks(QsciScintilla *v) {
  const long len = v->SendScintilla(Sci::SCI_GETLENGTH);
  for (int ind : {gutter::kLinkIndicator, gutter::kLinkTextIndicator}) {
    v->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
    v->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, len);
  }
}

QString TTextMarks::misspeltWordAt(QsciScintilla *v, long position) {
  long end = 0;
  long start = positionOfRun(v, gutter::kSpellIndicator, position, &end);
  // A caret just behind the word still means the word.
  if (start < 0 && position > 0)
    start = positionOfRun(v, gutter::kSpellIndicator, position - 1, &end);
  if (start < 0 || end <= start)
    return {};
  return QString::fromUtf8(textBytes(v, start, end));
}

QString TTextMarks::linkAt(QsciScintilla *v, long position) {
  if (v->SendScintilla(Sci::SCI_INDICATORVALUEAT, gutter::kLinkIndicator, position) == 0)
    return {};
  const long line = v->SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
  long start = 0;
  const QString text = QString::fromUtf8(lineBytes(v, line, &start));
  const QList<long> at = byteOffsets(text);
  for (const TLinkMatch &m : findLinks(text))
    if (position >= start + at[m.start] && position < start + at[m.start + m.length])
      return m.target;
  return {};
}

}  // namespace lexiscribe::app
