/*
 * Maps byte positions to character offsets and back by counting UTF-8 lead bytes from the nearest
 * checkpoint, a {position, offset} pair made about every step bytes and ordered by both fields.
 * Each question first calls `follow`, which starts over when the view's document pointer changed
 * and counts any insertion that was reported earlier. `beforeInsert` and `beforeDelete` move the
 * later checkpoints and drop the deleted ones. Text is read through range pointers on each side of
 * the gap, so counting never moves text.
 */
#include "editor/char_offsets.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <string_view>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

namespace {

// Every byte except a UTF-8 continuation byte (10xxxxxx) starts a character: 0xC3 does, 0xA9 does
// not.
bool startsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

long countStarts(std::string_view bytes) {
  long n = 0;
  for (const char c : bytes)
    n += startsCharacter(static_cast<unsigned char>(c));
  return n;
}

// Calls `visit` with the text of [from, to) in at most two pieces, each lying on one side of the
// editor's gap, so that reading them moves no text. `visit` returns false to stop.
template <typename Visit> void forPieces(QsciScintilla *view, long from, long to, Visit visit) {
  const long gap = view->SendScintilla(Sci::SCI_GETGAPPOSITION);
  auto piece = [&](long start, long stop) {
    if (stop <= start)
      return true;
    const auto *base = reinterpret_cast<const char *>(view->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, stop - start));
    return visit(start, std::string_view(base, static_cast<std::size_t>(stop - start)));
  };
  // The second piece is read only if the first did not stop the visit. With from 10, to 50 and gap
  // 30, the pieces are [10,30) and [30,50); with the gap outside the range, one of them is empty
  // and skipped.
  if (piece(from, std::min(to, gap)))
    piece(std::max(from, gap), to);
}

}  // namespace

CharOffsets::CharOffsets(QsciScintilla *view, long step) : m_view(view), m_step(std::max(step, 4L)) {}

void CharOffsets::follow() {
  const long document = m_view->SendScintilla(Sci::SCI_GETDOCPOINTER);
  if (document != m_document || m_checkpoints.empty()) {
    m_document = document;
    // Every lookup relies on the {0,0} checkpoint being present, because it lies at or before any
    // position or offset.
    m_checkpoints.assign(1, Checkpoint{0, 0});
    m_insertedAt = -1;
  }
  settleInsertion();
}

void CharOffsets::settleInsertion() {
  if (m_insertedAt < 0)
    return;
  const long position = m_insertedAt;
  const long length = m_insertedLength;
  m_insertedAt = -1;
  // With only {0,0} left, no checkpoint lies after the insertion, so counting its characters would
  // be wasted work.
  if (m_checkpoints.size() <= 1)
    return;
  // The inserted text is in the document now, so its characters can be counted. Checkpoints after
  // the insertion point move right by its bytes and characters.
  shiftAfter(position, length, count(position, position + length));
}

void CharOffsets::shiftAfter(long position, long bytes, long chars) {
  for (auto &c : m_checkpoints) {
    // A checkpoint exactly at the position stays where it is, because text inserted there comes
    // after it.
    if (c.position > position) {
      c.position += bytes;
      c.offset += chars;
    }
  }
}

bool CharOffsets::isUtf8() const { return m_view->SendScintilla(Sci::SCI_GETCODEPAGE) == Sci::SC_CP_UTF8; }

long CharOffsets::length() const { return m_view->SendScintilla(Sci::SCI_GETLENGTH); }

long CharOffsets::count(long from, long to) const {
  // Outside UTF-8, each byte is one character.
  if (!isUtf8())
    return std::max(0L, to - from);
  long n = 0;
  forPieces(m_view, from, to, [&n](long, std::string_view bytes) {
    n += countStarts(bytes);
    return true;
  });
  return n;
}

const CharOffsets::Checkpoint &CharOffsets::checkpointAtOrBefore(long position) {
  const long end = length();
  position = std::clamp(position, 0L, end);
  // Checkpoints are added one step past the last one until the last lies within a step of the
  // position. With a 1 MiB step and position 2.5 MiB, checkpoints are made near 1 MiB and 2 MiB.
  while (m_checkpoints.back().position + m_step <= position) {
    const Checkpoint last = m_checkpoints.back();
    long next = last.position + m_step;
    // A checkpoint stands at the start of a character.
    while (next < end && isUtf8() && !startsCharacter(static_cast<unsigned char>(m_view->SendScintilla(Sci::SCI_GETCHARAT, next))))
      ++next;
    // Only the bytes since the previous checkpoint are counted, not the whole text from its start.
    m_checkpoints.push_back({next, last.offset + count(last.position, next)});
  }
  // upper_bound finds the first checkpoint past the position, and the one before it is the answer.
  // That one always exists because the first checkpoint is at 0.
  auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), position,
                                [](long p, const Checkpoint &c) { return p < c.position; });
  return *std::prev(after);
}

long CharOffsets::offsetOf(long position) {
  follow();
  position = std::clamp(position, 0L, length());
  const Checkpoint &from = checkpointAtOrBefore(position);
  return from.offset + count(from.position, position);
}

long CharOffsets::characterCount() { return offsetOf(length()); }

long CharOffsets::positionOf(long offset) {
  follow();
  const long end = length();
  if (!isUtf8())
    return std::clamp(offset, 0L, end);
  // Checkpoints up to the one past the offset (or the end of the text).
  while (m_checkpoints.back().offset <= offset && m_checkpoints.back().position + m_step <= end)
    checkpointAtOrBefore(m_checkpoints.back().position + m_step);
  auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), offset,
                                [](long o, const Checkpoint &c) { return o < c.offset; });
  const Checkpoint from = *std::prev(after);
  long left = offset - from.offset;
  long found = end;
  // The scan counts lead bytes from the checkpoint. For offset 7 from a checkpoint at offset 5,
  // the third lead byte is the answer. If the text ends first, found keeps the text's length.
  forPieces(m_view, from.position, end, [&](long start, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (!startsCharacter(static_cast<unsigned char>(bytes[i])))
        continue;
      if (left-- == 0) {
        found = start + static_cast<long>(i);
        return false;
      }
    }
    return true;
  });
  return found;
}

void CharOffsets::beforeInsert(long position, long length) {
  if (m_checkpoints.size() <= 1 || length <= 0)
    return;
  // A different document means the checkpoints describe other text, so they are dropped instead of
  // shifted.
  if (m_view->SendScintilla(Sci::SCI_GETDOCPOINTER) != m_document)
    return reset();
  // Only one pending insertion is held at a time, so an earlier one is counted before this one
  // replaces it.
  settleInsertion();
  m_insertedAt = position;
  m_insertedLength = length;
}

void CharOffsets::beforeDelete(long position, long length) {
  if (m_checkpoints.size() <= 1 || length <= 0)
    return;
  if (m_view->SendScintilla(Sci::SCI_GETDOCPOINTER) != m_document)
    return reset();
  settleInsertion();
  const long end = position + length;
  // The characters are counted now, while the text to be deleted still exists.
  const long chars = count(position, end);
  // Checkpoints strictly inside the deleted range would point into removed text. A checkpoint at
  // the range's end is kept and moves back to the deletion position.
  std::erase_if(m_checkpoints, [&](const Checkpoint &c) { return c.position > position && c.position < end; });
  shiftAfter(position, -length, -chars);
}

}  // namespace lexiscribe::app
