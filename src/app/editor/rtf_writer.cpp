/*
 * Turns UTF-8 text, with one style byte per text byte, into an RTF document. rtfFromStyledText
 * splits the text into runs of equal style and calls styleOf once per distinct style, filling a
 * font table (by family) and a colour table (by RGB value). It then writes one brace group per run
 * carrying font, size, colour and emphasis controls, with the run's text escaped by appendEscaped.
 */
#include "editor/rtf_writer.h"

#include <QList>
#include <QString>

#include <map>

namespace lexiscribe::app {
namespace {

// RTF's \fs counts half points; a pixel size is taken at 96 dpi, e.g. 16 px gives 12 pt and so 24;
// with neither size set the result is 20 (10 pt).
int halfPoints(const QFont &f) {
  if (f.pointSizeF() > 0)
    return qRound(f.pointSizeF() * 2);
  if (f.pixelSize() > 0)
    return qRound(f.pixelSize() * 72.0 / 96.0 * 2);
  return 20;
}

// Text of one run: RTF specials escaped, line breaks as \par, the rest beyond ASCII as \uN?.
// afterCr carries a CR at the end of one run over to the next, so CR LF split between two
// styles still makes one paragraph break.
void appendEscaped(QByteArray &out, const QString &s, bool &afterCr) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    // A CR sets afterCr and writes one \par; an LF straight after it, even in the next run, is
    // skipped, while a lone CR or LF still makes its own \par.
    const bool lfAfterCr = afterCr && c == '\n';
    afterCr = c == '\r';
    if (lfAfterCr) {
      continue;
    } else if (c == '\r' || c == '\n') {
      out += "\\par\n";
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      // other control characters have no meaning in RTF text
    } else if (c < 0x80) {
      out += char(c);
    } else {
      out += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
    }
  }
}

QByteArray colorEntry(const QColor &c) {
  return "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
         QByteArray::number(c.blue()) + ';';
}

}  // namespace

QByteArray rtfFromStyledText(const QByteArray &text, const QByteArray &styles,
                             const std::function<TRtfStyle(int)> &styleOf, const QColor &defaultBack) {
  struct Run {
    qsizetype begin, end;
    int style;
  };
  QList<Run> runs;
  for (qsizetype i = 0; i < text.size();) {
    // Bytes beyond the end of styles count as style 0.
    const int st = i < styles.size() ? static_cast<unsigned char>(styles[i]) : 0;
    qsizetype j = i + 1;
    while (j < text.size() && (j < styles.size() ? static_cast<unsigned char>(styles[j]) : 0) == st)
      ++j;
    runs.append({i, j, st});
    i = j;
  }

  // Tables: fonts by family, colours by value; index 0 of the colour table is "auto".
  std::map<int, TRtfStyle> looks;
  QStringList fonts;
  QList<QRgb> colors;
  // Returns a 1-based index because slot 0 is the empty "auto" entry; a colour not seen before is
  // appended first, so in the output loop this only looks colours up.
  auto colorIndex = [&](const QColor &c) {
    const QRgb v = c.rgb();
    qsizetype k = colors.indexOf(v);
    if (k < 0) {
      colors.append(v);
      k = colors.size() - 1;
    }
    return k + 1;
  };
  for (const Run &r : runs) {
    if (looks.count(r.style))
      continue;
    TRtfStyle look = styleOf(r.style);
    if (!fonts.contains(look.font.family()))
      fonts.append(look.font.family());
    // An invalid foreground stands for black, here and in the output loop, so both produce the
    // same table entry.
    colorIndex(look.fore.isValid() ? look.fore : QColor(Qt::black));
    if (look.back.isValid() && look.back != defaultBack)
      colorIndex(look.back);
    looks.emplace(r.style, look);
  }

  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (qsizetype k = 0; k < fonts.size(); ++k) {
    out += "{\\f" + QByteArray::number(k) + "\\fmodern ";
    bool unused = false;
    appendEscaped(out, fonts[k], unused);
    out += ";}";
  }
  out += "}\n{\\colortbl;";
  for (QRgb v : colors)
    out += colorEntry(QColor(v));
  out += "}\n";

  bool afterCr = false;
  for (const Run &r : runs) {
    const TRtfStyle &look = looks.at(r.style);
    // The \f number is the family's position in the font table, so styles that share a family
    // share an entry.
    out += "{\\f" + QByteArray::number(fonts.indexOf(look.font.family())) + "\\fs" +
           QByteArray::number(halfPoints(look.font)) + "\\cf" +
           QByteArray::number(colorIndex(look.fore.isValid() ? look.fore : QColor(Qt::black)));
    if (look.back.isValid() && look.back != defaultBack) {
      const QByteArray k = QByteArray::number(colorIndex(look.back));
      out += "\\chcbpat" + k + "\\cb" + k;
    }
    if (look.font.bold())
      out += "\\b";
    if (look.font.italic())
      out += "\\i";
    if (look.font.underline())
      out += "\\ul";
    out += ' ';
    appendEscaped(out, QString::fromUtf8(text.constData() + r.begin, r.end - r.begin), afterCr);
    out += "}";
  }
  out += "}\n";
  return out;
}

}  // namespace lexiscribe::app
