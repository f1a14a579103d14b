#include "editor/editor_frame.h"

#include "base/message_texts.h"
#include "editor/bookmarks.h"
#include "editor/editor_options.h"
#include "editor/editor_popup.h"
#include "editor/editor_tools.h"
#include "editor/editor_view.h"
#include "editor/gutter.h"
#include "editor/hyperlinks.h"
#include "editor/incremental_search.h"
#include "editor/lexer_catalog.h"
#include "editor/source_text_lexer.h"
#include "editor/spell_dictionary.h"
#include "editor/sync_edit.h"
#include "editor/text_marks.h"
#include "editor/token_hints.h"
#include "editor/user_ranges.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscidocument.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QContextMenuEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

TEditorFrame::TEditorFrame(QWidget *parent) : QWidget(parent), m_options(TEditorOptions::defaults()) {
  // Courier New, 13 pixels high (a metric twin such as Liberation Mono where it is missing).
  m_font = m_options.font;

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_splitter = new QSplitter(Qt::Vertical, this);
  m_splitter->setObjectName(QStringLiteral("Splitter2"));
  m_splitter->setHandleWidth(3);
  m_splitter->setOpaqueResize(true);  // resizes live while dragged
  layout->addWidget(m_splitter);

  m_upper = new TEditorView(m_splitter);
  m_upper->setObjectName(QStringLiteral("EditorSlave"));
  m_lower = new TEditorView(m_splitter);
  m_lower->setObjectName(QStringLiteral("EditorMaster"));
  m_splitter->addWidget(m_upper);
  m_splitter->addWidget(m_lower);
  m_splitter->setCollapsible(0, true);
  m_splitter->setCollapsible(1, false);
  m_splitter->setStretchFactor(1, 1);
  // The upper view shows the lower view's document only while the split is open (attachUpper, on
  // its resize events): a second view on a document doubles the work of every change and caret move.
  m_splitter->setSizes({0, 1});
  m_active = m_lower;

  setUpView(m_lower, true);
  setUpView(m_upper, false);
  setFocusProxy(m_lower);

  m_bookmarks = std::make_unique<TBookmarks>(m_lower, m_upper);
  m_tokenHints = std::make_unique<TTokenHints>();
  m_popup = new TEditorPopup(this);
  m_ranges = std::make_unique<TUserRanges>(QList<QsciScintilla *>{m_lower, m_upper});
  m_sync = std::make_unique<TSyncEdit>(m_lower);

  connect(m_lower, &QsciScintilla::modificationChanged, this, [this](bool m) {
    if (!m)
      m_forcedModified = false;
    emit modificationChanged(m || m_forcedModified);
    emit commandStatesChanged();
  });
  connect(m_lower, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char *, int, int, int, int, int, int, int) { onTextModified(position, type); });
  connectTools();
  setHyperlinkHighlight(true);
}

TEditorFrame::~TEditorFrame() {
  // The views outlive this object's members by a moment (QWidget deletes its children last):
  // nothing they send may reach the frame any more.
  for (QsciScintilla *v : {m_lower, m_upper}) {
    v->removeEventFilter(this);
    v->viewport()->removeEventFilter(this);
    disconnect(v, nullptr, this, nullptr);
  }
  for (QObject *search : {static_cast<QObject *>(m_lowerSearch), static_cast<QObject *>(m_upperSearch)})
    disconnect(search, nullptr, this, nullptr);
}

