/*
 * Builds the hover hint for the token at a position, a token being the run of one style around it.
 * Its index is the number of style runs that begin before it. That count is kept in m_pos, m_count
 * and m_style, so a later call further on only counts the text in between, as long as textChanging
 * leaves the count valid.
 */
#include "editor/token_hints.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <algorithm>
#include <exception>

#include "editor/source_text_lexer.h"
#include "editor/view_text.h"

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

QString TTokenHints::hint(QsciScintilla *v, long position) {
  QsciLexer *lexer = v->lexer();
  if (!lexer)
    return {};
  try {
    const long len = v->SendScintilla(Sci::SCI_GETLENGTH);
    if (position < 0 || position >= len)
      return {};
    ensureStyledRange(v, position, position + 1);
    const int style = static_cast<int>(v->SendScintilla(Sci::SCI_GETSTYLEAT, position));
    // The token is followed at most 65536 bytes each way from position.
    constexpr long kMaxToken = 1 << 16;
    long start = position;
    while (start > 0 && position - start < kMaxToken && v->SendScintilla(Sci::SCI_GETSTYLEAT, start - 1) == style)
      --start;
    long end = position + 1;
    ensureStyledRange(v, position, std::min(len, position + kMaxToken));
    while (end < len && end - position < kMaxToken && v->SendScintilla(Sci::SCI_GETSTYLEAT, end) == style)
      ++end;

    // Index of the token: the runs of one style that begin before it, counted from the start once
    // and then onwards from the last answer while the text is unchanged.
    long from = 0, count = 0;
    // Starting from style -1 makes the first cell begin a run. For styles A A B B A before a token
    // at 5, runs begin at 0, 2 and 4, giving 3.
    int previous = -1;
    // The kept count is reused only when the token starts at or after the kept position.
    if (m_valid && m_pos <= start) {
      from = m_pos;
      count = m_count;
      previous = m_style;
    }
    constexpr long kChunk = 1 << 16;
    QByteArray cells;
    // Styles are read in 64 KiB chunks, and each chunk is styled first.
    for (long at = from; at < start; at += kChunk) {
      const long stop = std::min(start, at + kChunk);
      ensureStyledRange(v, at, stop);
      cells.resize(2 * (stop - at) + 2);
      v->SendScintilla(Sci::SCI_GETSTYLEDTEXT, at, stop, cells.data());
      for (qsizetype i = 0; i < stop - at; ++i) {
        const int st = static_cast<unsigned char>(cells[2 * i + 1]);
        if (st != previous)
          ++count;
        previous = st;
      }
    }
    m_valid = true;
    m_pos = start;
    m_count = count;
    m_style = previous;

    const QString token = QString::fromUtf8(textBytes(v, start, end));
    QString hint = QStringLiteral("Token:      ") + token + QStringLiteral("\r\n");
    // When the line with its label passes 100 characters, the Token line is left out.
    if (hint.size() > 100)
      hint.clear();  // a long token gets no "Token:" line
    const long line = v->SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    // The column counts characters, not bytes, from the line's start and is shown 1-based like the
    // line.
    const long column = v->SendScintilla(Sci::SCI_COUNTCHARACTERS, v->SendScintilla(Sci::SCI_POSITIONFROMLINE, line), start);
    hint += QStringLiteral("Rule:       ") + lexer->description(style) + QStringLiteral("\r\n");
    hint += QStringLiteral("Token pos:  (X: %1; Y: %2)\r\n").arg(column + 1).arg(line + 1);
    hint += QStringLiteral("Position: ") + QString::number(count);
    return hint;
  } catch (const std::exception &e) {
    // A standard exception thrown while building the hint becomes the hint's text.
    return QString::fromLocal8Bit(e.what());
  }
}

}  // namespace lexiscribe::app
