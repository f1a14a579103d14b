/*
 * Styles dictionary source text for a Scintilla view and sets each line's fold level so that an
 * entry folds under its headword. styleText is Scintilla's entry point. For a large request it
 * styles only a window before the end, starting at an entry found by entryStartBefore, and flags
 * the bytes in between with the skipped indicator through markSkipped. styleSkipped later restyles
 * those flagged runs when ensureStyledRange asks for them. styleLines does the styling itself and
 * carries two states from line to line: whether the next line is a headword, and the markup state
 * that styleMarkup returns, stored as Scintilla's line state.
 */
#include "editor/source_text_lexer.h"

#include "editor/gutter.h"
#include "editor/view_text.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

namespace lexiscribe::app {
namespace {

// Markup state carried from the end of one line to the next (kept as Scintilla's line state,
// so styling can start at any line).
enum class Html : int { Text, TagName, TagInside, AttrName, AfterEq, ValueDq, ValueSq, ValueBare, Comment };

// Control characters and the space count as blank. Bytes of UTF-8 multibyte sequences are 0x80 or
// above and are never blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Styles one body line of markup into styles[], starting in state s; returns the state at its end.
Html styleMarkup(QByteArrayView line, Html s, char *styles) {
  using S = TSourceTextLexer::Style;
  const qsizetype n = line.size();
  qsizetype i = 0;
  while (i < n) {
    const char c = line[i];
    switch (s) {
    case Html::Text:
      // The four bytes of "<!--" are styled together. The comment may end on a later line, and its
      // state is carried there.
      if (c == '<' && line.sliced(i).startsWith("<!--")) {
        std::fill(styles + i, styles + i + 4, char(S::Comment));
        i += 4;
        s = Html::Comment;
        continue;
      }
      // A '<' opens a tag only when a letter, '/', '!' or '?' follows it, so "a < b" stays text.
      if (c == '<' && i + 1 < n && (std::isalpha(static_cast<unsigned char>(line[i + 1])) ||
                                    line[i + 1] == '/' || line[i + 1] == '!' || line[i + 1] == '?')) {
        styles[i++] = S::Tag;
        s = Html::TagName;
        continue;
      }
      // An entity is '&', then 1 to 11 letters, digits or '#', then ';'. "&amp;" is styled as a
      // whole. With "& b" or an unterminated "&amp", only the '&' falls through to Default and
      // scanning goes on from the next byte.
      if (c == '&') {
        qsizetype j = i + 1;
        while (j < n && j - i < 12 && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '#'))
          ++j;
        if (j < n && line[j] == ';' && j > i + 1) {
          std::fill(styles + i, styles + j + 1, char(S::Entity));
          i = j + 1;
          continue;
        }
      }
      styles[i++] = S::Default;
      continue;
    case Html::Comment:
      if (c == '-' && line.sliced(i).startsWith("-->")) {
        std::fill(styles + i, styles + i + 3, char(S::Comment));
        i += 3;
        s = Html::Text;
        continue;
      }
      styles[i++] = S::Comment;
      continue;
    // Everything up to a blank or '>' belongs to the tag name, including a '/' or '!' right after
    // the '<'.
    case Html::TagName:
      if (c == '>') {
        styles[i++] = S::Tag;
        s = Html::Text;
      } else if (isBlank(c)) {
        styles[i++] = S::Tag;
        s = Html::TagInside;
      } else {
        styles[i++] = S::Tag;
      }
      continue;
    // The two states are handled alike: any byte other than '>', '=', a blank, '/' or '?' is part
    // of an attribute name.
    case Html::TagInside:
    case Html::AttrName:
      if (c == '>') {
        styles[i++] = S::Tag;
        s = Html::Text;
      } else if (c == '=') {
        styles[i++] = S::Tag;
        s = Html::AfterEq;
      } else if (isBlank(c) || c == '/' || c == '?') {
        styles[i++] = S::Tag;
        s = Html::TagInside;
      } else {
        styles[i++] = S::Attribute;
        s = Html::AttrName;
      }
      continue;
    // Blanks between '=' and the value keep this state, so in "a = 'x'" the quote is still found.
    case Html::AfterEq:
      if (c == '"') {
        styles[i++] = S::Value;
        s = Html::ValueDq;
      } else if (c == '\'') {
        styles[i++] = S::Value;
        s = Html::ValueSq;
      } else if (c == '>') {
        styles[i++] = S::Tag;
        s = Html::Text;
      } else if (isBlank(c)) {
        styles[i++] = S::Tag;
      } else {
        styles[i++] = S::Value;
        s = Html::ValueBare;
      }
      continue;
    // The closing quote is styled as value as well. A quote of the other kind inside the value is
    // plain value text. A value with no closing quote carries on to the next line.
    case Html::ValueDq:
    case Html::ValueSq:
      styles[i++] = S::Value;
      if (c == (s == Html::ValueDq ? '"' : '\''))
        s = Html::TagInside;
      continue;
    // An unquoted value ends at a blank or at '>'.
    case Html::ValueBare:
      if (c == '>') {
        styles[i++] = S::Tag;
        s = Html::Text;
      } else if (isBlank(c)) {
        styles[i++] = S::Tag;
        s = Html::TagInside;
      } else {
        styles[i++] = S::Value;
      }
      continue;
    }
  }
  // A tag name or a bare value ends with the line; quoted values and comments go on.
  if (s == Html::TagName || s == Html::AttrName || s == Html::ValueBare)
    s = Html::TagInside;
  return s;
}

}  // namespace