void TEditorFrame::setUpView(QsciScintilla *view, bool lower) {
  view->setUtf8(true);
  view->setFont(m_font);
  view->setEolMode(QsciScintilla::EolWindows);
  gutter::setUpMargins(view, lower);
  applyViewOptions(view, m_options);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  view->installEventFilter(this);
  view->viewport()->installEventFilter(this);

  auto *search = new TIncrementalSearch(view);
  (lower ? m_lowerSearch : m_upperSearch) = search;
  connect(search, &TIncrementalSearch::started, this, &TEditorFrame::incrementalSearchStarted);
  connect(search, &TIncrementalSearch::textChanged, this, [this](const QString &text) {
    emit incrementalSearchChanged(text);
    if (!text.isEmpty())
      emit incrementalSearchText(text);
  });
  connect(search, &TIncrementalSearch::ended, this, [this] {
    emit incrementalSearchText(QString());
    emit incrementalSearchEnded();
  });

  // While the scroll box is dragged, a hint names the line (and entry) that will be at the top.
  connect(view->verticalScrollBar(), &QScrollBar::sliderMoved, this, [this, view] { showScrollHint(view); });
  connect(view->verticalScrollBar(), &QScrollBar::sliderReleased, this, [] { QToolTip::hideText(); });
  view->SendScintilla(Sci::SCI_FOLDDISPLAYTEXTSETSTYLE, static_cast<unsigned long>(Sci::SC_FOLDDISPLAYTEXT_BOXED));

  connect(view, &QsciScintillaBase::SCN_UPDATEUI, this, [this, view](int updated) { onUpdateUi(view, updated); });
  connect(view, &QsciScintillaBase::SCN_CHARADDED, this, [this, view](int ch) { onCharAdded(view, ch); });
  connect(view, &QsciScintilla::marginClicked, this,
          [this, view](int margin, int line, Qt::KeyboardModifiers) { onMarginClicked(view, margin, line); });
  connect(view, &QsciScintilla::cursorPositionChanged, this, [this, view] { emitCaret(view); });
  connect(view, &QsciScintilla::selectionChanged, this, &TEditorFrame::commandStatesChanged);
  // The press carries the modifiers (the release reports none).
  connect(view, &QsciScintillaBase::SCN_INDICATORCLICK, this, [this, view](int position, int modifiers) {
    if (!(modifiers & Sci::SCMOD_CTRL))
      return;
    const QString target = TTextMarks::linkAt(view, position);
    if (!target.isEmpty())
      openLink(target);
  });
  connect(view, &QsciScintilla::userListActivated, this, [this, view](int id, const QString &item) {
    if (id != 1)
      return;
    const auto templates = tools()->codeTemplates();
    for (int i = 0; i < templates.size(); ++i)
      if (item == templates[i].name + QStringLiteral(" - ") + templates[i].description)
        insertTemplate(view, i);
  });
}

TEditorTools *TEditorFrame::tools() const {
  if (!m_tools)
    const_cast<TEditorFrame *>(this)->connectTools();
  return m_tools;
}

void TEditorFrame::connectTools() {
  // A frame moved into a container that has no tools of its own yet (a document window not yet
  // placed) keeps the tools it has: documents share the tools of the main window.
  TEditorTools *t = TEditorTools::find(this);
  if (!t)
    t = m_tools ? m_tools.data() : TEditorTools::of(this);
  if (t == m_tools)
    return;
  if (m_tools)
    disconnect(m_tools, nullptr, this, nullptr);
  m_tools = t;
  connect(t, &TEditorTools::lexerStylesChanged, this, [this](const QString &name) {
    if (m_lower->lexer() && m_lexerName == name)
      applyLexer();
  });
  connect(t, &TEditorTools::dictionaryChanged, this, &TEditorFrame::refreshAllMarks);
  connect(t, &TEditorTools::userStylesChanged, this, [this] {
    for (QsciScintilla *v : {m_lower, m_upper})
      m_tools->userStyles().applyTo(v);
  });
  connect(t, &TEditorTools::keyMappingChanged, this, [this] {
    for (QsciScintilla *v : {m_lower, m_upper}) {
      m_tools->keyMapping().applyTo(v);
      releaseWindowKeys(v);
    }
  });
  for (QsciScintilla *v : {m_lower, m_upper}) {
    if (!v)
      continue;
    t->userStyles().applyTo(v);
    t->keyMapping().applyTo(v);
    releaseWindowKeys(v);
  }
}

void TEditorFrame::setWindowKeys(const QList<QKeySequence> &keys) {
  m_windowKeys.clear();
  for (const QKeySequence &sequence : keys) {
    if (sequence.isEmpty())
      continue;
    const int key = sequence[0].toCombined();
    m_windowKeys.append(key);
    // Shift+Tab arrives as Backtab; the component binds it as Shift+Tab.
    if ((key & ~Qt::KeyboardModifierMask) == Qt::Key_Backtab)
      m_windowKeys.append((key & Qt::KeyboardModifierMask) | Qt::Key_Tab);
  }
  for (QsciScintilla *v : {m_lower, m_upper})
    releaseWindowKeys(v);
}

