#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <Qsci/qsciscintilla.h>

#include "base/save_question.h"
#include "editor/editor_frame.h"

class QFileDialog;
class QMenu;
class QMdiArea;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QsciScintilla;

namespace lexiscribe::app {

class MainActions;
class StatusPanels;
class TFileWatch;
class TEntryPreview;
class TRecoveryCopies;
class TTemplateEditor;

// The Editor page: the open text documents, each one TEditorFrame, shown as tabs of `PageControl1`
// or as document windows (`MDIView`). Owns the commands that create, open, save and close documents,
// the save questions, the captions, the current document and view, and the status bar panels.
class EditorPage : public QWidget {
  Q_OBJECT
public:
  EditorPage(MainActions &actions, StatusPanels &status, QWidget *parent = nullptr);
  ~EditorPage() override;

  // The documents in container order (tabs first to last, or windows in creation order).
  QList<TEditorFrame *> documents() const;
  TEditorFrame *currentDocument() const;
  QsciScintilla *currentView() const { return m_currentView; }
  // "Untitled" or the file name, with "*" while the caption shows the document modified.
  QString caption(const TEditorFrame *doc) const;
  // True when doc holds the file at path (the same file after links and "." are resolved).
  static bool IsFile(const TEditorFrame *doc, const QString &path);

  // The hidden template editor whose options every document's views take.
  TTemplateEditor &templateEditor() const { return *m_template; }

  bool MDIView() const { return m_mdiView; }
  void setMDIView(bool value);
  // The entry preview beside the documents (TEntryPreview), shown or hidden.
  bool previewShown() const;
  void setPreviewShown(bool shown);
  TEntryPreview *preview() const { return m_preview; }
  bool HyperlinkHlt() const { return m_hyperlinkHlt; }
  void setHyperlinkHlt(bool value);
  // Every view created afterwards is read-only.
  void setReadOnlyMode(bool on) { m_readOnly = on; }
  bool readOnlyMode() const { return m_readOnly; }

  TEditorFrame *NewDocument();
  // Brings one of the documents to the front (its tab or window made current).
  void activateDocument(TEditorFrame *doc) { makeCurrent(doc); }
  // Opens a file, or activates the document that already has it. Throws the core's Error when the
  // file cannot be read; nothing changes then.
  TEditorFrame *OpenDocument(const QString &path);
  // Writes doc (through a temporary file renamed into place). Asks for a path when saveAs is true or
  // doc is untitled; false when that dialog was cancelled. Throws when the file cannot be written;
  // doc keeps its path, text and modified state then.
  bool SaveDocument(TEditorFrame *doc, bool saveAs);
  SaveAnswer AskSaveChanges(TEditorFrame *doc, bool offerAll);
  // Closes doc without a question. In tabbed mode the last close makes a new untitled document.
  void CloseDocument(TEditorFrame *doc);
  // "close all": asks about modified documents from the last to the first.
  void CloseAllDocuments();
  void SetCurrentView(QsciScintilla *view);
  void UpdateStatusBar(QsciScintilla *view);
  // Builds every caption again ("Untitled" in the interface language chosen since).
  void refreshCaptions();

  // Commands of the ribbon and the document tabs' menu.
  void openWithDialog();
  void saveCurrent(bool saveAs);
  void saveAll();
  void closeCurrent();
  // The documents' part of closing the main window: false when the user keeps it open.
  bool closeQuery();
  // Runs an editor-component command on the current view (or the current document).
  void runEditorCommand(EditorCommand command);
  // Reads doc's file again as text in the named encoding (TTextEncoding::names()), asking first
  // when that discards changes or when some bytes have no meaning in it.
  void reopenWithEncoding(TEditorFrame *doc, const QString &encoding);
  // Saves doc in the named encoding from now on (as SaveDocument); the encoding stays as it was
  // when the save is cancelled or fails.
  bool saveWithEncoding(TEditorFrame *doc, const QString &encoding);
  // The menu of the status bar's encoding button and the ribbon's Encoding command.
  QMenu *encodingMenu() const { return m_encodingMenu; }

  // Puts a file's bytes into doc as its unmodified text. A UTF-8 byte-order mark is not part of the
  // editable text: it is kept aside and written again on save.
  void loadText(TEditorFrame *doc, QByteArrayView bytes);
  // Reads doc's file again (another program changed it); the caret stays on its line. Errors are
  // shown; doc is left as it was then.
  void reloadDocument(TEditorFrame *doc);
  TFileWatch &fileWatch() const { return *m_watch; }
  // Keeps recovery copies of the modified documents in folder from now on (see TRecoveryCopies).
  void setRecoveryFolder(const QString &folder);
  TRecoveryCopies *recovery() const { return m_recovery; }
  // Offers the copies an earlier run left behind: recovered into documents, discarded, or kept for
  // the next start, as the user chooses. True when documents were recovered.
  bool offerRecovery();

Q_SIGNALS:
  // A document read its file, or was written to one (a new name after Save As): recent files.
  void documentFileUsed(const QString &path);

  // The current document's caption changed (application title and print title follow it).
  void currentCaptionChanged(const QString &caption);

private:
  void PlaceDocument(TEditorFrame *doc);
  void PrepareViews(TEditorFrame *doc);
  void CurrentDocumentChanged();
  void makeCurrent(TEditorFrame *doc);
  void refreshCaption(TEditorFrame *doc);
  void saveTo(TEditorFrame *doc, const QString &path);
  bool askBeforeClosing(TEditorFrame *doc);
  void updateEditorActions();
  TEditorFrame *frameOf(QsciScintilla *view) const;
  QString fileFilter() const;
  void buildEncodingMenu();
  void prepareEncodingMenu();
  TEditorFrame *commandDocument() const;

  MainActions &m_actions;
  StatusPanels &m_status;
  QSplitter *m_previewSplit;
  QStackedWidget *m_stack;
  TEntryPreview *m_preview;
  QTabWidget *m_tabs;
  QMdiArea *m_mdi;
  TTemplateEditor *m_template;
  TFileWatch *m_watch;
  TRecoveryCopies *m_recovery = nullptr;
  QPointer<QsciScintilla> m_currentView;
  QPointer<QFileDialog> m_openDialog;
  QPointer<QFileDialog> m_saveDialog;
  QMenu *m_encodingMenu = nullptr;
  bool m_mdiView = false;
  bool m_hyperlinkHlt = true;
  bool m_readOnly = false;
};

}  // namespace lexiscribe::app
