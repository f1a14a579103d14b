#pragma once

#include <Qsci/qscilexercustom.h>

#include <QByteArrayView>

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
};

}  // namespace lexiscribe::app
