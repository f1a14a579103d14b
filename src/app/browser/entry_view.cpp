#include "browser/entry_view.h"

#include <functional>

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>
#include <algorithm>
#include <string>

#include "base/command_guard.h"
#include "base/file_pickers.h"
#include "base/message_texts.h"
#include "base/paths.h"
#include "browser/banner_label.h"
#include "browser/entry_sound.h"
#include "browser/entry_text.h"
#include "browser/entry_web_page.h"
#include "browser/page_zoom.h"
#include "browser/resource_scheme.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "jobs/job.h"
#include "pages/entry_page.h"
#include "pages/page_resources.h"
#include "readers/custom_mdict.h"
#include "readers/entry_links.h"
#include "readers/entry_lookup.h"

namespace lexiscribe::app {

namespace {

// Pages kept for back and forward.
constexpr std::size_t kHistoryLimit = 200;

std::string_view viewOf(const QByteArray &bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

TEntryView::TEntryView(QWidget *parent) : QWidget(parent) {
  registerEntrySchemes();
  // A profile of its own, kept in memory only: the view's scheme handler serves this view's page
  // and dictionary, and nothing a page stores outlives the view.
  m_profile = new QWebEngineProfile(this);
  m_handler = new TResourceSchemeHandler(m_profile);
  m_profile->installUrlSchemeHandler(kPageScheme, m_handler);
  m_profile->installUrlSchemeHandler(kEntryScheme, new TLinkSchemeHandler(m_profile));
  m_profile->installUrlSchemeHandler(kSoundScheme, new TLinkSchemeHandler(m_profile));
  m_profile->setUrlRequestInterceptor(new TPageRequestGuard(m_profile));

  m_page = new TEntryWebPage(m_profile, this);
  QWebEngineScript clicks;
  clicks.setName(QStringLiteral("lexiscribe-links"));
  clicks.setSourceCode(m_page->clickScriptSource());
  clicks.setInjectionPoint(QWebEngineScript::DocumentCreation);
  clicks.setWorldId(QWebEngineScript::ApplicationWorld);
  clicks.setRunsOnSubFrames(true);
  m_profile->scripts()->insert(clicks);
  // fetch() of the page's own files: the web engine (before Qt 6.6) lets a custom scheme answer
  // XMLHttpRequest but not fetch, so the page's fetch of its own scheme goes through the former.
  // The same requests, the same guard: nothing else becomes reachable.
  QWebEngineScript fetchShim;
  fetchShim.setName(QStringLiteral("lexiscribe-fetch"));
  fetchShim.setSourceCode(QStringLiteral(R"JS(
(function () {
  var original = window.fetch;
  if (!original) return;
  window.fetch = function (input, init) {
    var url;
    try { url = new URL(input instanceof Request ? input.url : String(input), document.baseURI); }
    catch (e) { return original.apply(this, arguments); }
    if (url.protocol !== '%1:') return original.apply(this, arguments);
    var method = (init && init.method) || (input instanceof Request ? input.method : 'GET');
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open(method, url.href);
      request.responseType = 'arraybuffer';
      request.onload = function () {
        var status = request.status >= 200 && request.status <= 599 ? request.status : 200;
        resolve(new Response(request.response, { status: status, statusText: request.statusText,
          headers: { 'Content-Type': request.getResponseHeader('Content-Type') || '' } }));
      };
      request.onerror = function () { reject(new TypeError('Failed to fetch ' + url.href)); };
      request.send();
    });
  };
})();
)JS").arg(QLatin1String(kPageScheme)));
  fetchShim.setInjectionPoint(QWebEngineScript::DocumentCreation);
  fetchShim.setWorldId(QWebEngineScript::MainWorld);
  fetchShim.setRunsOnSubFrames(true);
  m_profile->scripts()->insert(fetchShim);
  // A page that replaces the same entry changed (the editor's preview) opens where the page before it
  // was scrolled to: each page leaves its scroll position in the window's name as it goes, and the
  // next one takes it when its address asks for it ("&keep").
  QWebEngineScript scroll;
  scroll.setName(QStringLiteral("lexiscribe-scroll"));
  scroll.setSourceCode(QStringLiteral(R"JS(
(function () {
  addEventListener('pagehide', function () { window.name = 'lexiscribe-scroll:' + scrollX + ',' + scrollY; });
  var kept = /^lexiscribe-scroll:(-?[0-9.]+),(-?[0-9.]+)$/.exec(window.name);
  window.name = '';
  if (!kept || !/[?&]keep(&|$)/.test(location.search)) return;
  var restore = function () { scrollTo(+kept[1], +kept[2]); };
  if (document.readyState === 'complete') restore(); else addEventListener('load', restore);
})();
)JS"));
  scroll.setInjectionPoint(QWebEngineScript::DocumentReady);
  scroll.setWorldId(QWebEngineScript::ApplicationWorld);
  scroll.setRunsOnSubFrames(false);
  m_profile->scripts()->insert(scroll);
  QWebEngineSettings *settings = m_page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  // Windows a script opens without a click are refused, as web browsers refuse pop-ups.
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);

  m_view = new QWebEngineView(this);
  m_view->setObjectName(QStringLiteral("entryWebView"));
  m_view->setPage(m_page);
  m_view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_view, &QWidget::customContextMenuRequested, this, &TEntryView::showPageMenu);
  // Ctrl+wheel reaches the widget the web engine puts inside the view: its wheel events are watched.
  m_view->installEventFilter(this);
  for (QWidget *child : m_view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) child->installEventFilter(this);

