#pragma once

#include "editor/char_offsets.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>

#include <optional>

namespace lexiscribe::app {

// One view of the editor. Two of the component's habits are costly on a large text and are kept in
// check here:
// - It answers an input method's questions about the text around the caret from the caret's line:
//   the stock answer is the whole paragraph, and a dictionary source text has no blank lines, so
//   every keystroke and caret move copied and converted the whole text.
// - Its accessibility support counts characters from the start of the text: for every inserted or
//   deleted text (from the done-change reports) and, once its accessible object exists (Qt makes it
//   when the view takes the focus in a real window, whether or not a client listens), on every caret
//   move. The view asks only for the reports made before a change (SC_MOD_BEFOREINSERT,
//   SC_MOD_BEFOREDELETE), its accessible object is our own (`EditorAccessible`), which counts from
//   checkpoints (`CharOffsets`), and caret moves and edits are reported to it only while an
//   accessibility client is active.
class TEditorView : public QsciScintilla, public QAccessible::ActivationObserver {
  Q_OBJECT
public:
  explicit TEditorView(QWidget *parent = nullptr);
  ~TEditorView() override;

  // Longest stretch of a line, in bytes on each side of the caret, given as surrounding text.
  static constexpr long kSurroundingBytes = 4096;

  // The change reports every view asks for: none after a change is done (SC_MOD_INSERTTEXT,
  // SC_MOD_DELETETEXT), which would make the component count characters from the start.
  static int changeEventMask();

  // Character offsets of this view's text for accessibility clients.
  CharOffsets &charOffsets() { return m_offsets; }

  void accessibilityActiveChanged(bool active) override { m_clientListening = active; }

protected:
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
  void reportChange(int position, int type, const char *text, int length);
  void reportCaret();
  void flushInsertion();

  struct PendingInsertion {
    long position;
    long length;
    long offset;
  };

  CharOffsets m_offsets{this};
  long m_reportedCaret = -1;  // character offset of the caret last reported to a client
  bool m_clientListening = QAccessible::isActive();
  std::optional<PendingInsertion> m_pendingInsertion;  // made, not yet reported to the client
};

}  // namespace lexiscribe::app
