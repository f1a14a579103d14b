#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

namespace lexiscribe::app {

// The web page of an entry view. Decides where navigations go: entry and sound links are handed to
// the view (which follows them itself), the page's own scheme loads, web and mail links open in the
// user's programs only when the user clicked them (a trusted mouse or key event on the link, which
// the click script reports with this page's secret), and anything else (local files above all, and
// web addresses a script, a timer, a synthetic click or a frame goes to) is refused.
class TEntryWebPage : public QWebEnginePage {
  Q_OBJECT
 public:
  TEntryWebPage(QWebEngineProfile *profile, QObject *parent);

  // The script that reports clicked links by their raw href (Qt mangles entry://Pear Tree and
  // entry://Café when they reach it as URLs), and web links the user clicked; added to the
  // profile's scripts. It runs in a script world of its own, so the page's scripts can neither read
  // the secret it holds nor call it.
  QString clickScriptSource() const;

 signals:
  // A link to follow: the href as written in the page ("entry://word", "sound://a.mp3", or a
  // relative reference such as "word" that the page rule left of "entry://word").
  void linkActivated(const QString &href);
  // A web or mail link the user clicked: for the desktop.
  void externalLinkClicked(const QUrl &url);
  // A web or mail address the page went to without a click of the user's (a script, a timer, a
  // synthetic click, a frame): refused.
  void externalNavigationRefused(const QUrl &url);
  // A link of a scheme nothing here opens (source://..., say).
  void unhandledLink(const QUrl &url);
  // Back and forward asked of the page (Alt+Left, Alt+Right, the mouse's side buttons): the view's
  // own history answers them, since every entry is one page address.
  void backRequested();
  void forwardRequested();

 public:
  void triggerAction(WebAction action, bool checked = false) override;

 protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage *createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                const QString &sourceID) override;

 private:
  QString m_secret;  // marks the click script's reports of clicked web links
};

// Whether a URL goes to the user's browser or mail program rather than into the entry view.
bool isExternalUrl(const QUrl &url);

}  // namespace lexiscribe::app
