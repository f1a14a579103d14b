/*
 * Splits a dictionary source text into entries by position. Next reads a headword line with
 * ReadLine(true), then body lines with ReadLine(false) until an end line, and fills a
 * SourceTextEntry with offsets and sizes. ReadLine takes lines from LineReader. A line too long to
 * hold reaches a callback in pieces, and EndLineMatcher decides from those pieces whether it is an
 * end line or blank. Refuse throws in a strict scan or passes the fault to an observer, and Show
 * passes each line to that observer. CheckUtf8 must come before the lines it should check.
 */
#include "readers/source_text_scan.h"

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"
#include "common/utf8_check.h"

namespace lexiscribe {

namespace {

// Every byte up to 0x20 counts as blank, control bytes included, the same set IsEndLine trims. An
// empty line is blank.
bool IsBlank(std::string_view line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) > 0x20) return false;
  return true;
}

// Body lines up to this length are held as they are; longer ones are only measured and matched.
constexpr std::size_t kHeldLine = std::size_t{1} << 20;

}  // namespace

// For example " </>\t" trims to "</>" and is an end line, while "</ >" is not.
bool IsEndLine(std::string_view Line) {
  std::size_t begin = 0, end = Line.size();
  while (begin < end && static_cast<unsigned char>(Line[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(Line[end - 1]) <= 0x20) --end;
  return Line.substr(begin, end - begin) == "</>";
}

// State 5 is final, so a piece arriving after a mismatch costs nothing. For " </> " the states run
// 0, 1, 2, 3, 4. A byte other than a blank after state 3 or 4 ends in 5.
void EndLineMatcher::Feed(std::string_view Piece) {
  for (const char c : Piece) {
    if (m_state == 5) return;
    const bool blank = static_cast<unsigned char>(c) <= 0x20;
    switch (m_state) {
      case 0: m_state = blank ? 0 : (c == '<' ? 1 : 5); break;
      case 1: m_state = c == '/' ? 2 : 5; break;
      case 2: m_state = c == '>' ? 3 : 5; break;
      default: m_state = blank ? 4 : 5; break;
    }
  }
}

// m_text is built from m_name, which works only because m_name is declared before m_text and so is
// initialized first.
SourceTextScanner::SourceTextScanner(std::filesystem::path Name) : m_name(std::move(Name)), m_text(m_name) {}

SourceTextScanner::SourceTextScanner(std::unique_ptr<TByteStream> Stream, std::filesystem::path Name)
    : m_name(std::move(Name)), m_text(std::move(Stream)) {}

SourceTextScanner::~SourceTextScanner() = default;

// A long line's bytes are not in m_line, so the matcher's verdict, kept in m_longEnd, takes its
// place.
bool SourceTextScanner::AtEndLine() const { return m_longEnd || IsEndLine(m_line); }

void SourceTextScanner::Refuse(ScanFault Fault, std::uint64_t LineNumber, std::uint64_t Offset,
                               const std::string& Message) {
  // A lenient scan returns here after reporting, and the caller goes on as if the line were
  // acceptable.
  if (!m_observer) throw Error(ErrorKind::Format, fmt::format("line {}: {}", LineNumber, Message), m_name);
  m_observer->Fault(Fault, LineNumber, Offset, Message);
}

void SourceTextScanner::Show(ScannedLineKind Kind) {
  if (!m_observer) return;
  ScannedLine line;
  line.Text = m_line;
  line.Number = m_lineNumber;
  // On the first line a byte-order mark is skipped, so Offset points at the text's first byte
  // after the mark.
  line.Offset = m_lineStart + (m_bom && m_lineStart == 0 ? kUtf8Mark.size() : 0);
  line.Break = m_text.BreakChar();
  line.BreakLength = m_breakLength;
  line.Long = m_text.WasLong();
  line.Kind = Kind;
  m_observer->Line(line);
}

bool SourceTextScanner::ReadLine(bool HeadWordLine) {
  // The number is committed to m_lineNumber only once a line was read, so at the end of the text
  // the count stays unchanged.
  const std::uint64_t number = m_lineNumber + 1;
  std::size_t breakLength = 0;
  std::uint64_t length = 0;
  bool tooLong = false;
  EndLineMatcher matcher;
  Utf8Check utf8;
  // The first line may carry the byte-order mark in front of its headword.
  const std::size_t held = HeadWordLine ? kMaxHeadWordBytes + (m_pos == 0 ? kUtf8Mark.size() : 0) : kHeldLine;
  // The callback receives the pieces of a line longer than held. On a strict headword line the
  // first piece is already an error, so an endless line is never gathered.
  const bool more = m_text.Next(m_line, breakLength, held, [&](std::string_view piece) {
    if (HeadWordLine && !m_observer)
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: the headword is longer than {} bytes, the most a headword can have", number,
                              kMaxHeadWordBytes),
                  m_name);
    length += piece.size();
    // The record limit is flagged once per line. A strict scan throws at once; a lenient one keeps
    // reading and reports the fault after the line ends.
    if (length >= kMaxRecordBytes && !tooLong) {
      if (!m_observer)
        throw Error(ErrorKind::Format,
                    fmt::format("line {}: the line is longer than an entry's record can be ({} bytes)", number,
                                kMaxRecordBytes),
                    m_name);
      tooLong = true;
    }
    matcher.Feed(piece);
    if (m_observer) m_observer->Piece(piece);
    if (m_checkUtf8) utf8.Feed(piece);
  });
  if (!more) return false;
  // For a long line m_line is empty, so whether it was an end line or blank comes from the matcher
  // alone.
  m_longEnd = m_text.WasLong() && matcher.Matched();
  m_longBlank = m_text.WasLong() && matcher.AllBlank();
  m_longHead = HeadWordLine && m_text.WasLong();
  m_lineStart = m_text.LineStart();
  m_pos = m_text.Position();
  m_lineNumber = number;
  m_breakLength = breakLength;
  // The mark is looked for only at offset 0. m_bom is what HasByteOrderMark reports.
  if (m_lineStart == 0 && HasUtf8Mark(m_line)) {
    m_bom = true;
    m_line.remove_prefix(kUtf8Mark.size());
  }
  // Only a lenient scan gets here with a long headword. A long line that is really an end line or
  // blank is left to Next, which reports it as skipped.
  if (m_longHead && !m_longEnd && !m_longBlank)
    Refuse(ScanFault::LongHeadWord, number, m_lineStart,
           fmt::format("the headword is longer than {} bytes, the most a headword can have", kMaxHeadWordBytes));
  if (tooLong)
    Refuse(ScanFault::LongRecord, number, m_lineStart,
           fmt::format("the line is longer than an entry's record can be ({} bytes)", kMaxRecordBytes));
  if (m_checkUtf8) CheckLineUtf8(utf8);
  return true;
}

