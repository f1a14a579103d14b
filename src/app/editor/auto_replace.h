#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace lexiscribe::app {

// The automatic replacement list: when a word from the list is typed and followed by a separator,
// the word is replaced.
struct TAutoReplace {
  bool enabled = true;
  QString separators = QStringLiteral(" \t\r\n.,;:!?()[]{}<>\"'");
  bool ignoreCase = true;
  bool maintainCase = true;  // "Thsi" becomes "This", "THSI" becomes "THIS"
  QList<QPair<QString, QString>> entries = {
      {QStringLiteral("ad"), QStringLiteral("add")},
      {QStringLiteral("thsi"), QStringLiteral("this")},
      {QStringLiteral("gte"), QStringLiteral("get")},
  };

  // Reads "abbreviation=replacement" lines; other lines are left out. Replaces the entries.
  void setEntriesFromText(const QString &text);
  // What word becomes, or nothing when the list has no entry for it.
  std::optional<QString> replacementFor(const QString &word) const;
};

}  // namespace lexiscribe::app
