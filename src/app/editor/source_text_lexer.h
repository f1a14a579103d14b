#pragma once

#include <Qsci/qscilexercustom.h>

#include <QByteArrayView>

#include <optional>

class QsciScintilla;

namespace lexiscribe::app {

// Lexer for dictionary source text: every entry is a headword line, body lines (usually HTML)
// and an end line "</>". The line after an end line is always the next headword, as the
// readers take it. Each entry folds from its headword line down to its end line.
class TSourceTextLexer : public QsciLexerCustom {
  Q_OBJECT
public:
  enum Style {
    Default = 0,    // body text outside markup
    Headword = 1,
    EndLine = 2,
    Tag = 3,        // "<", tag name, ">" and the blanks inside a tag
    Attribute = 4,
    Value = 5,      // attribute values, quoted or not
    Entity = 6,     // "&amp;", "&#39;"
    Comment = 7,    // "<!-- ... -->", over several lines too
    Link = 8,       // a body line "@@@LINK=headword" (a redirect to another entry)
    LastStyle = Link
  };

  explicit TSourceTextLexer(QObject *parent = nullptr);

  const char *language() const override;
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;
  void styleText(int start, int end) override;

  // Whether a line (without its line break) is an end line: "</>" once bytes up to blank are
  // cut at both ends.
  static bool isEndLine(QByteArrayView line);

  // The headword line of the entry holding line (the line itself for a headword), found by the
  // text alone within kLookBackLines lines; -1 on an end line or when none is found.
  static long headwordLineOf(QsciScintilla *view, long line);

  // Styles the parts of [from, to) that a jump left unstyled (styleText). Scintilla's mark of how
  // far the text is styled stays where it is.
  void styleSkipped(long from, long to);

  // A jump further than this from the styled part styles only the last kWindow bytes before the
  // place asked for, from the start of an entry; entries are found within kLookBackLines lines.
  static constexpr long kStraightLimit = 256 * 1024;
  static constexpr long kWindow = 128 * 1024;
  static constexpr long kLookBackLines = 4000;

private:
  struct EntryStart {
    long position;
    // Whether the line at position is a headword; none: as the line above it says.
    std::optional<bool> headword;
  };
  // The start of the entry holding position, looking back no further than the line of floor (whose
  // start is the answer when it is reached, the line above it telling its state); none when no end
  // line is found within kLookBackLines lines.
  std::optional<EntryStart> entryStartBefore(long position, long floor) const;
  void markSkipped(long from, long to, bool skipped);
  void styleLines(long start, long end, std::optional<bool> headwordFirst);
};

// Makes sure [from, to) of a view's text carries its styles: what Scintilla has not styled yet and
// what a jump skipped.
void ensureStyledRange(QsciScintilla *view, long from, long to);

}  // namespace lexiscribe::app