void SourceTextScanner::CheckUtf8(bool Required, std::string Encoding) {
  m_checkUtf8 = true;
  m_requireUtf8 = Required;
  m_utf8For = std::move(Encoding);
}

void SourceTextScanner::CheckLineUtf8(Utf8Check& check) {
  // A long line was already fed piece by piece in the callback; a held line is fed whole here.
  if (!m_text.WasLong()) check.Feed(m_line);
  m_nonAscii = m_nonAscii || check.NonAscii();
  // Only the first line that is not UTF-8 is recorded and refused; later ones change nothing but
  // NonAscii.
  if (check.Complete() || m_firstNonUtf8 != 0) return;
  m_firstNonUtf8 = m_lineNumber;
  if (m_requireUtf8)
    Refuse(ScanFault::NotUtf8, m_lineNumber, m_lineStart,
           fmt::format("the text is not UTF-8, which the encoding {} takes (a text in GBK, Big5 or another 8-bit "
                       "encoding is packed with that encoding)",
                       m_utf8For.empty() ? std::string("UTF-8") : m_utf8For));
}

// In a strict scan the loop ends after the first line, whatever it is. In a lenient scan, blank
// lines followed by an end line are reported once as EmptyHeadWord at the first blank line. Blank
// lines followed by a headword are reported as BlankLine.
bool SourceTextScanner::Next(SourceTextEntry& Entry) {
  // Lenient scan: blank lines and end lines where a headword is expected are skipped and reported.
  std::uint64_t blankLine = 0, blankOffset = 0;
  for (;;) {
    if (!ReadLine(true)) return false;  // blank lines after the last entry are fine
    if (!m_observer) break;
    const bool end = AtEndLine();
    const bool blank = m_text.WasLong() ? m_longBlank : IsBlank(m_line);
    if (!end && !blank) break;
    Show(ScannedLineKind::Skipped);
    if (!end) {
      if (blankLine == 0) {
        blankLine = m_lineNumber;
        blankOffset = m_lineStart;
      }
      continue;
    }
    if (blankLine != 0)
      Refuse(ScanFault::EmptyHeadWord, blankLine, blankOffset,
             "the headword is empty (a blank line after an end line \"</>\"?)");
    else
      Refuse(ScanFault::EmptyHeadWord, m_lineNumber, m_lineStart,
             "an end line \"</>\" stands where a headword is expected");
    // The run of blank lines is reported, so a new run starts counting afresh.
    blankLine = 0;
  }
  if (blankLine != 0)
    Refuse(ScanFault::BlankLine, blankLine, blankOffset, "a blank line stands where a headword is expected");
  // Copied, because the next ReadLine replaces m_line.
  Entry.HeadWord = m_line;
  Entry.LongHeadWord = m_longHead;
  Entry.HeadOffset = m_lineStart + (m_bom && m_lineStart == 0 ? kUtf8Mark.size() : 0);
  Entry.Line = m_lineNumber;
  Entry.BodyOffset = m_pos;
  // Stays true only while the headword and every body line are blank. This tells blank lines after
  // the last entry apart from an entry without an end line.
  bool blank = IsBlank(m_line);
  // Only a strict scan can reach this with an end line, because a lenient one skipped end lines
  // above.
  if (IsEndLine(m_line))
    throw Error(ErrorKind::Format,
                fmt::format("line {}: an end line \"</>\" stands where a headword is expected", m_lineNumber),
                m_name);
  Show(ScannedLineKind::HeadWord);
  while (ReadLine(false)) {
    if (AtEndLine()) {
      Show(ScannedLineKind::End);
      // A headword of blanks only is no headword: a blank line after an end line would otherwise
      // take the next entry's headword line as its body. (A lenient scan skips blank headword
      // lines itself; a too-long headword it gives as empty, already reported.)
      if (IsBlank(Entry.HeadWord) && !m_observer)
        throw Error(ErrorKind::Format,
                    fmt::format("line {}: the headword is {} (a blank line after an end line \"</>\"?)", Entry.Line,
                                Entry.HeadWord.empty() ? "empty" : "blanks only"),
                    m_name);
      // For example, with a headword line "a\r\n" at 0, a body "x\r\n" at 3 and the end line at 6,
      // BodyOffset is 3 and BodySize is 3.
      Entry.BodySize = m_lineStart - Entry.BodyOffset;
      if (Entry.BodySize >= kMaxRecordBytes)
        Refuse(ScanFault::LongRecord, Entry.Line, Entry.HeadOffset,
               fmt::format("the entry {} is larger than a record can be ({} bytes)", QuoteForMessage(Entry.HeadWord),
                           kMaxRecordBytes));
      return true;
    }
    Show(ScannedLineKind::Body);
    blank = blank && (m_text.WasLong() ? m_longBlank : IsBlank(m_line));
  }
  // For example, with "</>\n\n\n" ending the text, the first blank line was read as a headword and
  // only blanks followed, so this is the text's end, not an error.
  if (blank && !m_observer) return false;  // only blank lines after the last entry
  Refuse(ScanFault::MissingEnd, Entry.Line, Entry.HeadOffset,
         fmt::format("the entry {} has no end line \"</>\"", QuoteForMessage(Entry.HeadWord)));
  return false;
}

}  // namespace lexiscribe
