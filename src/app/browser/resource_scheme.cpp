#include "browser/resource_scheme.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <mutex>
#include <string>

#include "browser/resource_set.h"

namespace lexiscribe::app {

void registerEntrySchemes() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Host syntax, so that relative references in a page resolve the way they do on the web. Not
    // local: a page of this scheme cannot load file: URLs. CORS lets a page's scripts fetch its own
    // resources.
    QWebEngineUrlScheme page(kPageScheme);
    page.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    page.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(page);
    for (const char *name : {kEntryScheme, kSoundScheme}) {
      QWebEngineUrlScheme link(name);
      link.setSyntax(QWebEngineUrlScheme::Syntax::Path);
      QWebEngineUrlScheme::registerScheme(link);
    }
  });
}

TResourceSchemeHandler::TResourceSchemeHandler(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

TResourceSchemeHandler::~TResourceSchemeHandler() = default;

void TResourceSchemeHandler::setResources(std::shared_ptr<TResourceSet> resources) {
  m_resources = std::move(resources);
}

void TResourceSchemeHandler::setPage(const QString &name, const QByteArray &bytes, const QByteArray &charset) {
  m_pageName = name;
  m_pageBytes = bytes;
  m_charset = charset;
}

QByteArray mimeTypeOfResource(const QString &name) {
  static const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  return type.isDefault() ? QByteArrayLiteral("application/octet-stream") : type.name().toLatin1();
}

void TResourceSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  const QUrl url = job->requestUrl();
  if (url.host() != QLatin1String(kPageHost) || job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QString path = url.path(QUrl::FullyDecoded);
  const auto replyWith = [job](const QByteArray &type, const QByteArray &bytes) {
    auto *buffer = new QBuffer(job);
    buffer->setData(bytes);
    job->reply(type, buffer);
  };
  if (!m_pageName.isEmpty() && path == QLatin1Char('/') + m_pageName) {
    QByteArray type = QByteArrayLiteral("text/html");
    if (!m_charset.isEmpty()) type += "; charset=" + m_charset;
    replyWith(type, m_pageBytes);
    return;
  }
  // The encoded path: ResourceKeyOfUrlPath decodes it, keeping an escaped "/" as a separator.
  const QByteArray encodedPath = url.path(QUrl::FullyEncoded).toUtf8();
  std::string data;
  bool found = false;
  if (m_resources) {
    found = m_resources->find(encodedPath.toStdString(), data);
    // A resource whose name holds "?" arrives split into path and query.
    if (!found && url.hasQuery())
      found = m_resources->find((encodedPath + "%3F" + url.query(QUrl::FullyEncoded).toUtf8()).toStdString(), data);
  } else {
    found = TResourceSet::readPageFolderFile(encodedPath.toStdString(), data);
  }
  if (!found) {
    emit resourceMissing(path.mid(1));
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  replyWith(mimeTypeOfResource(path), QByteArray::fromStdString(data));
}

void TLinkSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

}  // namespace lexiscribe::app
