#include "editor/hyperlinks.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace lexiscribe::app {
namespace {

// Host with at least two parts, optional port, path, query of name=value pairs and fragment.
const QString kHostTail = QStringLiteral(
    R"([A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+(?::\d{1,5})?(?:/[A-Za-z0-9\-._~%!$()*+,;:@/=]*)?)"
    R"((?:\?[^\s"'<>#&=]+=[^\s"'<>#&]*(?:&(?:amp;)?[^\s"'<>#&=]+=[^\s"'<>#&]*)*)?(?:#[A-Za-z0-9\-._~%!$()*+,;:@/?=]*)?)");
const QString kAddress = QStringLiteral(R"([A-Za-z0-9_.\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+)");

struct Rule {
  QString name;
  QRegularExpression re;
  QString prefix;  // put before the matched text to make what is opened
};

const QList<Rule> &rules() {
  static const QList<Rule> list = {
      {QStringLiteral("http & ftp"), QRegularExpression(QStringLiteral(R"(\b(?:https?|ftp)://)") + kHostTail), {}},
      {QStringLiteral("http (www)"), QRegularExpression(QStringLiteral(R"(\bwww\.)") + kHostTail),
       QStringLiteral("http://")},
      {QStringLiteral("e-mail (mailto)"), QRegularExpression(QStringLiteral(R"(\bmailto:[ \t]*)") + kAddress), {}},
      {QStringLiteral("e-mail"), QRegularExpression(kAddress), QStringLiteral("mailto:")},
  };
  return list;
}

}  // namespace

QList<TLinkMatch> findLinks(const QString &line) {
  QList<TLinkMatch> found;
  auto overlaps = [&](qsizetype s, qsizetype e) {
    for (const TLinkMatch &m : found)
      if (s < m.start + m.length && m.start < e)
        return true;
    return false;
  };
  for (const Rule &rule : rules()) {
    auto it = rule.re.globalMatch(line);
    while (it.hasNext()) {
      const auto m = it.next();
      qsizetype start = m.capturedStart();
      qsizetype len = m.capturedLength();
      // Sentence punctuation after a link is not part of it.
      while (len > 0 && QStringLiteral(".,;:!?)").contains(line[start + len - 1]))
        --len;
      if (len == 0 || overlaps(start, start + len))
        continue;
      QString text = line.mid(start, len);
      text.remove(u' ').remove(u'\t');
      found.append({start, len, rule.name, rule.prefix + text});
    }
  }
  // Links to another entry of the same text: "entry://word" (between an attribute's quotes it runs
  // to the closing quote, blanks included) and a redirect line "@@@LINK=word". Opening one goes to
  // that headword's entry, never through the desktop.
  static const QRegularExpression quotedEntry(QStringLiteral(R"(["'](entry://[^"'<>\r\n]+)["'])"));
  static const QRegularExpression bareEntry(QStringLiteral(R"(\bentry://[^\s"'<>]+)"));
  static const QRegularExpression redirect(QStringLiteral(R"(^@@@LINK=\s*(\S(?:.*\S)?))"));
  auto addEntryLink = [&](qsizetype start, qsizetype length, qsizetype wordStart) {
    if (length <= 0 || overlaps(start, start + length))
      return;
    const QString word = line.mid(wordStart, start + length - wordStart);
    found.append({start, length, QStringLiteral("entry"), QStringLiteral("entry://") + word});
  };
  for (const QRegularExpression *re : {&quotedEntry, &bareEntry}) {
    auto it = re->globalMatch(line);
    while (it.hasNext()) {
      const auto m = it.next();
      const int group = m.lastCapturedIndex() >= 1 ? 1 : 0;
      addEntryLink(m.capturedStart(group), m.capturedLength(group), m.capturedStart(group) + 8);
    }
  }
  if (const auto m = redirect.match(line); m.hasMatch())
    addEntryLink(m.capturedStart(1), m.capturedLength(1), m.capturedStart(1));
  std::sort(found.begin(), found.end(), [](const TLinkMatch &a, const TLinkMatch &b) { return a.start < b.start; });
  return found;
}

QString entryLinkHeadword(const QString &target) {
  if (!target.startsWith(QLatin1String("entry://")))
    return {};
  QString word = target.mid(8);
  // "#part" names a place inside the entry.
  const qsizetype hash = word.indexOf(QLatin1Char('#'));
  if (hash > 0)
    word.truncate(hash);
  return word.trimmed();
}

bool isOpenableUrl(const QUrl &url) {
  if (!url.isValid())
    return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"mailto")
    return !url.path().isEmpty();
  return (scheme == u"http" || scheme == u"https" || scheme == u"ftp") && !url.host().isEmpty();
}

bool openLink(const QString &target) {
  const QUrl url(target, QUrl::TolerantMode);
  if (!isOpenableUrl(url))
    return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace lexiscribe::app
