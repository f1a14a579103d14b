#include "browser/entry_web_page.h"

#include <QRandomGenerator>

#include "browser/resource_scheme.h"

namespace lexiscribe::app {

namespace {

// A window a page asks for (target="_blank", window.open): clicked web links never get here (the
// click script reports them), so whatever loads in it is refused and the window goes away.
class TNewWindowPage : public QWebEnginePage {
 public:
  TNewWindowPage(QWebEngineProfile *profile, TEntryWebPage *opener) : QWebEnginePage(profile, opener), m_opener(opener) {}

 protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override {
    if (isExternalUrl(url)) emit m_opener->externalNavigationRefused(url);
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

TEntryWebPage::TEntryWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {
  QByteArray secret(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()), secret.size() / 4);
  m_secret = QString::fromLatin1(secret.toHex());
}

QString TEntryWebPage::clickScriptSource() const {
  // Runs in its own script world: the page's scripts neither see nor change it. A click the page
  // handled itself (preventDefault) is left alone; so are in-page anchors and script, data and blob
  // links. A web or mail link is reported (with the secret, on the console of this world, which no
  // page script reads) only when the click is trusted: a real mouse click or Enter on the link, never
  // a script's a.click() or dispatched event. Links of other schemes (entry:, sound:, and those
  // nothing opens) go to the view, which says so of the last.
  return QStringLiteral(R"JS(
(function () {
  var secret = '%4';
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0) return;
    var node = event.target;
    while (node && !(node.nodeType === 1 && node.tagName.toLowerCase() === 'a' && node.hasAttribute('href')))
      node = node.parentNode;
    if (!node) return;
    var href = node.getAttribute('href');
    if (!href || href.charAt(0) === '#') return;
    var scheme = /^([a-zA-Z][a-zA-Z0-9+.\-]*):/.exec(href);
    if (scheme && /^(https?|ftp|mailto)$/i.test(scheme[1])) {
      event.preventDefault();
      if (event.isTrusted) console.log(secret + node.href);
      return;
    }
    if (scheme && /^(javascript|data|about|blob)$/i.test(scheme[1])) return;
    event.preventDefault();
    window.location.href = '%1://%2%3?' + encodeURIComponent(href);
  }, false);
})();
)JS")
      .arg(QLatin1String(kPageScheme), QLatin1String(kPageHost), QLatin1String(kLinkPath), m_secret);
}

void TEntryWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                             const QString &) {
  // Only the click script knows the secret; anything else a page logs is of no concern here.
  if (!message.startsWith(m_secret)) return;
  const QUrl url(message.mid(m_secret.size()));
  if (url.isValid() && isExternalUrl(url)) emit externalLinkClicked(url);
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
    // A link the user clicked came by the click script; whatever arrives here is the page's own doing
    // (the web engine calls a script's navigation and a.click() "link clicked" too): a page must not
    // send what it has read anywhere, nor open the browser by itself.
    emit externalNavigationRefused(url);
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