void TEditorFrame::releaseWindowKeys(QsciScintilla *view) {
  // A key the component binds is taken by the focused view before the window sees it: the keys of
  // the window's commands are taken off the component's own commands.
  for (QsciCommand *command : view->standardCommands()->commands()) {
    if (m_windowKeys.contains(command->key()))
      command->setKey(0);
    if (m_windowKeys.contains(command->alternateKey()))
      command->setAlternateKey(0);
  }
}

bool TEditorFrame::event(QEvent *e) {
  if (e->type() == QEvent::ParentChange)
    connectTools();
  return QWidget::event(e);
}

QsciScintilla *TEditorFrame::lowerView() const { return m_lower; }
QsciScintilla *TEditorFrame::upperView() const { return m_upper; }
QsciScintilla *TEditorFrame::activeView() const { return m_active == m_upper && isSplit() ? m_upper : m_lower; }

QByteArray TEditorFrame::text() const {
  // The raw bytes, so that text which is not valid UTF-8 comes back unchanged.
  const long length = m_lower->SendScintilla(Sci::SCI_GETLENGTH);
  const char *bytes = reinterpret_cast<const char *>(m_lower->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
  return QByteArray(bytes, length);
}

QByteArrayView TEditorFrame::textView() const {
  const long length = m_lower->SendScintilla(Sci::SCI_GETLENGTH);
  return {reinterpret_cast<const char *>(m_lower->SendScintilla(Sci::SCI_GETCHARACTERPOINTER)), length};
}

void TEditorFrame::setText(const QByteArray &utf8) {
  beginText(utf8.size());
  appendText(utf8);
  endText();
}

void TEditorFrame::beginText(qsizetype expectedSize) {
  m_lowerSearch->stop();
  m_upperSearch->stop();
  m_loadingReadOnly = isReadOnly();
  m_lower->SendScintilla(Sci::SCI_SETREADONLY, 0L);
  m_lower->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0L);
  // Nothing listens for the replacement of the whole text (everything that depends on the text is
  // reset at the end), and each view's change notification would carry a copy of the old and the
  // new text: the views do not report it.
  m_loadingEventMask = m_lower->SendScintilla(Sci::SCI_GETMODEVENTMASK);
  for (QsciScintilla *v : {m_lower, m_upper})
    v->SendScintilla(Sci::SCI_SETMODEVENTMASK, 0L);
  m_lower->SendScintilla(Sci::SCI_CLEARALL);
  // Room for typing beyond the text itself: a buffer filled to the brim is copied whole (text and
  // styles, twice the file) on the first key.
  const qsizetype headroom = std::clamp<qsizetype>(expectedSize / 64, 64 * 1024, 4 * 1024 * 1024);
  m_lower->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(std::max<qsizetype>(expectedSize, 0) + headroom));
}

void TEditorFrame::appendText(QByteArrayView piece) {
  if (!piece.isEmpty())
    m_lower->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(piece.size()), piece.data());
}

