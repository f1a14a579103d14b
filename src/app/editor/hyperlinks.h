#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace lexiscribe::app {

// A link found in a line of text: where it is (in UTF-16 units of the line) and what opening it
// opens.
struct TLinkMatch {
  qsizetype start = 0;
  qsizetype length = 0;
  QString rule;    // "http & ftp", "http (www)", "e-mail (mailto)", "e-mail" or "entry"
  QString target;  // the text to open; "entry://" and a headword for links to an entry of the text
};

// The links of one line, left to right, none overlapping.
QList<TLinkMatch> findLinks(const QString &line);

// The headword an entry link's target names ("entry://word#part" names "word"); "" for other links.
QString entryLinkHeadword(const QString &target);

// Only web, FTP and mail links are ever handed to the desktop: a link can never start a program
// or open a local file.
bool isOpenableUrl(const QUrl &url);

// Opens target through the desktop when its scheme is allowed; false otherwise.
bool openLink(const QString &target);

}  // namespace lexiscribe::app
