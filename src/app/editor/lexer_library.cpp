/*
 * Keeps, for each catalog lexer, the file extensions it claims and the styles the user changed,
 * and reads and writes them as an INI-style library file. The constructor seeds the extensions
 * from the catalog. load overlays what a file holds and keeps the parsed file, so toText writes
 * the changes into it and leaves unknown lines in place; save writes that text. lexerForFile and
 * fileFilter read the extension table in catalog order. applyStyles and storeStyles move styles
 * between the library and a QScintilla lexer, and storeStyles also marks the library modified.
 */
#include "editor/lexer_library.h"

#include <Qsci/qscilexer.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/paths.h"
#include "common/error.h"
#include "editor/lexer_catalog.h"

namespace lexiscribe::app {

namespace {

// Section that marks a file as a lexer library; load requires a positive Version key in it.
const QString kHeader = QStringLiteral("LexLib");
constexpr int kVersion = 1;
// Highest style number load probes in each lexer section; each of the styles 0 to 255 is looked up
// by its Font, Color and Paper keys.
constexpr int kMaxStyle = 255;

// Builds the key of one style field, e.g. style 11 and "Color" give "Style11.Color".
QString styleKey(int style, const char *field) { return QStringLiteral("Style%1.%2").arg(style).arg(QLatin1String(field)); }

// Accepts "True" or "False" in any letter case. For anything else, including an empty string from
// a missing key, it returns false and leaves value untouched, so callers keep the font's current
// setting.
bool readBool(const QString &text, bool &value) {
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) value = true;
  else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) value = false;
  else return false;
  return true;
}

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

// Starts from the catalog's built-in extensions, so a lexer whose section a loaded file lacks
// keeps them.
TLexerLibrary::TLexerLibrary() {
  for (const TLexerInfo &info : lexerCatalog()) m_extensions.insert(info.name, info.extensions);
}

void TLexerLibrary::load(const QString &path) {
  QFile file(path);
  // The folder case is tested before opening, so a folder is reported as such and not as a failed
  // read.
  if (QFileInfo(path).isDir()) throw Error(ErrorKind::Io, "is a folder, not a lexer library", toPath(path));
  if (!file.open(QIODevice::ReadOnly))
    throw Error(ErrorKind::Io, "cannot read the lexer library: " + file.errorString().toStdString(), toPath(path));
  TIniFile ini = TIniFile::fromText(file.readAll());
  bool ok = false;
  // A missing key gives an empty string, toInt fails and ok stays false. A file without a [LexLib]
  // Version, or with a Version of 0 or less, is rejected before any lexer value changes.
  const int version = ini.value(kHeader, QStringLiteral("Version")).value_or(QString()).toInt(&ok);
  if (!ok || version < 1) throw Error(ErrorKind::Format, "not a lexer library (no [LexLib] Version line)", toPath(path));

  // Extensions may be separated by spaces, commas or semicolons, and a run of them counts as one
  // separator.
  static const QRegularExpression blanks(QStringLiteral("[\\s,;]+"));
  for (const TLexerInfo &info : lexerCatalog()) {
    // Only catalog names are looked up. Sections of other lexers stay in the kept file but change
    // nothing.
    if (!ini.hasSection(info.name)) continue;
    // A present key replaces the built-in list entirely, even when it yields no extension. An
    // absent key keeps the list already held.
    if (const auto extensions = ini.value(info.name, QStringLiteral("Extensions"))) {
      QStringList list;
      for (QString ext : extensions->split(blanks, Qt::SkipEmptyParts)) {
        // Masks and dotted forms are cut to the bare extension: "*.xml" and ".xml" both become
        // "xml".
        if (ext.startsWith(QLatin1String("*."))) ext.remove(0, 2);
        if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
        if (!ext.isEmpty()) list.append(ext);
      }
      m_extensions.insert(info.name, list);
    }
    for (int style = 0; style <= kMaxStyle; ++style) {
      const auto font = ini.value(info.name, styleKey(style, "Font"));
      const auto color = ini.value(info.name, styleKey(style, "Color"));
      const auto paper = ini.value(info.name, styleKey(style, "Paper"));
      // Style numbers with none of the three keys are skipped before any parsing.
      if (!font && !color && !paper) continue;
      // A style is taken only when all its parts can be read.
      StyleLook look;
      // A missing colour parses from an empty string to an invalid QColor, so the style is dropped
      // by the test below.
      look.color = QColor::fromString(color.value_or(QString()).trimmed());
      look.paper = QColor::fromString(paper.value_or(QString()).trimmed());
      if (!look.color.isValid() || !look.paper.isValid() || !font || font->trimmed().isEmpty()) continue;
      look.font = QFont(font->trimmed());
      // The size must parse and lie in (0, 300]: "10.5" is taken, while "0" or "abc" drops the
      // whole style.
      const double size = ini.value(info.name, styleKey(style, "Size")).value_or(QString()).toDouble(&ok);
      if (!ok || size <= 0 || size > 300) continue;
      look.font.setPointSizeF(size);
      bool flag = false;
      // flag is written only when readBool parses, and only then does the matching setter run.
      if (readBool(ini.value(info.name, styleKey(style, "Bold")).value_or(QString()), flag)) look.font.setBold(flag);
      if (readBool(ini.value(info.name, styleKey(style, "Italic")).value_or(QString()), flag)) look.font.setItalic(flag);
      if (readBool(ini.value(info.name, styleKey(style, "Underline")).value_or(QString()), flag)) look.font.setUnderline(flag);
      if (readBool(ini.value(info.name, styleKey(style, "EolFill")).value_or(QString()), flag)) look.eolFill = flag;
      m_styles[info.name].insert(style, look);
    }
  }
  // The parsed file is kept whole so toText can write into it with all other lines intact. Memory
  // now matches the file, so the modified flag is cleared.
  m_file = std::move(ini);
  m_modified = false;
}

