/*
 * Keeps from=to pairs parsed from text and returns the replacement of the first pair matching a
 * word, with case optionally ignored and, under maintainCase, an all-capital or capitalised word's
 * form carried onto the result.
 */
#include "editor/auto_replace.h"

#include <QStringList>

namespace lexiscribe::app {

void TAutoReplace::setEntriesFromText(const QString &text) {
  entries.clear();
  for (const QString &line : text.split(u'\n')) {
    const QString l = line.trimmed();
    const qsizetype eq = l.indexOf(u'=');
    // Keys must be non-empty; everything after the first '=' is kept whole.
    if (eq > 0)
      entries.append({l.left(eq), l.mid(eq + 1)});
  }
}

std::optional<QString> TAutoReplace::replacementFor(const QString &word) const {
  if (!enabled || word.isEmpty())
    return std::nullopt;
  for (const auto &[from, to] : entries) {
    if (from.compare(word, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
      continue;
    if (!maintainCase || word == from)
      return to;
    if (word.size() > 1 && word == word.toUpper())
      return to.toUpper();
    if (word[0].isUpper() && !to.isEmpty())
      return to.left(1).toUpper() + to.mid(1);
    return to;
  }
  return std::nullopt;
}

}  // namespace lexiscribe::app