TSourceTextLexer::TSourceTextLexer(QObject *parent) : QsciLexerCustom(parent) {}

const char *TSourceTextLexer::language() const { return "Dictionary source text"; }

// Gives the names for the styles; any other number gets an empty string, which marks it as not a
// style of this lexer.
QString TSourceTextLexer::description(int style) const {
  switch (style) {
  case Default: return tr("Text");
  case Headword: return tr("Headword");
  case EndLine: return tr("End line");
  case Tag: return tr("Tag");
  case Attribute: return tr("Attribute");
  case Value: return tr("Attribute value");
  case Entity: return tr("Entity");
  case Comment: return tr("Comment");
  case Link: return tr("Link to entry");
  default: return {};
  }
}

// Default and every unknown style are drawn in black.
QColor TSourceTextLexer::defaultColor(int style) const {
  switch (style) {
  case Headword: return QColor(0x00, 0x00, 0x80);
  case EndLine: return QColor(0x80, 0x80, 0x80);
  case Tag: return QColor(0x00, 0x00, 0xc0);
  case Attribute: return QColor(0xa0, 0x20, 0x20);
  case Value: return QColor(0x00, 0x80, 0x00);
  case Entity: return QColor(0x80, 0x00, 0x80);
  case Comment: return QColor(0x70, 0x70, 0x70);
  case Link: return QColor(0xb0, 0x50, 0x00);
  default: return QColor(Qt::black);
  }
}

// Only headword lines get their own background colour.
QColor TSourceTextLexer::defaultPaper(int style) const {
  if (style == Headword)
    return QColor(0xe8, 0xf0, 0xff);
  return QsciLexer::defaultPaper(style);
}

QFont TSourceTextLexer::defaultFont(int style) const {
  QFont f = QsciLexer::defaultFont(style);
  if (style == Headword || style == EndLine)
    f.setBold(true);
  if (style == Comment)
    f.setItalic(true);
  return f;
}

long TSourceTextLexer::headwordLineOf(QsciScintilla *view, long line) {
  // A line longer than 64 bytes is never taken as an end line here, even if it is "</>" padded
  // with blanks, and its text is not fetched.
  auto isEnd = [view](long l) {
    const long s = view->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, l);
    const long e = view->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, l);
    return e - s >= 3 && e - s <= 64 && isEndLine(textBytes(view, s, e));
  };
  if (line < 0 || line >= view->SendScintilla(QsciScintilla::SCI_GETLINECOUNT) || isEnd(line))
    return -1;
  for (long l = line; l >= 0 && line - l <= kLookBackLines; --l)
    if (l == 0 || isEnd(l - 1))
      return l;
  return -1;
}

// Views whose lexer is not a TSourceTextLexer get only the ensureStyled step.
void ensureStyledRange(QsciScintilla *view, long from, long to) {
  ensureStyled(view, to);
  if (auto *lexer = qobject_cast<TSourceTextLexer *>(view->lexer()))
    lexer->styleSkipped(from, to);
}

// Trims blank bytes at both ends and then compares, so "  </>\t" is an end line. An empty or
// all-blank line is not.
bool TSourceTextLexer::isEndLine(QByteArrayView line) {
  qsizetype b = 0, e = line.size();
  while (b < e && isBlank(line[b]))
    ++b;
  while (e > b && isBlank(line[e - 1]))
    --e;
  return line.sliced(b, e - b) == "</>";
}

