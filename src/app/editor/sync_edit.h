#pragma once

#include <QList>
#include <QPair>
#include <memory>

class QsciScintilla;

namespace lexiscribe::app {

// Synchronised editing in the main view. A sync range is a stretch of text (kept as an indicator,
// so it follows edits). While the caret stands in a word of a sync range that occurs there more
// than once, every occurrence gets a caret of its own (Scintilla's multiple selections), so typing
// edits all of them at once.
class TSyncEdit {
public:
  explicit TSyncEdit(QsciScintilla *view);
  ~TSyncEdit();

  // Makes [start, end) a sync range (ranges it overlaps are dropped); false when it is empty.
  bool addRange(long start, long end);
  // Removes the sync range that ends on line; false if none does.
  bool removeEndingOn(int line);
  // Removes the range holding position; false if none does.
  bool removeAt(long position);
  bool rangeAt(long position, long *start = nullptr, long *end = nullptr) const;
  // Byte ranges [start, end) of every sync range, in text order.
  QList<QPair<long, long>> ranges() const;
  int rangeEndingOn(int line) const;  // index into ranges() or -1

  // Brings the carets in line with the caret's word; call when the selection or text changed.
  void update();
  void clear();

private:
  class MouseWatch;
  void dropCarets();

  QsciScintilla *m_view;
  int m_nextId = 1;
  bool m_updating = false;
  bool m_ownCarets = false;
  bool m_mouseDown = false;
  std::unique_ptr<MouseWatch> m_mouse;
};

}  // namespace lexiscribe::app
