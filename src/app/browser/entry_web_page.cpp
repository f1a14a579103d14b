#include "browser/entry_web_page.h"

#include <QDesktopServices>

#include "browser/resource_scheme.h"

namespace lexiscribe::app {

namespace {

// A window a page asks for (target="_blank", window.open): its first navigation goes to the desktop
// when it is a web or mail link the user clicked, and the window goes away.
class TNewWindowPage : public QWebEnginePage {
 public:
  TNewWindowPage(QWebEngineProfile *profile, TEntryWebPage *opener) : QWebEnginePage(profile, opener), m_opener(opener) {}

 protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool) override {
    if (isExternalUrl(url) && type == NavigationTypeLinkClicked) {
      QDesktopServices::openUrl(url);
      emit m_opener->externalLinkOpened(url);
    }
    deleteLater();
    return false;
  }

 private:
  TEntryWebPage *m_opener;
};

}  // namespace

bool isExternalUrl(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp") ||
         scheme == QLatin1String("mailto");
}

TEntryWebPage::TEntryWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

QString TEntryWebPage::clickScriptSource() {
  // Runs in its own script world: the page's scripts neither see nor change it. A click the page
  // handled itself (preventDefault) is left alone; so are in-page anchors and web, mail, script and
  // data links, which reach acceptNavigationRequest as URLs. Links of other schemes (entry:, sound:,
  // and those nothing opens) go to the view, which says so of the last.
  return QStringLiteral(R"JS(
(function () {
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0) return;
    var node = event.target;
    while (node && !(node.nodeType === 1 && node.tagName.toLowerCase() === 'a' && node.hasAttribute('href')))
      node = node.parentNode;
    if (!node) return;
    var href = node.getAttribute('href');
    if (!href || href.charAt(0) === '#') return;
    var scheme = /^([a-zA-Z][a-zA-Z0-9+.\-]*):/.exec(href);
    if (scheme && /^(https?|ftp|mailto|javascript|data|about|blob)$/i.test(scheme[1])) return;
    event.preventDefault();
    window.location.href = '%1://%2%3?' + encodeURIComponent(href);
  }, false);
})();
)JS")
      .arg(QLatin1String(kPageScheme), QLatin1String(kPageHost), QLatin1String(kLinkPath));
}

bool TEntryWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String(kPageScheme)) {
    if (url.path() == QLatin1String(kLinkPath)) {
      emit linkActivated(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).toUtf8()));
      return false;
    }
    // A relative link the click script did not see (a page script followed it): the path names it.
    if (type == NavigationTypeLinkClicked && isMainFrame && url.adjusted(QUrl::RemoveFragment) != this->url().adjusted(QUrl::RemoveFragment)) {
      QString href = url.path(QUrl::FullyDecoded).mid(1);
      if (url.hasFragment()) href += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
      emit linkActivated(href);
      return false;
    }
    return true;
  }
  if (scheme == QLatin1String(kEntryScheme) || scheme == QLatin1String(kSoundScheme)) {
    emit linkActivated(url.toString());
    return false;
  }
  if (isExternalUrl(url)) {
    // Only a link clicked in the page itself goes to the desktop: a page must not send what it has
    // read anywhere, by a frame or by a script's navigation.
    if (isMainFrame && type == NavigationTypeLinkClicked) {
      QDesktopServices::openUrl(url);
      emit externalLinkOpened(url);
    }
    return false;
  }
  if (scheme == QLatin1String("about") || scheme == QLatin1String("data")) return true;
  if (isMainFrame && type == NavigationTypeLinkClicked && scheme != QLatin1String("file")) emit unhandledLink(url);
  return false;
}

void TEntryWebPage::triggerAction(WebAction action, bool checked) {
  if (action == Back) {
    emit backRequested();
    return;
  }
  if (action == Forward) {
    emit forwardRequested();
    return;
  }
  QWebEnginePage::triggerAction(action, checked);
}

QWebEnginePage *TEntryWebPage::createWindow(WebWindowType) { return new TNewWindowPage(profile(), this); }

}  // namespace lexiscribe::app
