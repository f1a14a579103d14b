#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <memory>
#include <vector>

namespace lexiscribe {
class TPageResources;
}

namespace lexiscribe::app {

// The scheme through which a dictionary view loads its entry page and the page's resources:
// lexiscribe://dictionary/2_broweritem.html, with relative references resolving next to it.
inline constexpr char kPageScheme[] = "lexiscribe";
inline constexpr char kPageHost[] = "dictionary";
// Link schemes of entry text. They are registered so that the web engine never hands them to the
// desktop; the view follows them itself.
inline constexpr char kEntryScheme[] = "entry";
inline constexpr char kSoundScheme[] = "sound";
// The path under which the page's click script reports a followed link (its raw href as query).
inline constexpr char kLinkPath[] = "/.link";

// Registers the schemes above with the web engine. Needed once per process before the first web
// engine object exists (the program calls it at start; TEntryView calls it too, which is harmless).
void registerEntrySchemes();

// Serves the entry page (from memory: the bytes last written to the page file by this view) and
// the page's resources (TPageResources: the .mdd set, the dictionary's folder, the page folder) to
// one view's profile. While the .mdd set is being opened (off the window's thread), requests for
// resources wait and are answered once it is ready; the window never waits for them.
class TResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  explicit TResourceSchemeHandler(QObject *parent = nullptr);
  ~TResourceSchemeHandler() override;

  // The resources pages are served from (none: the page folder alone). Ready: the set has been
  // opened; otherwise requests wait for setReady().
  void setResources(std::shared_ptr<lexiscribe::TPageResources> resources, bool ready);
  // Further sets searched, in order, after that one when it lacks a resource (a preview of several
  // dictionaries' entries finds each one's pictures and style sheets). Sets not yet opened are passed over.
  void setMoreResources(std::vector<std::shared_ptr<lexiscribe::TPageResources>> more) { m_more = std::move(more); }
  // The set given to setResources has been opened: the waiting requests are answered.
  void setReady();
  bool isReady() const { return m_ready; }
  // The page to serve under /<name> and the character set the page's bytes are in (empty: let the
  // web engine guess, as for a page without a declared character set).
  void setPage(const QString &name, const QByteArray &bytes, const QByteArray &charset);

  void requestStarted(QWebEngineUrlRequestJob *job) override;

 signals:
  // A page asked for a resource that neither the .mdd set nor the folders hold.
  void resourceMissing(const QString &path);

 private:
  void answer(QWebEngineUrlRequestJob *job);

  std::shared_ptr<lexiscribe::TPageResources> m_resources;
  std::vector<std::shared_ptr<lexiscribe::TPageResources>> m_more;
  bool m_ready = true;
  QList<QPointer<QWebEngineUrlRequestJob>> m_waiting;
  QString m_pageName;
  QByteArray m_pageBytes;
  QByteArray m_charset;
};

// Blocks every request of a page that would leave the machine (http, https, ftp, ws, file, ...):
// pages load from their own scheme, data: and blob: only, so nothing a page reads can be sent away.
class TPageRequestGuard : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

// Whether a page may make a request of this scheme (see TPageRequestGuard).
bool isPageScheme(const QString &scheme);

// The served page: Bytes with a content security policy in front (after a byte-order mark), which
// keeps the page's own requests (scripts, fetches, sockets, frames) on the page's scheme.
QByteArray withPagePolicy(const QByteArray &bytes);

// Refuses every request of a link scheme: links are followed by the view, never loaded.
class TLinkSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob *job) override;
};

// The MIME type served for a resource name (by its extension; application/octet-stream when unknown).
QByteArray mimeTypeOfResource(const QString &name);

}  // namespace lexiscribe::app