void TSourceTextLexer::styleText(int start, int end) {
  QsciScintilla *ed = editor();
  if (!ed || end <= start)
    return;
  // Scintilla asks for everything from the end of what is styled: after a jump (Ctrl+End, a find
  // far down) that is the whole text in between. Only the last stretch before `end` is styled,
  // from the start of an entry; the rest is marked skipped and styled once it is shown. Without an
  // end line close enough to start from, everything is styled.
  if (end - start > kStraightLimit) {
    // Example: with start 0 and end 1,000,000, the search begins at the line of byte 868,928 (end
    // − 131,072) and looks up for an end line. The text before the entry found is marked skipped.
    // When the search reaches start's line without finding one, the position it returns is not
    // after start, and everything is styled.
    const std::optional<EntryStart> from = entryStartBefore(end - kWindow, start);
    if (from && from->position > start) {
      markSkipped(start, from->position, true);
      styleLines(from->position, end, from->headword);
      return;
    }
  }
  styleLines(start, end, std::nullopt);
}

// When position lies on floor's line or above it, that line's start is returned with no headword
// flag. Otherwise lines are scanned upward, beginning with the line above position's line. An end
// line yields the start of the line below it, flagged as a headword. Reaching floor's line yields
// its start with no flag. Passing kLookBackLines lines first yields none.
std::optional<TSourceTextLexer::EntryStart> TSourceTextLexer::entryStartBefore(long position, long floor) const {
  QsciScintilla *ed = editor();
  const long line = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position);
  const long floorLine = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, floor);
  if (line <= floorLine)
    return EntryStart{ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line), std::nullopt};
  for (long l = line - 1; l >= std::max(floorLine, line - kLookBackLines); --l) {
    const long s = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, l);
    const long e = ed->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, l);
    // An end line is "</>" with blanks around it: short.
    if (e - s >= 3 && e - s <= 64 && isEndLine(textBytes(ed, s, e)))
      return EntryStart{ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, l + 1), true};
    if (l == floorLine)
      return EntryStart{s, std::nullopt};
  }
  return std::nullopt;
}

// The current indicator is shared view state, so it is put back afterwards and a caller keeps
// filling its own indicator. An empty or reversed range does nothing.
void TSourceTextLexer::markSkipped(long from, long to, bool skipped) {
  QsciScintilla *ed = editor();
  if (to <= from)
    return;
  const long current = ed->SendScintilla(QsciScintilla::SCI_GETINDICATORCURRENT);
  ed->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, gutter::kSkippedIndicator);
  ed->SendScintilla(skipped ? QsciScintilla::SCI_INDICATORFILLRANGE : QsciScintilla::SCI_INDICATORCLEARRANGE, from, to - from);
  ed->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, current);
}

// Walks the runs of the skipped indicator that overlap [from, to). Each run is restyled from an
// entry start at or before it, and then its flag is cleared.
void TSourceTextLexer::styleSkipped(long from, long to) {
  QsciScintilla *ed = editor();
  if (!ed || to <= from)
    return;
  const long length = ed->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  to = std::min(to, length);
  long pos = from;
  while (pos < to) {
    long runStart = ed->SendScintilla(QsciScintilla::SCI_INDICATORSTART, gutter::kSkippedIndicator, pos);
    // pos is not flagged, so the next flagged run starts where this unflagged stretch ends.
    // Nothing is left to do when there is no such run or it starts at or past to.
    if (!ed->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, gutter::kSkippedIndicator, pos)) {
      runStart = ed->SendScintilla(QsciScintilla::SCI_INDICATOREND, gutter::kSkippedIndicator, pos);
      if (runStart <= pos || runStart >= to || !ed->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, gutter::kSkippedIndicator, runStart))
        return;
    }
    const long runEnd = ed->SendScintilla(QsciScintilla::SCI_INDICATOREND, gutter::kSkippedIndicator, runStart);
    const long wanted = std::min(runEnd, to);
    // From the start of the entry, or from the start of the skipped part when no end line is close
    // enough (the line above the skipped part is styled, so its state holds).
    const std::optional<EntryStart> entry = entryStartBefore(std::max(runStart, pos), runStart);
    const EntryStart start =
        entry ? *entry
              : EntryStart{ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, runStart)),
                           std::nullopt};
    // Styling ends at the start of the line after the one holding wanted − 1, so only whole lines
    // are styled. On the last line it runs to the end of the text.
    const long lastLine = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, std::max(start.position, wanted - 1));
    const long stop = lastLine + 1 < ed->SendScintilla(QsciScintilla::SCI_GETLINECOUNT)
                          ? ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, lastLine + 1)
                          : length;
    // Styling here leaves Scintilla's mark of how far the text is styled where it was.
    const long styledTo = ed->SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
    styleLines(start.position, stop, start.headword);
    // Puts the styled mark back at styledTo after styleLines has moved it.
    ed->SendScintilla(QsciScintilla::SCI_STARTSTYLING, styledTo);
    // Clears the flag over the whole stretch that was styled, which may begin before runStart at
    // the entry start.
    markSkipped(start.position, stop, false);
    // pos always grows, so the loop ends even if stop does not pass it.
    pos = std::max(stop, pos + 1);
  }
}

