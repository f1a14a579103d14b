#include "shell/entry_preview.h"

#include <Qsci/qsciscintilla.h>

#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "base/message_texts.h"
#include "base/paths.h"
#include "browser/entry_view.h"
#include "common/error.h"
#include "editor/editor_frame.h"
#include "editor/text_entries.h"
#include "editor/view_text.h"
#include "pages/entry_page.h"
#include "pages/page_resources.h"
#include "readers/entry_links.h"
#include "readers/entry_lookup.h"

namespace lexiscribe::app {

namespace {

using Sci = QsciScintillaBase;

// The page file of the preview (the dictionary views use 2, the combine's previews 0 and 1).
constexpr int kPageTag = 3;

}  // namespace

TEntryPreview::TEntryPreview(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EntryPreview"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TEntryPreview::~TEntryPreview() = default;

void TEntryPreview::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!m_entryView) {
    // The web page is made when the preview is first shown: a window that never shows it has none.
    m_entryView = new TEntryView(this);
    m_entryView->setObjectName(QStringLiteral("EntryPreviewPage"));
    m_entryView->setTag(kPageTag);
    m_entryView->setLinkFollower([this](const QString &target) { return followLink(target); });
    connect(m_entryView, &TEntryView::placeActivated, this, [this](qint64 place) { goTo(static_cast<long>(place), false); });
    layout()->addWidget(m_entryView);
  }
  follow(true);
  refresh();
}

void TEntryPreview::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  follow(false);
}

void TEntryPreview::setView(TEditorFrame *frame, QsciScintilla *view) {
  if (frame == m_frame && view == m_view)
    return;
  // The headwords are those of one document.
  if (frame != m_frame)
    m_headwords.reset();
  m_frame = frame;
  m_view = view;
  if (!isVisible())
    return;
  follow(true);
  refresh();
}

void TEntryPreview::follow(bool on) {
  for (const QMetaObject::Connection &connection : std::as_const(m_following))
    disconnect(connection);
  m_following.clear();
  if (!on) {
    delete m_pause;
    m_pause = nullptr;
    m_headwords.reset();
    m_waitingForHeadwords = false;
    m_waitingLink.clear();
    return;
  }
  if (!m_pause) {
    m_pause = new QTimer(this);
    m_pause->setObjectName(QStringLiteral("EntryPreviewPause"));
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPause);
    connect(m_pause, &QTimer::timeout, this, [this] { showCaretEntry(false); });
  }
  if (!m_frame || !m_view)
    return;
  // Each key and caret move starts the pause again; the page is made once it has passed.
  m_following << connect(m_frame, &TEditorFrame::caretMoved, m_pause, qOverload<>(&QTimer::start));
  m_following << connect(m_frame->lowerView(), &QsciScintillaBase::SCN_MODIFIED, m_pause,
                         [this](int, int type, const char *, int, int, int, int, int, int, int) {
                           if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) m_pause->start();
                         });
}

bool TEntryPreview::refreshPending() const { return m_pause && m_pause->isActive(); }

void TEntryPreview::refresh() {
  if (m_pause)
    m_pause->stop();
  showCaretEntry(false);
}

TTextHeadwords &TEntryPreview::headwords() {
  if (!m_headwords) {
    m_headwords = std::make_unique<TTextHeadwords>(m_frame->lowerView());
    connect(m_headwords.get(), &TTextHeadwords::ready, this, [this] {
      if (std::exchange(m_waitingForHeadwords, false))
        showCaretEntry(false);
      if (!m_waitingLink.isEmpty())
        followLink(std::exchange(m_waitingLink, QString()));
    });
  }
  return *m_headwords;
}

void TEntryPreview::updateResources() {
  // The resources of the text's file, as the MDict page finds those of a source text it opens: its
  // NAME.mdd, the folder it is in, the page folder. An untitled text has the page folder only.
  const QString file = m_frame->filePath();
  if (m_resourcesSet && file == m_resourcesOf)
    return;
  m_resourcesSet = true;
  m_resourcesOf = file;
  m_entryView->setPageSource(
      std::make_shared<lexiscribe::TPageResources>(file.isEmpty() ? std::filesystem::path() : toPath(file), PageDir()),
      QByteArrayLiteral("UTF-8"));
}

void TEntryPreview::showCaretEntry(bool newStep) {
  if (!m_entryView || !m_frame || !m_view)
    return;
  updateResources();
  const long caret = m_view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const TTextEntry entry = entryAtLine(m_view, m_view->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret));
  m_waitingForHeadwords = false;
  // Blank lines after the last entry start none.
  if (!entry.valid() || entry.headword.trimmed().isEmpty())
    return;
  const std::string key = entry.headword.toStdString();
  std::string text = textBytes(m_view, entry.body, entry.end).toStdString();
  std::vector<lexiscribe::TFoundEntry> entries;
  QString problem;
  if (lexiscribe::LinkTarget(text)) {
    TTextEntrySource source(m_frame->lowerView(), headwords());
    try {
      entries = lexiscribe::LookUpText(source, key, text);
    } catch (const lexiscribe::Error &error) {
      // The redirect stays on show, the reason above it, as on the MDict page.
      m_waitingForHeadwords = source.pending();
      problem = source.pending() ? TMessageTexts::of(this).previewFindingHeadwords() : QString::fromUtf8(error.what());
    }
  }
  if (entries.empty())
    entries.push_back({key, {}, std::nullopt, std::move(text)});
  m_entryView->showEntries(entries, caret, newStep, problem);
}

bool TEntryPreview::followLink(const QString &target) {
  if (!m_frame || !m_view)
    return false;
  // As the editor's own entry links: as written, without blanks around it, %-escapes decoded, then
  // without an anchor.
  QStringList candidates{target, target.trimmed(), QUrl::fromPercentEncoding(target.trimmed().toUtf8())};
  if (const qsizetype hash = target.indexOf(QLatin1Char('#')); hash > 0)
    candidates.append(target.left(hash).trimmed());
  candidates.removeDuplicates();
  for (const QString &word : std::as_const(candidates)) {
    const std::optional<std::vector<long>> found = headwords().find(word.toUtf8());
    if (!found) {
      // Followed once the headwords have been gathered.
      m_waitingLink = target;
      return true;
    }
    if (found->empty())
      continue;
    // The page left keeps where the caret was, for Back.
    m_entryView->setPlace(m_view->SendScintilla(Sci::SCI_GETCURRENTPOS));
    goTo(found->front(), true);
    if (m_pause)
      m_pause->stop();
    showCaretEntry(true);
    return true;
  }
  return false;
}

void TEntryPreview::goTo(long position, bool entryAtTop) {
  if (!m_view)
    return;
  position = std::clamp(position, 0L, static_cast<long>(m_view->SendScintilla(Sci::SCI_GETLENGTH)));
  const long line = m_view->SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
  m_view->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  m_view->SendScintilla(Sci::SCI_GOTOPOS, position);
  // A followed link shows its entry from the headword line down, as going to a headword does.
  if (entryAtTop)
    m_view->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, m_view->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
}

}  // namespace lexiscribe::app
