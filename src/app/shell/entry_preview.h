#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QTimer;
class QsciScintilla;

namespace lexiscribe::app {

class TEditorFrame;
class TEntryView;
class TTextHeadwords;

// The Editor page's preview: the entry under the caret of the current view, as the MDict page shows
// it (the same page, style and resource rules: the text's NAME.mdd, then the files beside it), beside
// the editor. It follows the caret from entry to entry and after typing, once the text has rested
// for kPause ms; only the entry's own bytes are read. A redirect shows its target, found through the
// text's headwords (TTextHeadwords, gathered when first needed); an entry link clicked in the page
// moves the editor to that headword's first entry, and Back (the page's button, Alt+Left) brings the
// editor back. While hidden it follows nothing, keeps no headwords and has no timer running.
class TEntryPreview : public QWidget {
  Q_OBJECT
public:
  explicit TEntryPreview(QWidget *parent = nullptr);
  ~TEntryPreview() override;

  static constexpr int kPause = 150;

  // The document and view whose caret the preview follows (null: none).
  void setView(TEditorFrame *frame, QsciScintilla *view);
  // Shows the caret's entry now (the pause's end does it otherwise).
  void refresh();
  // The page (null until the preview was first shown).
  TEntryView *entryView() const { return m_entryView; }
  // Whether a refresh waits for the end of a pause, and whether the text's headwords are kept.
  bool refreshPending() const;
  bool holdsHeadwords() const { return m_headwords != nullptr; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void follow(bool on);
  void showCaretEntry(bool newStep);
  bool followLink(const QString &target);
  void goTo(long position, bool entryAtTop);
  TTextHeadwords &headwords();
  void updateResources();

  QPointer<TEditorFrame> m_frame;
  QPointer<QsciScintilla> m_view;
  TEntryView *m_entryView = nullptr;
  QTimer *m_pause = nullptr;
  std::unique_ptr<TTextHeadwords> m_headwords;
  QList<QMetaObject::Connection> m_following;
  QString m_resourcesOf;          // the file the page's resources are found for
  bool m_resourcesSet = false;
  bool m_waitingForHeadwords = false;  // the page shown wants the headwords being gathered
  QString m_waitingLink;               // a link clicked while they were gathered
};

}  // namespace lexiscribe::app
