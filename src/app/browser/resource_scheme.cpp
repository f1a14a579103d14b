/*
 * Registers the app's URL schemes and serves one dictionary view's page and resources over the
 * page scheme. A request for the page itself is answered at once from memory, with a content
 * security policy put in front. Any other request is answered by answer(), or, while the resource
 * set is still opening, held in m_waiting until setReady() answers it. Link-scheme requests are
 * always refused, and TPageRequestGuard blocks every request whose scheme isPageScheme() does not
 * list.
 */
#include "browser/resource_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "pages/entry_page.h"
#include "pages/page_resources.h"

namespace lexiscribe::app {

void registerEntrySchemes() {
  // std::call_once makes repeated calls register the schemes only once per process.
  static std::once_flag once;
  std::call_once(once, [] {
    // Host syntax, so that relative references in a page resolve the way they do on the web. Not
    // local: a page of this scheme cannot load file: URLs. CORS lets a page's scripts fetch its own
    // resources.
    QWebEngineUrlScheme page(kPageScheme);
    page.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    page.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(page);
    // Path syntax suits link targets such as "entry:word", which have no host.
    for (const char *name : {kEntryScheme, kSoundScheme}) {
      QWebEngineUrlScheme link(name);
      link.setSyntax(QWebEngineUrlScheme::Syntax::Path);
      QWebEngineUrlScheme::registerScheme(link);
    }
  });
}

TResourceSchemeHandler::TResourceSchemeHandler(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

TResourceSchemeHandler::~TResourceSchemeHandler() = default;

void TResourceSchemeHandler::setResources(std::shared_ptr<lexiscribe::TPageResources> resources, bool ready) {
  m_resources = std::move(resources);
  // With no resource set, only the page folder is searched, so there is nothing to wait for.
  m_ready = ready || !m_resources;
  if (m_ready) setReady();
}

void TResourceSchemeHandler::setReady() {
  m_ready = true;
  // The list is emptied before answering, so each waiting job is answered at most once. A QPointer
  // that has gone null marks a job the engine has already deleted, and it is skipped.
  const QList<QPointer<QWebEngineUrlRequestJob>> waiting = std::exchange(m_waiting, {});
  for (const QPointer<QWebEngineUrlRequestJob> &job : waiting)
    if (job) answer(job);
}

void TResourceSchemeHandler::setPage(const QString &name, const QByteArray &bytes, const QByteArray &charset) {
  m_pageName = name;
  m_pageBytes = bytes;
  m_charset = charset;
}

QByteArray mimeTypeOfResource(const QString &name) {
  static const QMimeDatabase database;
  // Only the extension is looked at, never the bytes. For example, "a.css" gives "text/css".
  const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  return type.isDefault() ? QByteArrayLiteral("application/octet-stream") : type.name().toLatin1();
}

QByteArray withPagePolicy(const QByteArray &bytes) {
  // A meta element before <html> lands in the head the parser makes; the policy holds from there on.
  static const QByteArray policy = QByteArrayLiteral(
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src lexiscribe: data: blob: "
      "'unsafe-inline' 'unsafe-eval'\">");
  static const QByteArray mark = QByteArrayLiteral("\xEF\xBB\xBF");
  // The byte-order mark stays first so the engine can still detect the encoding. For example,
  // "\xEF\xBB\xBF<html>" becomes mark + policy + "<html>".
  if (bytes.startsWith(mark)) return mark + policy + bytes.mid(mark.size());
  return policy + bytes;
}

void TResourceSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  const QUrl url = job->requestUrl();
  // Only GET requests on the single page host are served; anything else is refused before any
  // lookup.
  if (url.host() != QLatin1String(kPageHost) || job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QString path = url.path(QUrl::FullyDecoded);
  // The page is served even while the resources are not ready, so the view never waits for the set
  // to open.
  if (!m_pageName.isEmpty() && path == QLatin1Char('/') + m_pageName) {
    QByteArray type = QByteArrayLiteral("text/html");
    if (!m_charset.isEmpty()) type += "; charset=" + m_charset;
    // Making the buffer a child of the job ties the buffer's lifetime to the job.
    auto *buffer = new QBuffer(job);
    buffer->setData(withPagePolicy(m_pageBytes));
    job->reply(type, buffer);
    return;
  }
  if (!m_ready) {
    m_waiting.append(job);
    return;
  }
  answer(job);
}

void TResourceSchemeHandler::answer(QWebEngineUrlRequestJob *job) {
  const QUrl url = job->requestUrl();
  const QString path = url.path(QUrl::FullyDecoded);
  // The encoded path: ResourceKeyOfUrlPath decodes it, keeping an escaped "/" as a separator.
  const std::string encodedPath = url.path(QUrl::FullyEncoded).toUtf8().toStdString();
  std::optional<lexiscribe::TPageResource> found;
  const auto findIn = [&](lexiscribe::TPageResources &resources) {
    found = resources.Find(encodedPath);
    // A resource whose name holds "?" arrives split into path and query.
    if (!found && url.hasQuery())
      found = resources.Find(encodedPath + "%3F" + url.query(QUrl::FullyEncoded).toUtf8().toStdString());
  };
  if (m_resources) {
    findIn(*m_resources);
    // The further sets are searched in list order only while nothing has been found, and sets not
    // yet opened are skipped.
    for (const std::shared_ptr<lexiscribe::TPageResources> &more : m_more)
      if (!found && more && more->Opened()) findIn(*more);
  } else if (auto file = lexiscribe::FindFolderFile(lexiscribe::PageDir(), encodedPath)) {
    found.emplace();
    found->Origin = lexiscribe::TResourceOrigin::PageFolder;
    found->File = std::move(*file);
  }
  // A resource from the .mdd set arrives as bytes in memory and is served from a buffer.
  if (found && found->Origin == lexiscribe::TResourceOrigin::ResourceFile) {
    auto *buffer = new QBuffer(job);
    buffer->setData(QByteArray::fromStdString(found->Data));
    job->reply(mimeTypeOfResource(path), buffer);
    return;
  }
  if (found) {
    // A file of a folder is read as the page takes it, not held in memory.
    auto *file = new QFile(QString::fromStdString(found->File.string()), job);
    if (file->open(QIODevice::ReadOnly)) {
      job->reply(mimeTypeOfResource(path), file);
      return;
    }
  }
  // mid(1) drops the leading "/", so "/img/a.png" is reported as "img/a.png". A folder file that
  // fails to open is also reported here.
  emit resourceMissing(path.mid(1));
  job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

bool isPageScheme(const QString &scheme) {
  const QString name = scheme.toLower();
  // The scheme is lowercased first, so "DATA" matches "data".
  return name == QLatin1String(kPageScheme) || name == QLatin1String("data") || name == QLatin1String("blob") ||
         name == QLatin1String("about") || name == QLatin1String(kEntryScheme) || name == QLatin1String(kSoundScheme);
}

void TPageRequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info) {
  if (!isPageScheme(info.requestUrl().scheme())) info.block(true);
}

void TLinkSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

}  // namespace lexiscribe::app
