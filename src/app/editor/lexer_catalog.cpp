/*
 * Keeps one ordered table of languages, each with its file extensions and a factory for its lexer.
 * The catalog list, the lookup by extension, creation by name and the file-dialog filter all read
 * that table. The table's order is therefore the order of the filter and of the catalog, and the
 * first entry that lists an extension wins.
 */
#include "editor/lexer_catalog.h"

#include "editor/source_text_lexer.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpo.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>

#include <QFileInfo>

#include <functional>

namespace lexiscribe::app {
namespace {

// make returns a new lexer with the given parent, so the parent deletes it as a Qt child.
struct Entry {
  TLexerInfo info;
  std::function<QsciLexer *(QObject *)> make;
};

// A stateless lambda; each call of the returned function makes a new lexer of type L.
template <class L>
std::function<QsciLexer *(QObject *)> maker() {
  return [](QObject *parent) -> QsciLexer * { return new L(parent); };
}

// Built once, on the first call; every caller reads the same list.
const QList<Entry> &entries() {
  static const QList<Entry> list = {
      {{QStringLiteral("Dictionary source text"), {"txt"}}, maker<TSourceTextLexer>()},
      {{QStringLiteral("HTML"), {"htm", "html", "xhtml", "shtml", "php"}}, maker<QsciLexerHTML>()},
      {{QStringLiteral("XML"), {"xml", "xsl", "xslt", "xsd", "svg", "opf", "ncx"}}, maker<QsciLexerXML>()},
      {{QStringLiteral("CSS"), {"css"}}, maker<QsciLexerCSS>()},
      {{QStringLiteral("JavaScript"), {"js", "mjs"}}, maker<QsciLexerJavaScript>()},
      {{QStringLiteral("JSON"), {"json"}}, maker<QsciLexerJSON>()},
      {{QStringLiteral("C/C++"), {"c", "cc", "cpp", "cxx", "h", "hh", "hpp", "hxx"}}, maker<QsciLexerCPP>()},
      {{QStringLiteral("C#"), {"cs"}}, maker<QsciLexerCSharp>()},
      {{QStringLiteral("Java"), {"java"}}, maker<QsciLexerJava>()},
      {{QStringLiteral("Pascal"), {"pas", "dpr", "dpk", "pp", "lpr"}}, maker<QsciLexerPascal>()},
      {{QStringLiteral("Python"), {"py", "pyw"}}, maker<QsciLexerPython>()},
      {{QStringLiteral("Perl"), {"pl", "pm"}}, maker<QsciLexerPerl>()},
      {{QStringLiteral("Ruby"), {"rb"}}, maker<QsciLexerRuby>()},
      {{QStringLiteral("Lua"), {"lua"}}, maker<QsciLexerLua>()},
      {{QStringLiteral("SQL"), {"sql"}}, maker<QsciLexerSQL>()},
      {{QStringLiteral("Shell script"), {"sh", "bash"}}, maker<QsciLexerBash>()},
      {{QStringLiteral("Batch file"), {"bat", "cmd"}}, maker<QsciLexerBatch>()},
      {{QStringLiteral("CMake"), {"cmake"}}, maker<QsciLexerCMake>()},
      {{QStringLiteral("Makefile"), {"mak", "mk"}}, maker<QsciLexerMakefile>()},
      {{QStringLiteral("Properties"), {"ini", "properties", "cfg", "conf", "desktop", "lng"}},
       maker<QsciLexerProperties>()},
      {{QStringLiteral("YAML"), {"yml", "yaml"}}, maker<QsciLexerYAML>()},
      {{QStringLiteral("Markdown"), {"md", "markdown"}}, maker<QsciLexerMarkdown>()},
      {{QStringLiteral("TeX"), {"tex", "sty"}}, maker<QsciLexerTeX>()},
      {{QStringLiteral("Diff"), {"diff", "patch"}}, maker<QsciLexerDiff>()},
      {{QStringLiteral("Gettext"), {"po", "pot"}}, maker<QsciLexerPO>()},
  };
  return list;
}

}  // namespace

// Copied from the table once. The returned reference stays valid and keeps the table's order.
const QList<TLexerInfo> &lexerCatalog() {
  static const QList<TLexerInfo> infos = [] {
    QList<TLexerInfo> l;
    for (const Entry &e : entries())
      l.append(e.info);
    return l;
  }();
  return infos;
}

// Only the text after the last dot is compared, ignoring case: "notes.tar.txt" gives "Dictionary
// source text" and "Page.HTML" gives "HTML". A file with no suffix or an unlisted one gives an
// empty name.
QString lexerNameForFile(const QString &path) {
  const QString ext = QFileInfo(path).suffix();
  if (ext.isEmpty())
    return {};
  for (const Entry &e : entries())
    if (e.info.extensions.contains(ext, Qt::CaseInsensitive))
      return e.info.name;
  return {};
}

// The name must match exactly, with case. An unknown name gives nullptr, and each call makes a new
// lexer.
QsciLexer *createLexer(const QString &name, QObject *parent) {
  for (const Entry &e : entries())
    if (e.info.name == name)
      return e.make(parent);
  return nullptr;
}

// Qt's file-dialog filter form: "CSS (*.css)" and so on, joined by ";;", with "All files (*)"
// always last.
QString lexerFileFilter() {
  QStringList parts;
  for (const Entry &e : entries()) {
    QStringList masks;
    for (const QString &x : e.info.extensions)
      masks.append(QStringLiteral("*.") + x);
    parts.append(QStringLiteral("%1 (%2)").arg(e.info.name, masks.join(u' ')));
  }
  parts.append(QStringLiteral("All files (*)"));
  return parts.join(QStringLiteral(";;"));
}

}  // namespace lexiscribe::app