void TEditorFrame::endText() {
  for (QsciScintilla *v : {m_lower, m_upper}) {
    v->SendScintilla(Sci::SCI_SETMODEVENTMASK, m_loadingEventMask);
    static_cast<TEditorView *>(v)->charOffsets().reset();
  }
  ++m_textVersion;
  m_tokenHints->clear();
  m_lower->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1L);
  m_lower->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  m_lower->SendScintilla(Sci::SCI_SETREADONLY, m_loadingReadOnly ? 1L : 0L);
  m_bookmarks->clear();
  m_ranges->clear();
  m_sync->clear();
  m_createSyncHandle = -1;
  m_createSyncLine = -1;
  m_removeSyncHandles.clear();
  m_removeSyncLines.clear();
  for (QsciScintilla *v : {m_lower, m_upper})
    v->SendScintilla(Sci::SCI_GOTOPOS, 0L);
  // The line numbers are margin texts, kept by the component in an array of every line up to the
  // last one given a text: made now, while the text loads, rather than on the first jump far down.
  const long lastLine = m_lower->SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
  if (lastLine > 0 && !m_lower->SendScintilla(Sci::SCI_MARGINGETTEXT, static_cast<unsigned long>(lastLine), static_cast<char *>(nullptr))) {
    m_lower->SendScintilla(Sci::SCI_MARGINSETTEXT, static_cast<unsigned long>(lastLine), " ");
    m_lower->SendScintilla(Sci::SCI_MARGINSETTEXT, static_cast<unsigned long>(lastLine), static_cast<const char *>(nullptr));
  }
  m_forcedModified = false;
  m_lower->SendScintilla(Sci::SCI_SETSAVEPOINT);
  emit commandStatesChanged();
}

bool TEditorFrame::isModified() const { return m_lower->isModified() || m_forcedModified; }

void TEditorFrame::setModified(bool modified) {
  const bool was = isModified();
  // Scintilla only clears its flag (by a save point); a set flag is kept beside it.
  m_forcedModified = modified && !m_lower->isModified();
  if (!modified)
    m_lower->setModified(false);
  if (was != isModified())
    emit modificationChanged(isModified());
}

void TEditorFrame::setReadOnly(bool readOnly) {
  m_lower->setReadOnly(readOnly);
  m_upper->setReadOnly(readOnly);
  emit commandStatesChanged();
}

bool TEditorFrame::isReadOnly() const { return m_lower->isReadOnly(); }

void TEditorFrame::setFilePath(const QString &path) {
  m_filePath = path;
  setLexerName(tools()->lexerLibrary().lexerForFile(path));
}

QString TEditorFrame::filePath() const { return m_filePath; }

QString TEditorFrame::printTitle() const {
  if (!m_printTitle.isEmpty())
    return m_printTitle;
  return m_filePath.isEmpty() ? TMessageTexts::of(this).untitled() : QFileInfo(m_filePath).fileName();
}

void TEditorFrame::setLexerName(const QString &name) {
  if (name == m_lexerName && (name.isEmpty() || m_lower->lexer()))
    return;
  m_lexerName = name;
  applyLexer();
}

void TEditorFrame::applyLexer() {
  for (QsciScintilla *v : {m_lower, m_upper}) {
    QsciLexer *old = v->lexer();
    QsciLexer *lexer = createLexer(m_lexerName, v);
    if (lexer) {
      // Every style in the editor's font, keeping the lexer's bold and italic.
      for (int st = 0; st < 128; ++st) {
        if (lexer->description(st).isEmpty())
          continue;
        QFont f = m_font;
        f.setBold(lexer->defaultFont(st).bold());
        f.setItalic(lexer->defaultFont(st).italic());
        lexer->setFont(f, st);
      }
      lexer->setDefaultFont(m_font);
      tools()->applyLexerStyles(m_lexerName, lexer);
    }
    // Setting a lexer asks for the whole text to be styled at once; with signals held back the
    // request is dropped, and the text is styled as it comes into view (everything that needs
    // styles further on asks for them first).
    const bool blocked = v->blockSignals(true);
    v->setLexer(lexer);
    v->blockSignals(blocked);
    if (!lexer)
      v->setFont(m_font);
    if (old)
      old->deleteLater();
    gutter::setUpMargins(v, v == m_lower);
    applyViewOptions(v, m_options);
    tools()->userStyles().applyTo(v);
  }
  // Markers and texts of the margins survive, but their lines need restyling.
  m_markCache.clear();
  m_lowerMarked = {};
  m_upperMarked = {};
  refreshLineNumbers();
}

void TEditorFrame::setEditorFont(const QFont &font) {
  m_font = fontInPoints(font);
  m_options.font = m_font;
  for (QsciScintilla *v : {m_lower, m_upper}) {
    v->setFont(m_font);
    applyViewOptions(v, m_options);
  }
  if (!m_lexerName.isEmpty())
    applyLexer();
}

