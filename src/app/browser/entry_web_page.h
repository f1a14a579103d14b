#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

namespace lexiscribe::app {

// The web page of an entry view. Decides where navigations go: entry and sound links are handed to
// the view (which follows them itself), the page's own scheme loads, web and mail links that the
// user clicks open in the user's programs, anything else (local files above all, and web addresses
// a script or a frame goes to) is refused.
class TEntryWebPage : public QWebEnginePage {
  Q_OBJECT
 public:
  TEntryWebPage(QWebEngineProfile *profile, QObject *parent);

  // The script that reports clicked links by their raw href (Qt mangles entry://Pear Tree and
  // entry://Café when they reach it as URLs); added to the profile's scripts.
  static QString clickScriptSource();

 signals:
  // A link to follow: the href as written in the page ("entry://word", "sound://a.mp3", or a
  // relative reference such as "word" that the page rule left of "entry://word").
  void linkActivated(const QString &href);
  // A web or mail link, handed to the desktop.
  void externalLinkOpened(const QUrl &url);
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
};

// Whether a URL goes to the user's browser or mail program rather than into the entry view.
bool isExternalUrl(const QUrl &url);

}  // namespace lexiscribe::app