// Without a loaded library (no header section), a fresh file holding a comment and the current
// Version is used. A style read with no Bold, Italic, Underline or EolFill key is written back
// with all four explicit.
QByteArray TLexerLibrary::toText() const {
  TIniFile ini = m_file;
  if (!ini.hasSection(kHeader)) {
    ini = TIniFile::fromText(QByteArrayLiteral("; Lexiscribe lexer library: see docs/lexer-library.md\n"));
    ini.setValue(kHeader, QStringLiteral("Version"), QString::number(kVersion));
  }
  for (const TLexerInfo &info : lexerCatalog()) {
    // Written for every catalog lexer, changed or not, so a saved library lists each lexer's
    // extensions.
    ini.setValue(info.name, QStringLiteral("Extensions"), m_extensions.value(info.name).join(QLatin1Char(' ')));
    const auto styles = m_styles.constFind(info.name);
    if (styles == m_styles.cend()) continue;
    // QHash keys come in no set order; sorting sets the styles in ascending style number.
    QList<int> numbers = styles->keys();
    std::sort(numbers.begin(), numbers.end());
    for (int style : numbers) {
      const StyleLook &look = styles->value(style);
      // QColor::name gives "#rrggbb", which QColor::fromString reads back in load; no alpha is
      // written.
      ini.setValue(info.name, styleKey(style, "Color"), look.color.name());
      ini.setValue(info.name, styleKey(style, "Paper"), look.paper.name());
      ini.setValue(info.name, styleKey(style, "Font"), look.font.family());
      ini.setValue(info.name, styleKey(style, "Size"), QString::number(look.font.pointSizeF()));
      ini.setValue(info.name, styleKey(style, "Bold"), boolText(look.font.bold()));
      ini.setValue(info.name, styleKey(style, "Italic"), boolText(look.font.italic()));
      ini.setValue(info.name, styleKey(style, "Underline"), boolText(look.font.underline()));
      ini.setValue(info.name, styleKey(style, "EolFill"), boolText(look.eolFill));
    }
  }
  return ini.toText();
}

// The text goes through TIniFile so that TIniFile::save does the writing; its errors reach the
// caller.
void TLexerLibrary::save(const QString &path) const {
  const QByteArray text = toText();
  TIniFile::fromText(text).save(path);
}

// Only the last suffix counts: "a.tar.gz" is matched on "gz". When several lexers claim it,
// catalog order decides.
QString TLexerLibrary::lexerForFile(const QString &path) const {
  const QString ext = QFileInfo(path).suffix();
  if (ext.isEmpty()) return {};
  for (const TLexerInfo &info : lexerCatalog())
    if (m_extensions.value(info.name).contains(ext, Qt::CaseInsensitive)) return info.name;
  return {};
}

// Lexers with no extensions get no entry. Entries are joined with ";;", the separator Qt file
// dialogs use.
QString TLexerLibrary::fileFilter() const {
  QStringList parts;
  for (const TLexerInfo &info : lexerCatalog()) {
    const QStringList extensions = m_extensions.value(info.name);
    if (extensions.isEmpty()) continue;
    QStringList masks;
    for (const QString &x : extensions) masks.append(QStringLiteral("*.") + x);
    parts.append(QStringLiteral("%1 (%2)").arg(info.name, masks.join(u' ')));
  }
  parts.append(QStringLiteral("All files (*)"));
  return parts.join(QStringLiteral(";;"));
}

// Only styles stored under this name are set; other styles keep the lexer's own values. A null
// lexer or a name with no stored styles does nothing.
void TLexerLibrary::applyStyles(const QString &name, QsciLexer *lexer) const {
  if (!lexer) return;
  const auto it = m_styles.constFind(name);
  if (it == m_styles.cend()) return;
  for (auto s = it->cbegin(); s != it->cend(); ++s) {
    lexer->setColor(s->color, s.key());
    lexer->setPaper(s->paper, s.key());
    lexer->setFont(s->font, s.key());
    lexer->setEolFill(s->eolFill, s.key());
  }
}

// Each style from 0 to 127 with a non-empty description is stored, replacing an earlier look of
// that number. Stored styles above 127 stay. The library is marked modified even when no look
// differs.
void TLexerLibrary::storeStyles(const QString &name, const QsciLexer *lexer) {
  if (!lexer) return;
  auto &styles = m_styles[name];
  for (int style = 0; style < 128; ++style)
    if (!lexer->description(style).isEmpty())
      styles.insert(style, StyleLook{lexer->color(style), lexer->paper(style), lexer->font(style), lexer->eolFill(style)});
  m_modified = true;
}

}  // namespace lexiscribe::app
