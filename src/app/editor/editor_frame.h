#pragma once

#include <QByteArray>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

#include "editor/editor_command.h"
#include "editor/editor_options.h"
#include "editor/text_marks.h"
#include <memory>

class QMenu;
class QMouseEvent;
class QAction;
class QsciLexer;
class QsciScintilla;
class QSplitter;

namespace lexiscribe::app {

class TBookmarks;
class TEditorPopup;
class TEditorTools;
class TIncrementalSearch;
class TSyncEdit;
class TTokenHints;
class TUserRanges;

// One document's editor: two views on one shared text, stacked in a splitter. The lower view
// ("EditorMaster") is the main one, with sparse line numbers, bookmark images, sync ranges and token
// hints; the upper one ("EditorSlave") starts 0 pixels high and gets room when the splitter is
// dragged down (or setSplit). Bookmarks, selections and carets belong to each view; spelling and
// link marks show in both.
class TEditorFrame : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QFont editorFont READ editorFont WRITE setEditorFont)
  Q_PROPERTY(int tabWidth READ tabWidth WRITE setTabWidth)
  Q_PROPERTY(bool autoIndent READ autoIndent WRITE setAutoIndent)
  Q_PROPERTY(bool hyperlinkHighlight READ hyperlinkHighlight WRITE setHyperlinkHighlight)
  Q_PROPERTY(QString printTitle READ printTitle WRITE setPrintTitle)
  Q_PROPERTY(QString lexerName READ lexerName WRITE setLexerName)
public:
  explicit TEditorFrame(QWidget *parent = nullptr);
  ~TEditorFrame() override;

  QsciScintilla *lowerView() const;
  QsciScintilla *upperView() const;
  // The view that last had focus (the lower one at start, and again once the split is closed).
  QsciScintilla *activeView() const;

  QByteArray text() const;
  // The text's bytes where the editor keeps them, without a copy: valid until the text changes.
  QByteArrayView textView() const;
  // Replaces the whole text; clears the modified flag, the undo history, bookmarks and ranges, and
  // puts the caret at the start.
  void setText(const QByteArray &utf8);
  // The same in pieces, so a large file is never held twice: beginText (with the size to expect),
  // appendText for each piece in order, endText (always, an error on the way included).
  void beginText(qsizetype expectedSize);
  void appendText(QByteArrayView piece);
  void endText();
  bool isModified() const;
  void setModified(bool modified);
  void setReadOnly(bool readOnly);
  bool isReadOnly() const;
  // Remembers the document's path; the extension chooses the lexer (none for unknown ones).
  void setFilePath(const QString &path);
  QString filePath() const;
  void setHyperlinkHighlight(bool on);
  bool hyperlinkHighlight() const { return m_hyperlinks; }
  void setSplit(bool split);
  bool isSplit() const;

  // The lexer by its catalog name ("" = plain text).
  void setLexerName(const QString &name);
  QString lexerName() const { return m_lexerName; }
  // Title printed on every page (the document's caption); "Untitled" or the file name when empty.
  void setPrintTitle(const QString &title) { m_printTitle = title; }
  QString printTitle() const;

  QFont editorFont() const { return m_font; }
  void setEditorFont(const QFont &font);
  // Every option of the window's template editor at once (font, tabs, margins, colours).
  void setEditorOptions(const TEditorOptions &options);
  const TEditorOptions &editorOptions() const { return m_options; }
  int tabWidth() const;
  void setTabWidth(int width);
  bool autoIndent() const;
  void setAutoIndent(bool on);

  // The keys of the window's own commands (its shortcuts): the views leave them to the window,
  // whatever the editor component binds to them by default or through the key mapping.
  void setWindowKeys(const QList<QKeySequence> &keys);

  // Acts on activeView(); dialogs are parented to the frame's window.
  void runCommand(EditorCommand command);
  // Checked state of the toggles ToggleNonPrinted and ToggleWordWrap.
  bool isCommandChecked(EditorCommand command) const;
  bool isCommandEnabled(EditorCommand command) const;

  // Bookmarks 0-9 of a view: toggling sets an unset bookmark at the caret, removes one on the
  // caret's line and moves one from elsewhere to the caret.
  void toggleBookmark(QsciScintilla *view, int n);
  void gotoBookmark(QsciScintilla *view, int n);
  // 0-based line of bookmark n in view, or -1 when unset.
  int bookmarkLine(QsciScintilla *view, int n) const;

  // What the lower view's gutter says at a 0-based line: line-number text and the hint of its images.
  QString lineNumberText(int line) const;
  QString gutterHint(int line) const;
  // Clicking the sync-range image of a line: the selection becomes a sync range, or without one the
  // range ending on that line is removed.
  void syncEditClick(int line);
  // The lower view's hint for the token at a text position; "" when the view has no lexer.
  QString tokenHint(long position) const;

  // The context menu of both views ("PopupMenu1"), prepared for the active view.
  QMenu *contextMenu();
  // The misspelt word at the active view's caret ("" when there is none or no dictionary).
  QString misspeltWordAtCaret() const;
  // The spelling commands for that word: skip it from now on, or add it to the user's dictionary.
  void skipMisspeltWord();
  void addMisspeltWord();

  // The tools this frame shares with the other documents of its window.
  TEditorTools *tools() const;