  m_back = new QToolButton(this);
  m_back->setObjectName(QStringLiteral("entryBack"));
  m_back->setAutoRaise(true);
  m_back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  m_back->setToolTip(tr("Back (Alt+Left)"));
  m_forward = new QToolButton(this);
  m_forward->setObjectName(QStringLiteral("entryForward"));
  m_forward->setAutoRaise(true);
  m_forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  m_forward->setToolTip(tr("Forward (Alt+Right)"));
  m_message = new TBannerLabel(this);
  m_message->setObjectName(QStringLiteral("entryMessage"));
  connect(m_back, &QToolButton::clicked, this, &TEntryView::back);
  connect(m_forward, &QToolButton::clicked, this, &TEntryView::forward);
  auto *backAction = new QAction(this);
  backAction->setShortcuts(QKeySequence::Back);
  backAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(backAction, &QAction::triggered, this, &TEntryView::back);
  auto *forwardAction = new QAction(this);
  forwardAction->setShortcuts(QKeySequence::Forward);
  forwardAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(forwardAction, &QAction::triggered, this, &TEntryView::forward);
  addAction(backAction);
  addAction(forwardAction);
  const auto addZoomAction = [this](const QString &name, const QList<QKeySequence> &keys, void (TEntryView::*slot)()) {
    auto *action = new QAction(this);
    action->setObjectName(name);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    m_zoomActions.append(action);
  };
  addZoomAction(QStringLiteral("actPageZoomIn"),
                {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, &TEntryView::zoomIn);
  addZoomAction(QStringLiteral("actPageZoomOut"), {QKeySequence::ZoomOut}, &TEntryView::zoomOut);
  addZoomAction(QStringLiteral("actPageZoomReset"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, &TEntryView::zoomReset);
  // The page's own commands, for its context menu.
  const auto addPageAction = [this](const QString &name, const QString &text, void (TEntryView::*slot)()) {
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    m_pageActions.append(action);
    return action;
  };
  addPageAction(QStringLiteral("actSaveEntryHtml"), tr("Save entry as HTML…"), &TEntryView::saveEntryAsHtml);
  addPageAction(QStringLiteral("actCopyEntryText"), tr("Copy entry text"), &TEntryView::copyEntryText);
  addPageAction(QStringLiteral("actPrintEntry"), tr("Print entry…"), &TEntryView::printEntry);

  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(2, 0, 2, 0);
  bar->setSpacing(2);
  bar->addWidget(m_back);
  bar->addWidget(m_forward);
  bar->addWidget(m_message, 1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(bar);
  layout->addWidget(m_view, 1);

  m_sound = new TEntrySound(this);
  connect(m_sound, &TEntrySound::message, this, &TEntryView::setMessage);
  connect(m_page, &TEntryWebPage::linkActivated, this, &TEntryView::followLink);
  connect(m_page, &TEntryWebPage::unhandledLink, this, [this](const QUrl &url) {
    setMessage(TMessageTexts::of(this).linkKindUnknown(url.scheme(), url.toString()));
  });
  connect(m_page, &TEntryWebPage::externalLinkClicked, this, &TEntryView::openExternalLink);
  connect(m_page, &TEntryWebPage::externalNavigationRefused, this, [this](const QUrl &url) {
    // Noted once a page: a timer trying again and again fills nothing.
    if (m_refusedNoted) return;
    m_refusedNoted = true;
    setMessage(TMessageTexts::of(this).webNavigationRefused(url.toString()));
  });
  connect(m_page, &TEntryWebPage::backRequested, this, &TEntryView::back);
  connect(m_page, &TEntryWebPage::forwardRequested, this, &TEntryView::forward);
  connect(m_handler, &TResourceSchemeHandler::resourceMissing, this, &TEntryView::noteMissingResource);
  connect(m_view, &QWebEngineView::printFinished, this, [this](bool ok) {
    // The printer lives until the page has been printed.
    m_printer.reset();
    emit printed(ok);
  });
  connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
    const double zoom = rememberedPageZoom();
    if (!qFuzzyCompare(m_view->zoomFactor(), zoom)) m_view->setZoomFactor(zoom);
    if (ok && !m_history.empty() && !m_history[m_current].anchor.isEmpty()) scrollTo(m_history[m_current].anchor);
    if (ok && !m_history.empty() && !m_history[m_current].marks.isEmpty()) markMatches(m_history[m_current].marks);
    emit loadFinished(ok);
  });
  m_view->setZoomFactor(rememberedPageZoom());
  updateButtons();
}

TEntryView::~TEntryView() {
  // The page must go before its profile, and the view before the page it shows.
  delete m_view;
  delete m_page;
}

void TEntryView::setDictionary(std::shared_ptr<lexiscribe::TCustomMDict> reader,
                               std::shared_ptr<lexiscribe::TPageResources> resources) {
  m_reader = std::move(reader);
  m_resources = m_reader ? std::move(resources) : nullptr;
  m_styles = m_reader ? lexiscribe::TEntryStyles::Of(*m_reader) : lexiscribe::TEntryStyles();
  if (m_resourceJob) {
    // The set it opens is no longer wanted: it stops, and goes when it has.
    m_resourceJob->cancel();
    m_resourceJob = nullptr;
  }
  if (m_reader && !m_resources) {
    m_resources = std::make_shared<lexiscribe::TPageResources>(m_reader->FileName, PageDir());
    m_resources->Registration = m_reader->Registration;
  }
  m_handler->setResources(m_resources, !m_resources || m_resources->Opened());
  if (m_resources && !m_resources->Opened()) openResources();
  m_history.clear();
  m_current = 0;
  updateButtons();
}

void TEntryView::setPageSource(std::shared_ptr<lexiscribe::TPageResources> resources, const QByteArray &encoding) {
  setDictionary(nullptr);
  m_resources = std::move(resources);
  m_sourceEncoding = encoding;
  m_handler->setResources(m_resources, !m_resources || m_resources->Opened());
  if (m_resources && !m_resources->Opened()) openResources();
}

void TEntryView::showEntries(const std::vector<lexiscribe::TFoundEntry> &entries, qint64 place, bool newStep,
                             const QString &problem) {
  if (entries.empty()) return;
  TShown shown;
  shown.encoding = encoding();
  fillPage(entries, shown);
  shown.place = place;
  if (newStep || m_history.empty()) {
    navigate(std::move(shown));
  } else {
    TShown &current = m_history[m_current];
    const bool sameHeadword = current.url.isEmpty() && current.headword == shown.headword;
    if (sameHeadword && current.text == shown.text && current.encoding == shown.encoding) {
      // The page on show already: nothing is loaded again, and its scroll position stays.
      current.place = place;
      setMessage(problem);
      return;
    }
    // The same entry changed: it is shown where the page was scrolled to.
    m_keepScroll = sameHeadword;
    if (!display(shown)) return;
    current = std::move(shown);
  }
  setMessage(problem);
}

void TEntryView::setPlace(qint64 place) {
  if (!m_history.empty()) m_history[m_current].place = place;
}

void TEntryView::openResources() {
  // A large .mdd takes a while to index: opened on a worker thread, the window goes on meanwhile.
  auto *job = new Job(this);
  m_resourceJob = job;
  const std::shared_ptr<lexiscribe::TPageResources> resources = m_resources;
  connect(job, &Job::finished, this, [this, job, resources] {
    job->deleteLater();
    if (m_resourceJob != job) return;
    m_resourceJob = nullptr;
    if (m_resources == resources) m_handler->setReady();
  });
  job->start([resources](const TProgressProc &progress, std::stop_token stop) { resources->Open(progress, nullptr, stop); });
}

void TEntryView::setMoreResources(std::vector<std::shared_ptr<lexiscribe::TPageResources>> more) {
  m_handler->setMoreResources(std::move(more));
}

bool TEntryView::resourcesReady() const { return m_handler->isReady(); }

QWebEngineView *TEntryView::webView() const { return m_view; }

QByteArray TEntryView::encoding() const {
  return m_reader ? QByteArray::fromStdString(m_reader->GetEncoding()) : m_sourceEncoding;
}

void TEntryView::fillPage(const std::vector<lexiscribe::TFoundEntry> &entries, TShown &shown) const {
  // Entries one after another, each with the header's numbered styles, a rule between them.
  shown.text = QByteArray::fromStdString(lexiscribe::EntriesPageText(entries, m_styles));
  shown.headword = decodeFromDictionary(entries.front().Key, viewOf(shown.encoding));
  shown.rowKey = entries.front().Key;
  shown.rowPos = entries.front().Pos;
}

void TEntryView::setRow(TShown &shown, std::int64_t row) const {
  shown.rowKey = std::string(m_reader->HeadWords.GetKey(row));
  shown.rowPos = m_reader->HeadWords.GetPos(row);
}

std::int64_t TEntryView::rowOf(const TShown &shown) const {
  if (!m_reader || shown.rowKey.empty() || !isEnabled()) return -1;
  for (const TKeyRecord &record : m_reader->HeadWords.FindRecords(shown.rowKey))
    if (record.Pos == shown.rowPos && record.Index) return *record.Index;
  return -1;
}

void TEntryView::announce(const TShown &shown) {
  if (shown.place >= 0) {
    emit placeActivated(shown.place);
    return;
  }
  if (!shown.headword.isEmpty()) emit headwordActivated(shown.headword, rowOf(shown));
}

void TEntryView::showEntry(std::int64_t row) {
  showLookup(row, [this, row](bool follow) { return LookUpRow(*m_reader, row, follow); });
}

void TEntryView::showEntry(std::int64_t row, const QStringList &marks) {
  showLookup(row, [this, row](bool follow) { return LookUpRow(*m_reader, row, follow); }, marks);
}

void TEntryView::showHeadwordOf(std::int64_t row) {
  showLookup(row, [this, row](bool follow) { return LookUpKey(*m_reader, m_reader->HeadWords.GetKey(row), follow); });
}

void TEntryView::showLookup(std::int64_t row,
                            const std::function<std::vector<lexiscribe::TFoundEntry>(bool follow)> &lookUp,
                            const QStringList &marks) {
  if (!m_reader) return;
  if (m_reader->Kind() == TDictionaryKind::Resources) {
    showResourceRow(row);
    return;
  }
  TShown shown;
  shown.encoding = encoding();
  QString rowHeadword;
  QString problem;
  const bool found = runGuarded(this, [&] {
    rowHeadword = decodeFromDictionary(m_reader->HeadWords.GetKey(row), viewOf(shown.encoding));
    try {
      fillPage(lookUp(true), shown);
    } catch (const Error &error) {
      if (error.Kind() != ErrorKind::NotFound && error.Kind() != ErrorKind::Format) throw;
      // The redirect's own text stays on show; the message says where it goes wrong.
      problem = decodeFromDictionary(error.what(), viewOf(shown.encoding));
      fillPage(lookUp(false), shown);
    }
  });
  if (!found) return;
  shown.marks = marks;
  showPage(std::move(shown), rowHeadword, row);
  setMessage(problem);
}

void TEntryView::showPage(TShown shown, const QString &rowHeadword, std::int64_t row) {
  // The page names where a redirect row landed (the first entry's row); the list stays on the row
  // the user chose, on back and forward too.
  const std::int64_t landed = rowOf(shown);
  setRow(shown, row);
  // Showing the page already on show (the list following a link the view took) adds no step.
  const bool same = !m_history.empty() && m_history[m_current].url.isEmpty() &&
                    m_history[m_current].text == shown.text && m_history[m_current].headword == shown.headword;
  if (same) {
    // The page stays; only its marks change (another hit in the same entry, or none).
    if (m_history[m_current].marks != shown.marks) {
      m_history[m_current].marks = shown.marks;
      markMatches(shown.marks);
    }
    return;
  }
  const QString headword = shown.headword;
  navigate(std::move(shown));
  if (headword != rowHeadword) emit headwordActivated(headword, landed);
}

void TEntryView::showHtml(const QByteArray &html, const QString &encoding) {
  TShown shown;
  shown.text = html;
  shown.encoding = encoding.toLatin1();
  navigate(shown);
}

void TEntryView::clear() {
  m_view->stop();
  m_sound->stop();
  m_history.clear();
  m_current = 0;
  setMessage(QString());
  m_view->setUrl(QUrl(QStringLiteral("about:blank")));
  updateButtons();
}

void TEntryView::showResourceRow(std::int64_t row) {
  // A resource is written to "Dic" + its extension in the page folder (one file per extension,
  // replaced each time): text (and style sheets, as ".txt") is shown as it is, anything else as a
  // page holding it as a picture.
  std::string extension;
  const bool saved = runGuarded(this, [&] {
    extension = std::filesystem::path(std::string(m_reader->HeadWords.GetKey(row))).extension().string();
    if (EqualsIgnoreAsciiCase(extension, ".css")) extension = ".txt";
    const std::string name = "Dic" + extension;
    EnsureFolder(PageDir());
    SaveEntryToFile(*m_reader, row, PageDir() / name);
  });
  if (!saved) return;
  const QString name = QStringLiteral("Dic") + fromUtf8(extension);
  if (extension == ".txt") {
    TShown shown;
    shown.url = QUrl(QStringLiteral("%1://%2/").arg(QLatin1String(kPageScheme), QLatin1String(kPageHost)) +
                     QString::fromLatin1(QUrl::toPercentEncoding(name)));
    navigate(shown);
    return;
  }
  showHtml("<img src=\"" + QUrl::toPercentEncoding(name) + "\">", QString::fromLatin1(encoding()));
}

void TEntryView::navigate(TShown shown) {
  if (!display(shown)) return;
  if (!m_history.empty()) m_history.erase(m_history.begin() + static_cast<std::ptrdiff_t>(m_current) + 1, m_history.end());
  m_history.push_back(std::move(shown));
  if (m_history.size() > kHistoryLimit) m_history.erase(m_history.begin());
  m_current = m_history.size() - 1;
  updateButtons();
}

bool TEntryView::display(const TShown &shown) {
  m_view->stop();
  const bool keepScroll = std::exchange(m_keepScroll, false);
  m_missing.clear();
  m_refusedNoted = false;
  setMessage(QString());
  ++m_serial;
  if (!shown.url.isEmpty()) {
    QUrl url = shown.url;
    url.setQuery(QString::number(m_serial));
    m_view->load(url);
    return true;
  }
  const std::string_view text = viewOf(shown.text);
  const std::string_view encoding = viewOf(shown.encoding);
  // The page is built once: written to its file (relative references resolve against that folder)
  // and served to the view from memory.
  const std::string page = BuildEntryPage(text, encoding);
  std::filesystem::path file;
  // A page that cannot be written leaves the view on the page it has.
  if (!runGuarded(this, [&] { file = WriteBuiltEntryPage(page, m_tag); })) return false;
  const QString name = QString::fromStdString(file.filename().string());
  m_handler->setPage(name, QByteArray::fromStdString(page), shown.encoding);
  QUrl url;
  url.setScheme(QLatin1String(kPageScheme));
  url.setHost(QLatin1String(kPageHost));
  url.setPath(QLatin1Char('/') + name);
  // A fresh query each time: loading the same address again could be taken as the same document.
  // "keep" asks the page's scroll script to open where the page before it was scrolled to.
  url.setQuery(QString::number(m_serial) + (keepScroll ? QStringLiteral("&keep") : QString()));
  m_view->load(url);
  return true;
}

TEntryView::Lookup TEntryView::lookUp(const QString &headword, const QString &anchor, TShown &shown) {
  if (!m_reader || headword.isEmpty()) return Lookup::Missing;
  shown.encoding = encoding();
  // As written, then without surrounding blanks, then with percent escapes decoded; each as the
  // core finds a typed word (the dictionary's encoding, its letter-case rule).
  QStringList candidates{headword};
  if (headword.trimmed() != headword) candidates.append(headword.trimmed());
  if (headword.contains(QLatin1Char('%'))) candidates.append(QUrl::fromPercentEncoding(headword.trimmed().toUtf8()));
  for (const QString &candidate : candidates) {
    const QByteArray typed = candidate.toUtf8();
    const auto key = FindHeadword(*m_reader, viewOf(typed));
    if (!key || key->empty()) continue;
    try {
      fillPage(LookUpKey(*m_reader, *key), shown);
      shown.anchor = anchor;
      return Lookup::Found;
    } catch (const std::exception &error) {
      // Redirects that lead nowhere or round in a loop, and nothing else: the message names the chain.
      setMessage(decodeFromDictionary(error.what(), viewOf(shown.encoding)));
      return Lookup::Failed;
    }
  }
  return Lookup::Missing;
}

void TEntryView::followLink(const QString &href) {
  const QString lower = href.left(8).toLower();
  if (lower.startsWith(QLatin1String("sound://"))) {
    playSound(href.mid(8));
    return;
  }
  const QString target = lower == QLatin1String("entry://") ? href.mid(8) : href;
  if (target.startsWith(QLatin1Char('#'))) {
    scrollTo(target.mid(1));
    return;
  }
  // While the owner rewrites the reader's table (a filter running), the view is disabled and reads
  // no entries; a page script's navigation then does nothing.
  if (!isEnabled()) return;
  if (m_linkFollower && m_linkFollower(target)) return;
  TShown shown;
  Lookup found = lookUp(target, QString(), shown);
  if (found == Lookup::Missing && target.contains(QLatin1Char('#'))) {
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    found = lookUp(target.left(hash), target.mid(hash + 1), shown);
  }
  if (found == Lookup::Failed) return;
  if (found == Lookup::Found) {
    // The list goes to the page's first entry.
    const std::int64_t row = rowOf(shown);
    navigate(shown);
    emit headwordActivated(shown.headword, row);
    return;
  }
  // Not a headword: a resource the entry links to (a larger picture, say) opens in the view.
  if (m_resources && resourcesReady() && m_resources->Find(target.toUtf8().toStdString())) {
    TShown resource;
    resource.url = QUrl(QStringLiteral("%1://%2/").arg(QLatin1String(kPageScheme), QLatin1String(kPageHost)))
                       .resolved(QUrl(target));
    navigate(resource);
    return;
  }
  // A link of a kind nothing here follows (source://..., say) is not a missing entry.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
  if (const QRegularExpressionMatch match = scheme.match(target); match.hasMatch()) {
    setMessage(TMessageTexts::of(this).linkKindUnknown(match.captured(1), target));
    return;
  }
  setMessage(TMessageTexts::of(this).noEntry(target));
}

void TEntryView::playSound(const QString &name) {
  std::string data;
  if (!m_resources || m_resources->ResourceFile().empty()) {
    setMessage(TMessageTexts::of(this).soundNoResourceFile(name));
    return;
  }
  if (!resourcesReady()) {
    setMessage(TMessageTexts::of(this).soundStillOpening(
        name, QString::fromStdString(m_resources->ResourceFile().filename().string())));
    return;
  }
  if (!m_resources->FindInResourceFile(name.toUtf8().toStdString(), data)) {
    if (!m_resources->OpenError().empty())
      setMessage(TMessageTexts::of(this).soundFailed(name, QString::fromUtf8(m_resources->OpenError())));
    else
      setMessage(TMessageTexts::of(this).soundMissing(
          name, QString::fromStdString(m_resources->ResourceFile().filename().string())));
    return;
  }
  setMessage(QString());
  m_sound->play(name, QByteArray::fromStdString(data));
}

void TEntryView::scrollTo(const QString &anchor) {
  // Named anchors (<a name>) as well as ids, as MDict pages use both.
  const QString quoted = QString::fromLatin1(QUrl::toPercentEncoding(anchor));
  m_page->runJavaScript(QStringLiteral("(function(n){var e=document.getElementById(n)||document.getElementsByName(n)[0];"
                                       "if(e)e.scrollIntoView();})(decodeURIComponent('%1'));")
                            .arg(quoted),
                        QWebEngineScript::ApplicationWorld);
}

// The marks are put in by a script of the program's own world: the page's text nodes are read in
// order as a reader sees them (white space as one space, blocks apart, scripts and styles left out),
// each text is looked for after the one before it, and its characters are wrapped in <mark> elements
// (one per text node it spans). Marks of an earlier call are taken out first.
void TEntryView::markMatches(const QStringList &marks) {
  static const QString script = QStringLiteral(R"JS(
(function (words) {
  var old = document.querySelectorAll('mark.lexiscribe-hit');
  for (var k = 0; k < old.length; ++k) {
    var p = old[k].parentNode;
    while (old[k].firstChild) p.insertBefore(old[k].firstChild, old[k]);
    p.removeChild(old[k]);
    p.normalize();
  }
  if (!document.body || !words.length) return 0;
  var blocks = /^(ADDRESS|ARTICLE|ASIDE|BLOCKQUOTE|BR|CENTER|DD|DIV|DL|DT|FIELDSET|FIGCAPTION|FIGURE|FOOTER|FORM|H[1-6]|HEADER|HR|LI|MAIN|NAV|OL|P|PRE|SECTION|TABLE|TBODY|TD|TFOOT|TH|THEAD|TR|UL)$/;
  // The core's blanks and invisible characters, by code (a C++ literal would turn escapes into them).
  function isBlank(c) {
    return c <= 0x20 || c === 0x7f || c === 0xa0 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029 ||
        c === 0x202f || c === 0x205f;
  }
  function isInvisible(c) { return c === 0xad || (c >= 0x200b && c <= 0x200f) || c === 0x2060 || c === 0xfeff; }
  var text = '', at = [], gap = false;
  function walk(n) {
    if (n.nodeType === 3) {
      var s = n.data;
      for (var i = 0; i < s.length; ++i) {
        var code = s.charCodeAt(i);
        if (isBlank(code)) { gap = text.length > 0; continue; }
        if (isInvisible(code)) continue;
        if (gap) { text += ' '; at.push(null); gap = false; }
        text += s.charAt(i); at.push([n, i]);
      }
      return;
    }
    if (n.nodeType !== 1) return;
    var tag = n.tagName.toUpperCase();
    if (tag === 'SCRIPT' || tag === 'STYLE' || tag === 'HEAD' || tag === 'TEMPLATE') return;
    var block = blocks.test(tag);
    if (block && text.length) gap = true;
    for (var c = n.firstChild; c; c = c.nextSibling) walk(c);
    if (block && text.length) gap = true;
  }
  walk(document.body);
  var pieces = [], from = 0, found = 0;
  for (var w = 0; w < words.length; ++w) {
    if (!words[w]) continue;
    var start = text.indexOf(words[w], from);
    if (start < 0) continue;
    var end = start + words[w].length;
    from = end;
    ++found;
    for (var j = start; j < end; ) {
      if (!at[j]) { ++j; continue; }
      var node = at[j][0], first = at[j][1], last = first;
      while (j + 1 < end && at[j + 1] && at[j + 1][0] === node) { ++j; last = at[j][1]; }
      pieces.push([node, first, last + 1]);
      ++j;
    }
  }
  for (var q = pieces.length - 1; q >= 0; --q) {
    var range = document.createRange();
    range.setStart(pieces[q][0], pieces[q][1]);
    range.setEnd(pieces[q][0], pieces[q][2]);
    var mark = document.createElement('mark');
    mark.className = 'lexiscribe-hit';
    mark.style.color = 'inherit';
    range.surroundContents(mark);
  }
  var firstMark = document.querySelector('mark.lexiscribe-hit');
  if (firstMark) firstMark.scrollIntoView({block: 'center'});
  return found;
})(%1);
)JS");
  const QString words = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(marks)).toJson(QJsonDocument::Compact));
  m_page->runJavaScript(script.arg(words), QWebEngineScript::ApplicationWorld,
                        [this](const QVariant &count) { emit matchesMarked(count.toInt()); });
}

