#pragma once

#include <QColor>
#include <QString>

class QsciScintilla;

namespace lexiscribe::app {

// The user styles (lexiscribe.ecs): the colours of the marks the editor puts over the text, shared
// by every view. The file has one section per style with "Color" (and, for line backgrounds,
// "Paper"); see docs/lexer-library.md. Styles the file does not name keep their built-in colour.
struct TUserStyles {
  QColor currentLine{0xf2, 0xf6, 0xff};     // [CurrentLine] Paper
  QColor highlightLines{0xff, 0xf4, 0xc0};  // [HighlightLines] Paper
  QColor rangeLine{0x40, 0x60, 0xc0};       // [RangeLine] Color
  QColor spelling{Qt::red};                 // [Spelling] Color
  QColor links{Qt::blue};                   // [Links] Color
  QColor syncRange{0x30, 0xa0, 0x50};       // [SyncRange] Color
  QColor syncWords{0x30, 0x80, 0x40};       // [SyncWords] Color

  // Reads path over the current colours; values that are no colour are skipped. Throws
  // lexiscribe::Error naming the file when it cannot be read.
  void load(const QString &path);
  // Gives view these colours (after gutter::setUpMargins, which sets the built-in ones).
  void applyTo(QsciScintilla *view) const;
};

}  // namespace lexiscribe::app
