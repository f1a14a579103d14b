#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>
#include <memory>

namespace lexiscribe::app {

class TResourceSet;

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
// the page's resources (TResourceSet) to one view's profile.
class TResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  explicit TResourceSchemeHandler(QObject *parent = nullptr);
  ~TResourceSchemeHandler() override;

  void setResources(std::shared_ptr<TResourceSet> resources);
  // The page to serve under /<name> and the character set the page's bytes are in (empty: let the
  // web engine guess, as for a page without a declared character set).
  void setPage(const QString &name, const QByteArray &bytes, const QByteArray &charset);

  void requestStarted(QWebEngineUrlRequestJob *job) override;

 signals:
  // A page asked for a resource that neither the .mdd set nor the page folder holds.
  void resourceMissing(const QString &path);

 private:
  std::shared_ptr<TResourceSet> m_resources;
  QString m_pageName;
  QByteArray m_pageBytes;
  QByteArray m_charset;
};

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
