#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QsciScintilla;
class QSplitter;

namespace lexiscribe::app {

// Commands of the text editor that the main window forwards to the current frame.
enum class EditorCommand {
  Undo, Redo, Cut, Copy, Paste, Clear, DeleteRange, SelectAll, CopyAsRtf,
  Find, SearchAgain, Replace, IncrementalSearch, FindWordNext, FindWordPrior,
  ToggleNonPrinted, ToggleWordWrap,
  MakeCollapsible, RangeBottomLine, RangeTopLine, HighlightLines, SyncEdit, Unindent, Indent,
  CodeTemplates, Print, Preview, LexerProperties };

// One document's editor: two views on one shared text, stacked in a splitter. The lower view is the
// main one; the upper one shows only while the frame is split.
class TEditorFrame : public QWidget {
  Q_OBJECT
public:
  explicit TEditorFrame(QWidget *parent = nullptr);
  ~TEditorFrame() override;

  QsciScintilla *lowerView() const;
  QsciScintilla *upperView() const;
  // The view that last had focus (the lower one at start).
  QsciScintilla *activeView() const;

  QByteArray text() const;
  // Replaces the whole text; clears the modified flag and the undo history.
  void setText(const QByteArray &utf8);
  bool isModified() const;
  void setModified(bool modified);
  void setReadOnly(bool readOnly);
  bool isReadOnly() const;
  // Remembers the document's path; the extension chooses the lexer.
  void setFilePath(const QString &path);
  QString filePath() const;
  void setHyperlinkHighlight(bool on);
  void setSplit(bool split);
  bool isSplit() const;

  // Acts on activeView(); dialogs are parented to the frame's window.
  void runCommand(EditorCommand command);
  // Checked state of the toggles ToggleNonPrinted and ToggleWordWrap.
  bool isCommandChecked(EditorCommand command) const;
  bool isCommandEnabled(EditorCommand command) const;

signals:
  void modificationChanged(bool modified);
  void caretMoved(int line, int column);  // 1-based, for the status bar
  void overwriteModeChanged(bool overwrite);
  void incrementalSearchText(const QString &text);  // empty = search ended
  void viewActivated(QsciScintilla *view);  // a view got focus: the window's current view

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setUpView(QsciScintilla *view);

  QSplitter *splitter_ = nullptr;
  QsciScintilla *upper_ = nullptr;
  QsciScintilla *lower_ = nullptr;
  QsciScintilla *active_ = nullptr;
  QString filePath_;
  bool hyperlinkHighlight_ = false;
};

}  // namespace lexiscribe::app