signals:
  void modificationChanged(bool modified);
  void caretMoved(int line, int column);  // 1-based, for the status bar
  void overwriteModeChanged(bool overwrite);
  // The incremental search's text after every change that leaves it non-empty; empty once the
  // search ended.
  void incrementalSearchText(const QString &text);
  // The whole story of an incremental search, for a status display: started, its text at the start
  // (empty) and after every change (empty again when backspaced away), ended.
  void incrementalSearchStarted();
  void incrementalSearchChanged(const QString &text);
  void incrementalSearchEnded();
  void viewActivated(QsciScintilla *view);  // a view got focus: the window's current view
  // Selection, undo state or read-only state changed: the window may refresh its commands.
  void commandStatesChanged();
  // The lexer's styles were changed through the lexer properties dialog.
  void lexerPropertiesChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;

private:
  void setUpView(QsciScintilla *view, bool lower);
  void connectTools();
  void releaseWindowKeys(QsciScintilla *view);
  void onUpdateUi(QsciScintilla *view, int updated);
  void onTextModified(int position, int type);
  // Shows the lower view's document in the upper view (split open) or an empty one (closed).
  void attachUpper(bool attach);
  // Attaches or detaches the upper view as the splitter's sizes say.
  void followSplitter();
  // Styles what the view is about to show where a jump left it unstyled.
  void styleShownText(QsciScintilla *view);
  void refreshLineNumbers();
  void refreshSyncMarkers();
  void refreshMarks(QsciScintilla *view);
  void refreshAllMarks();
  void showContextMenu(QsciScintilla *view, const QPoint &globalPos, const QPoint &viewportPos, bool byMouse);
  void onMarginClicked(QsciScintilla *view, int margin, int line);
  void onCharAdded(QsciScintilla *view, int ch);
  void copyAsRtf();
  void indentSelection(QsciScintilla *view, bool indent);
  void showCodeTemplates(QsciScintilla *view);
  void insertTemplate(QsciScintilla *view, int index);
  void print(bool preview);
  // More pages than this (about) and printing or a preview asks whether the current entry or the
  // selection will do.
  static constexpr long kPagesToAsk = 2000;
  void showLexerProperties();
  void startIncrementalSearch(QsciScintilla *view);
  void applyLexer();
  void emitCaret(QsciScintilla *view);
  bool showToolTip(QsciScintilla *view, QEvent *event);
  QString foldedBlockHint(QsciScintilla *view, int line) const;
  // The name of the block holding a line (an entry's headword in a source text), or "".
  QString blockName(QsciScintilla *view, int line) const;
  bool foldWithName(QsciScintilla *view, QMouseEvent *event);
  void showScrollHint(QsciScintilla *view);

  QSplitter *m_splitter = nullptr;
  QsciScintilla *m_upper = nullptr;
  QsciScintilla *m_lower = nullptr;
  long m_loadingEventMask = 0;   // the views' change-report mask while a text is loaded
  bool m_loadingReadOnly = false;
  QsciScintilla *m_active = nullptr;
  QString m_filePath;
  QString m_printTitle;
  QString m_lexerName;
  TEditorOptions m_options;
  QFont m_font;
  bool m_hyperlinks = false;
  bool m_upperAttached = false;
  bool m_lastOverwrite = false;
  int m_lastCaretLine = -1;
  bool m_rangeRefreshQueued = false;
  bool m_forcedModified = false;
  int m_createSyncLine = -1;
  QList<int> m_removeSyncLines;
  QList<int> m_windowKeys;
  struct MarkedArea {
    long version = -1, first = -1, count = -1;
  };
  MarkedArea m_lowerMarked, m_upperMarked;
  TTextMarks::LineCache m_markCache;

  int m_createSyncHandle = -1;
  QList<int> m_removeSyncHandles;

  std::unique_ptr<TBookmarks> m_bookmarks;
  std::unique_ptr<TTokenHints> m_tokenHints;
  std::unique_ptr<TUserRanges> m_ranges;
  std::unique_ptr<TSyncEdit> m_sync;
  TIncrementalSearch *m_lowerSearch = nullptr;
  TIncrementalSearch *m_upperSearch = nullptr;
  TEditorPopup *m_popup = nullptr;
  mutable QPointer<TEditorTools> m_tools;
  long m_textVersion = 0;  // counts the text's changes: marks drawn for an older text are drawn again
};

}  // namespace lexiscribe::app
