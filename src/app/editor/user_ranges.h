#pragma once

#include <QList>
#include <QString>

class QsciScintilla;

namespace lexiscribe::app {

class TMessageTexts;

// User ranges: runs of whole lines the user marked with the range commands. A range can be
// collapsible (a box in the symbol margin hides and shows its lines after the first), have its
// lines highlighted, and have a line drawn above its first or below its last line. Its first and
// last lines are tracked by markers, so the range moves with edits above and inside it.
class TUserRanges {
public:
  enum class Attribute { Collapsible, TopLine, BottomLine, Highlight };

  // views: every view of the shared text (hiding lines is done in each).
  explicit TUserRanges(QList<QsciScintilla *> views);

  // The command on view: with a selection, the range of its lines gets the attribute (a range with
  // exactly these lines is reused, else one is made); without one, the attribute of the innermost
  // range at the caret is switched. False when there is nothing to act on.
  bool applyAttribute(QsciScintilla *view, Attribute attribute);
  // Removes the innermost range at the caret of view (its lines are shown again); false if none.
  bool removeAt(QsciScintilla *view);
  bool hasRangeAt(int line) const { return innermostAt(line) >= 0; }
  // Collapses or expands the collapsible range whose first line this is; false if there is none.
  bool toggleCollapse(int line);
  bool isCollapsed(int line) const;
  // Hint for the symbol margin at line ("" when no range begins there).
  QString hint(int line, const TMessageTexts &texts) const;
  // The first and last line of every range, in creation order.
  QList<QPair<int, int>> lineSpans() const;
  bool hasAttribute(int line, Attribute attribute) const;

  // Puts the markers back in place after lines were added or removed.
  void refresh();
  // Forgets every range (the text was replaced).
  void clear();

private:
  struct Range {
    int startHandle = -1;
    int endHandle = -1;
    bool collapsible = false, topLine = false, bottomLine = false, highlight = false, collapsed = false;
  };
  int startLine(const Range &r) const;
  int endLine(const Range &r) const;
  int innermostAt(int line) const;
  void dropLost();
  void setCollapsed(Range &r, bool collapsed);

  QList<QsciScintilla *> m_views;
  QList<Range> m_ranges;
  QList<int> m_visualHandles;
};

}  // namespace lexiscribe::app