// The list follows the page back and forward, as it does on links.
void TEntryView::back() {
  if (!canGoBack()) return;
  --m_current;
  display(m_history[m_current]);
  updateButtons();
  announce(m_history[m_current]);
}

void TEntryView::forward() {
  if (!canGoForward()) return;
  ++m_current;
  display(m_history[m_current]);
  updateButtons();
  announce(m_history[m_current]);
}

bool TEntryView::canGoBack() const { return !m_history.empty() && m_current > 0; }
bool TEntryView::canGoForward() const { return !m_history.empty() && m_current + 1 < m_history.size(); }

QString TEntryView::currentHeadword() const { return m_history.empty() ? QString() : m_history[m_current].headword; }

QString TEntryView::message() const { return m_message->fullText(); }

void TEntryView::setMessage(const QString &text) {
  if (m_message->fullText() == text) return;
  m_message->setFullText(text);
  emit messageChanged(text);
}

void TEntryView::openExternalLink(const QUrl &url) {
  emit externalLinkOpened(url);
  // The desktop's opener (xdg-open) missing is the usual reason: no browser is set up.
  if (!QDesktopServices::openUrl(url)) setMessage(TMessageTexts::of(this).noBrowser(url.toString()));
}

void TEntryView::noteMissingResource(const QString &path) {
  if (path == QLatin1String("favicon.ico") || m_missing.contains(path)) return;
  m_missing.append(path);
  if (!m_resources || m_resources->ResourceFile().empty())
    setMessage(TMessageTexts::of(this).resourcesMissingNoMdd(m_missing.join(QStringLiteral(", "))));
  else if (!m_resources->OpenError().empty())
    setMessage(QString::fromUtf8(m_resources->OpenError()));
  else
    setMessage(TMessageTexts::of(this).resourcesMissing(m_missing.join(QStringLiteral(", "))));
}