void TEditorFrame::setEditorOptions(const TEditorOptions &options) {
  m_options = options;
  m_font = fontInPoints(options.font);
  m_options.font = m_font;
  for (QsciScintilla *v : {m_lower, m_upper}) {
    v->setFont(m_font);
    v->setOverwriteMode(options.overwrite);
    gutter::setUpMargins(v, v == m_lower);
    applyViewOptions(v, m_options);
    tools()->userStyles().applyTo(v);
  }
  if (!m_lexerName.isEmpty())
    applyLexer();
  m_lowerMarked = {};
  m_upperMarked = {};
  refreshLineNumbers();
}

int TEditorFrame::tabWidth() const { return m_lower->tabWidth(); }
void TEditorFrame::setTabWidth(int width) {
  m_options.tabWidth = width;
  m_lower->setTabWidth(width);
  m_upper->setTabWidth(width);
}
bool TEditorFrame::autoIndent() const { return m_lower->autoIndent(); }
void TEditorFrame::setAutoIndent(bool on) {
  m_options.autoIndent = on;
  m_lower->setAutoIndent(on);
  m_upper->setAutoIndent(on);
}

void TEditorFrame::setHyperlinkHighlight(bool on) {
  m_hyperlinks = on;
  if (!on)
    TTextMarks::clearLinks(m_lower);
  refreshAllMarks();
}

void TEditorFrame::setSplit(bool split) {
  const QList<int> sizes = m_splitter->sizes();
  const int total = std::max(2, sizes.value(0) + sizes.value(1));
  attachUpper(split);
  if (split)
    m_splitter->setSizes({total / 2, total - total / 2});
  else
    m_splitter->setSizes({0, total});
}

void TEditorFrame::attachUpper(bool attach) {
  if (attach == m_upperAttached)
    return;
  m_upperAttached = attach;
  m_upperSearch->stop();
  if (attach) {
    m_upper->setDocument(m_lower->document());
    // A view takes a document with everything unfolded: user ranges fold again.
    m_ranges->refresh();
  } else {
    m_upper->setDocument(QsciDocument());
    if (m_active == m_upper) {
      m_active = m_lower;
      emit viewActivated(m_lower);
    }
  }
  m_upperMarked = {};
}

bool TEditorFrame::isSplit() const {
  const_cast<TEditorFrame *>(this)->followSplitter();
  return m_upperAttached;
}

void TEditorFrame::followSplitter() { attachUpper(m_splitter->sizes().value(0) > 0); }

// ---- events

void TEditorFrame::emitCaret(QsciScintilla *view) {
  if (view != activeView())
    return;
  const long pos = view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long line = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, pos);
  const long column = view->SendScintilla(Sci::SCI_GETCOLUMN, pos);
  emit caretMoved(static_cast<int>(line) + 1, static_cast<int>(column) + 1);
}

