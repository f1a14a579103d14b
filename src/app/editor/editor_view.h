#pragma once

#include <Qsci/qsciscintilla.h>

#include <QAccessible>

namespace lexiscribe::app {

// One view of the editor. Two of the component's habits are costly on a large text and are kept in
// check here:
// - It answers an input method's questions about the text around the caret from the caret's line:
//   the stock answer is the whole paragraph, and a dictionary source text has no blank lines, so
//   every keystroke and caret move copied and converted the whole text.
// - Its accessibility support turns every inserted or deleted text into an accessibility event whose
//   offset it counts in characters from the start of the text, on every change, whether or not a
//   client listens. The view reports changes only as they are about to happen (SC_MOD_BEFOREINSERT,
//   SC_MOD_BEFOREDELETE) and asks for the done-change reports, which feed the accessibility events,
//   only while an accessibility client is active.
class TEditorView : public QsciScintilla, public QAccessible::ActivationObserver {
  Q_OBJECT
public:
  explicit TEditorView(QWidget *parent = nullptr);
  ~TEditorView() override;

  // Longest stretch of a line, in bytes on each side of the caret, given as surrounding text.
  static constexpr long kSurroundingBytes = 4096;

  // The change reports every view asks for; the done-change reports (SC_MOD_INSERTTEXT,
  // SC_MOD_DELETETEXT) come on top while an accessibility client is active.
  static int changeEventMask(bool accessibilityActive);

  void accessibilityActiveChanged(bool active) override;

protected:
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

}  // namespace lexiscribe::app