double TEntryView::zoom() const { return m_view->zoomFactor(); }

void TEntryView::setZoom(double zoom) {
  m_view->setZoomFactor(zoom);
  rememberPageZoom(zoom);
}

void TEntryView::zoomIn() { setZoom(nextPageZoom(zoom(), 1)); }
void TEntryView::zoomOut() { setZoom(nextPageZoom(zoom(), -1)); }
void TEntryView::zoomReset() { setZoom(1.0); }

bool TEntryView::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::ChildAdded && watched == m_view) {
    // The web engine's own widget, made when the page first renders.
    if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType()) child->installEventFilter(this);
  } else if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    // Ctrl+A in the page selects the page's text: the window's own Select All (the editor's, a
    // shortcut of the whole window) must not take it first.
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::SelectAll)) {
      event->accept();
      if (event->type() == QEvent::KeyPress) m_page->triggerAction(QWebEnginePage::SelectAll);
      return true;
    }
  } else if (event->type() == QEvent::Wheel) {
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int delta = wheel->angleDelta().y();
      if (delta > 0) zoomIn();
      if (delta < 0) zoomOut();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TEntryView::showPageMenu(const QPoint &pos) {
  // The web engine's menu without its "Save page" and "View page source" (which need a browser's
  // download and source windows); the entry's own commands in their place.
  if (!m_view->lastContextMenuRequest()) return;
  QMenu *menu = m_view->createStandardContextMenu();
  for (QWebEnginePage::WebAction gone : {QWebEnginePage::SavePage, QWebEnginePage::ViewSource,
                                         QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
                                         QWebEnginePage::OpenLinkInNewBackgroundTab, QWebEnginePage::DownloadLinkToDisk,
                                         QWebEnginePage::DownloadImageToDisk, QWebEnginePage::DownloadMediaToDisk,
                                         QWebEnginePage::InspectElement})
    menu->removeAction(m_page->action(gone));
  // A separator left at either end, or two in a row, goes too.
  QAction *previous = nullptr;
  for (QAction *action : menu->actions()) {
    if (action->isSeparator() && (!previous || previous->isSeparator())) menu->removeAction(action);
    else previous = action;
  }
  if (!menu->actions().isEmpty() && !menu->actions().constLast()->isSeparator()) menu->addSeparator();
  const bool hasEntry = !m_history.empty() && m_history[m_current].url.isEmpty();
  for (QAction *action : std::as_const(m_pageActions)) {
    action->setEnabled(hasEntry);
    menu->addAction(action);
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(m_view->mapToGlobal(pos));
}

void TEntryView::saveEntryAsHtml() {
  if (m_history.empty() || !m_history[m_current].url.isEmpty()) return;
  const TShown &shown = m_history[m_current];
  const QString file = pickSaveFile(this, QStringLiteral("SaveEntryDialog"), tr("HTML files (*.html *.htm)"),
                                    QStringLiteral("html"), shown.headword);
  if (file.isEmpty()) return;
  // The page as the view built it, in the dictionary's encoding, which its head declares.
  const std::string page = BuildEntryPage(viewOf(shown.text), viewOf(shown.encoding));
  if (runGuarded(this, [&] { WriteBufferToFile(page, toPath(file)); })) rememberSaveFolder(file);
}

void TEntryView::copyEntryText() {
  m_page->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"), QWebEngineScript::ApplicationWorld,
                        [](const QVariant &text) { QGuiApplication::clipboard()->setText(text.toString()); });
}

void TEntryView::printEntry() {
  if (m_printer) return;  // one print at a time
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), this);
  dialog.setObjectName(QStringLiteral("PrintEntryDialog"));
  if (dialog.exec() != QDialog::Accepted) return;
  printTo(std::move(printer));
}

void TEntryView::printTo(std::shared_ptr<QPrinter> printer) {
  m_printer = std::move(printer);
  m_view->print(m_printer.get());
}

void TEntryView::updateButtons() {
  m_back->setEnabled(canGoBack());
  m_forward->setEnabled(canGoForward());
}

}  // namespace lexiscribe::app