bool TEditorFrame::eventFilter(QObject *watched, QEvent *event) {
  QsciScintilla *view = nullptr;
  for (QsciScintilla *v : {m_lower, m_upper})
    if (watched == v || watched == v->viewport())
      view = v;
  if (!view)
    return QWidget::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::Paint:
    if (view == m_upper)
      followSplitter();
    // What a jump left unstyled is styled before it is painted.
    if (watched == view->viewport())
      styleShownText(view);
    break;
  case QEvent::Resize:
  case QEvent::Show:
    // However the splitter moves (dragged, set, the frame resized), the upper view holds the text
    // exactly while it has room.
    if (watched == m_upper)
      followSplitter();
    break;
  case QEvent::MouseButtonPress:
    if (watched == view->viewport() && foldWithName(view, static_cast<QMouseEvent *>(event)))
      return true;
    break;
  case QEvent::FocusIn:
    if (view == m_upper)
      followSplitter();
    view->setCaretLineVisible(true);
    view->SendScintilla(Sci::SCI_HIDESELECTION, 0L);
    if (watched == view && m_active != view) {
      m_active = view;
      emit viewActivated(view);
    } else if (watched == view) {
      emit viewActivated(view);
    }
    emitCaret(view);
    emit commandStatesChanged();
    break;
  case QEvent::FocusOut:
    // The current line and the selection show only while the view has the focus; a menu or
    // tooltip popping up over the view does not take them away.
    if (watched == view && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
      view->setCaretLineVisible(false);
      view->SendScintilla(Sci::SCI_HIDESELECTION, 1L);
    }
    break;
  case QEvent::ContextMenu: {
    auto *e = static_cast<QContextMenuEvent *>(event);
    const QPoint local = view->viewport()->mapFromGlobal(e->globalPos());
    showContextMenu(view, e->globalPos(), local, e->reason() == QContextMenuEvent::Mouse);
    return true;
  }
  case QEvent::ToolTip:
    if (watched == view->viewport())
      return showToolTip(view, event);
    break;
  case QEvent::KeyRelease: {
    const bool overwrite = view->overwriteMode();
    if (overwrite != m_lastOverwrite) {
      m_lastOverwrite = overwrite;
      emit overwriteModeChanged(overwrite);
    }
    break;
  }
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void TEditorFrame::styleShownText(QsciScintilla *view) {
  auto *lexer = qobject_cast<TSourceTextLexer *>(view->lexer());
  if (!lexer || (view == m_upper && !m_upperAttached))
    return;
  const long firstVisible = view->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
  const long onScreen = view->SendScintilla(Sci::SCI_LINESONSCREEN) + 1;
  const long lines = view->SendScintilla(Sci::SCI_GETLINECOUNT);
  const long first = view->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstVisible);
  const long last = std::min(lines - 1, view->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstVisible + onScreen));
  lexer->styleSkipped(view->SendScintilla(Sci::SCI_POSITIONFROMLINE, first), view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, last) + 1);
}

void TEditorFrame::onTextModified(int position, int type) {
  // The views report changes as they are about to happen (TEditorView); what depends on the text
  // is refreshed later, once the change is made.
  if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) {
    ++m_textVersion;
    // Styles before the changed line stay as they are, and so does the count of tokens up to there.
    if (m_tokenHints->holdsCount())
      m_tokenHints->textChanging(m_lower->SendScintilla(Sci::SCI_POSITIONFROMLINE, m_lower->SendScintilla(Sci::SCI_LINEFROMPOSITION, position)));
    if (!m_rangeRefreshQueued && !m_ranges->lineSpans().isEmpty()) {
      m_rangeRefreshQueued = true;
      QTimer::singleShot(0, this, [this] {
        m_rangeRefreshQueued = false;
        m_ranges->refresh();
      });
    }
  }
}

void TEditorFrame::onUpdateUi(QsciScintilla *view, int updated) {
  if (view == m_lower) {
    if (updated & (Sci::SC_UPDATE_SELECTION | Sci::SC_UPDATE_CONTENT))
      m_sync->update();
    refreshSyncMarkers();
    refreshLineNumbers();
  }
  refreshMarks(view);
  if (updated & Sci::SC_UPDATE_CONTENT)
    refreshMarks(view == m_lower ? m_upper : m_lower);
  const bool overwrite = view->overwriteMode();
  if (overwrite != m_lastOverwrite) {
    m_lastOverwrite = overwrite;
    emit overwriteModeChanged(overwrite);
  }
}

void TEditorFrame::refreshMarks(QsciScintilla *view) {
  if (view == m_upper && (!m_upperAttached || !view->isVisible()))
    return;
  MarkedArea &area = view == m_lower ? m_lowerMarked : m_upperMarked;
  const MarkedArea now{m_textVersion, view->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE),
                       view->SendScintilla(Sci::SCI_LINESONSCREEN)};
  if (now.version == area.version && now.first == area.first && now.count == area.count)
    return;
  area = now;
  TSpellDictionary *dictionary = tools()->dictionary();
  TTextMarks::markVisibleLines(view, dictionary, m_hyperlinks, m_markCache);
}

void TEditorFrame::refreshAllMarks() {
  m_markCache.clear();
  m_lowerMarked = {};
  m_upperMarked = {};
  refreshMarks(m_lower);
  refreshMarks(m_upper);
}

}  // namespace lexiscribe::app
