#pragma once

#include <vector>

class QsciScintilla;

namespace lexiscribe::app {

// Character offsets of byte positions in a view's text, as accessibility clients count them (one a
// character of a UTF-8 text, one a byte otherwise). A position is counted from the nearest checkpoint
// before it; checkpoints are made every `step` bytes as the questions reach further and follow the
// edits, so after the first question that reaches the end of a large text none counts from its start
// again. Nothing is counted until someone asks, and the text is read in place on each side of the
// editor's gap, never copied.
class CharOffsets {
public:
  static constexpr long kDefaultStep = 1L << 20;

  explicit CharOffsets(QsciScintilla *view, long step = kDefaultStep);

  long offsetOf(long position);
  // The position of the character at `offset` (the text's length past its last character).
  long positionOf(long offset);
  long characterCount();

  // Keep the checkpoints in step with a change about to be made (SC_MOD_BEFOREINSERT,
  // SC_MOD_BEFOREDELETE). The report made before an insertion does not carry the text, so the
  // inserted characters are counted once they are there, at the next question or change.
  void beforeInsert(long position, long length);
  void beforeDelete(long position, long length);

  // Forgets the checkpoints (after a change that was not reported).
  void reset() {
    m_checkpoints.clear();
    m_insertedAt = -1;
  }

  // Checkpoints made so far (for tests).
  std::size_t checkpointCount() const { return m_checkpoints.size(); }

private:
  struct Checkpoint {
    long position;
    long offset;
  };

  // Starts over when the view shows another document than the one counted, and counts an
  // insertion reported before it was made.
  void follow();
  void settleInsertion();
  // Moves the checkpoints after `position` by a change of `bytes` bytes and `chars` characters.
  void shiftAfter(long position, long bytes, long chars);
  bool isUtf8() const;
  long length() const;
  // Characters in [from, to).
  long count(long from, long to) const;
  // Makes checkpoints up to `position`, then returns the last one at or before it.
  const Checkpoint &checkpointAtOrBefore(long position);

  QsciScintilla *m_view;
  long m_step;
  long m_document = 0;
  std::vector<Checkpoint> m_checkpoints;  // by position; the first is {0, 0}
  long m_insertedAt = -1;                 // an insertion reported but not yet counted
  long m_insertedLength = 0;
};

}  // namespace lexiscribe::app
