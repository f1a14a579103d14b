/*
 * Reads the editor's mark colours from an INI-style file and hands them to a view. load overwrites
 * a colour member only when its key parses as a valid colour, so missing or malformed keys keep
 * the built-in value. applyTo pushes the members into the caret line, two markers and five
 * indicators, so a later load needs another applyTo on each view.
 */
#include "editor/user_styles.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>

#include "base/ini_file.h"
#include "common/error.h"
#include "editor/gutter.h"

namespace lexiscribe::app {

void TUserStyles::load(const QString &path) {
  QFile file(path);
  // A directory is refused before any read. The thrown Error carries the file's error text and the
  // path encoded for the file system.
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
    throw Error(ErrorKind::Io, "cannot read the user styles: " + file.errorString().toStdString(),
                QFile::encodeName(path).toStdString());
  const TIniFile ini = TIniFile::fromText(file.readAll());
  auto read = [&ini](const char *section, const char *key, QColor &color) {
    // A missing key gives an invalid colour, so the member is kept. Spaces around the value are
    // trimmed first.
    const QColor value = QColor::fromString(ini.value(QLatin1String(section), QLatin1String(key)).value_or(QString()).trimmed());
    if (value.isValid()) color = value;
  };
  read("CurrentLine", "Paper", currentLine);
  read("HighlightLines", "Paper", highlightLines);
  read("RangeLine", "Color", rangeLine);
  read("Spelling", "Color", spelling);
  read("Links", "Color", links);
  read("SyncRange", "Color", syncRange);
  read("SyncWords", "Color", syncWords);
}

void TUserStyles::applyTo(QsciScintilla *view) const {
  using Sci = QsciScintillaBase;
  view->setCaretLineBackgroundColor(currentLine);
  view->setMarkerBackgroundColor(highlightLines, gutter::kRangeHighlight);
  view->setMarkerBackgroundColor(rangeLine, gutter::kRangeLine);
  view->SendScintilla(Sci::SCI_INDICSETFORE, gutter::kSpellIndicator, spelling);
  // The same links colour is used for both link indicators.
  view->SendScintilla(Sci::SCI_INDICSETFORE, gutter::kLinkIndicator, links);
  view->SendScintilla(Sci::SCI_INDICSETFORE, gutter::kLinkTextIndicator, links);
  view->SendScintilla(Sci::SCI_INDICSETFORE, gutter::kSyncRangeIndicator, syncRange);
  view->SendScintilla(Sci::SCI_INDICSETFORE, gutter::kSyncWordIndicator, syncWords);
}

}  // namespace lexiscribe::app