// Styles whole lines, from start's line to the line holding end − 1. With headwordFirst given, the
// markup state starts as Text and the line above is not read. Without it, the line above decides:
// the next line is a headword when that line is an end line, and its stored state is taken up. The
// first line of the text starts as a headword.
void TSourceTextLexer::styleLines(long start, long end, std::optional<bool> headwordFirst) {
  QsciScintilla *ed = editor();
  const long firstLine = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start);
  const long lastLine = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, std::max(start, end - 1));
  const long from = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine);

  bool headword = true;
  Html state = Html::Text;
  if (headwordFirst) {
    headword = *headwordFirst;
  } else if (firstLine > 0) {
    const long prevStart = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine - 1);
    const long prevEnd = ed->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, firstLine - 1);
    headword = isEndLine(textBytes(ed, prevStart, prevEnd));
    state = static_cast<Html>(ed->SendScintilla(QsciScintilla::SCI_GETLINESTATE, firstLine - 1));
  }

  // The lines are styled in chunks of about a megabyte: one copy of a chunk's text (with its line
  // breaks) and one style byte each, so styling a whole large text at once needs little memory.
  const long lineCount = ed->SendScintilla(QsciScintilla::SCI_GETLINECOUNT);
  const long length = ed->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  auto lineStart = [&](long line) {
    return line < lineCount ? ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line) : length;
  };
  constexpr long kChunk = 1L << 20;
  startStyling(from);
  for (long chunkFirst = firstLine; chunkFirst <= lastLine;) {
    const long chunkFrom = lineStart(chunkFirst);
    // A chunk runs from chunkFirst to the line holding the byte kChunk past its start, capped at
    // lastLine and never shorter than one line. A line longer than a megabyte therefore forms a
    // chunk by itself.
    const long chunkLast =
        std::max(chunkFirst, std::min(lastLine, ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, chunkFrom + kChunk)));
    // The text runs to the start of the line after chunkLast, so it includes chunkLast's line
    // break.
    const QByteArray text = textBytes(ed, chunkFrom, lineStart(chunkLast + 1));
    QByteArray styles(text.size(), char(Default));

    qsizetype pos = 0;
    for (long line = chunkFirst; line <= chunkLast && pos <= text.size(); ++line) {
      qsizetype eol = pos;
      while (eol < text.size() && text[eol] != '\n' && text[eol] != '\r')
        ++eol;
      const QByteArrayView body(text.constData() + pos, eol - pos);
      char *st = styles.data() + pos;
      const int base = QsciScintilla::SC_FOLDLEVELBASE;
      // A headword line is styled whole, resets the markup state and folds as a header. A headword
      // line that is itself "</>" makes the next line a headword too.
      if (headword) {
        std::fill(st, st + body.size(), char(Headword));
        state = Html::Text;
        headword = isEndLine(body);
        ed->SendScintilla(QsciScintilla::SCI_SETFOLDLEVEL, line, base | QsciScintilla::SC_FOLDLEVELHEADERFLAG);
      } else if (isEndLine(body)) {
        std::fill(st, st + body.size(), char(EndLine));
        state = Html::Text;
        headword = true;
        ed->SendScintilla(QsciScintilla::SCI_SETFOLDLEVEL, line, base + 1);
      } else {
        // A redirect line is recognised only outside a tag or comment, and it leaves the state at
        // Text.
        if (state == Html::Text && body.startsWith("@@@LINK="))
          std::fill(st, st + body.size(), char(Link));
        else
          state = styleMarkup(body, state, st);
        ed->SendScintilla(QsciScintilla::SCI_SETFOLDLEVEL, line, base + 1);
      }
      // The state stored here is what a later styling run that starts on the next line reads back.
      ed->SendScintilla(QsciScintilla::SCI_SETLINESTATE, line, static_cast<long>(state));
      // The line break takes the style of the text around it.
      qsizetype next = eol;
      // Takes "\r\n", a lone "\r" or a lone "\n" as one line break.
      if (next < text.size() && text[next] == '\r')
        ++next;
      if (next < text.size() && text[next] == '\n')
        ++next;
      std::fill(styles.data() + eol, styles.data() + next, char(Default));
      pos = next;
      // Only the last line of the text has no break, and stopping there keeps pos from running
      // past the text.
      if (eol == text.size())
        break;
    }

    // The chunk's styles go to Scintilla in one call, carrying on where the last chunk ended.
    if (!styles.isEmpty())
      ed->SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.constData());
    chunkFirst = chunkLast + 1;
  }
}

}  // namespace lexiscribe::app
