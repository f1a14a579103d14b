#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/line_reader.h"
#include "common/utf8_check.h"

namespace lexiscribe {

// What a line is to the scan, for an observer.
enum class ScannedLineKind {
  HeadWord,  // an entry's headword line
  Skipped,   // a blank line or an end line where a headword is expected (lenient scan only)
  Body,      // a line of an entry's body
  End,       // an entry's end line
};

// A line as the scan read it.
struct ScannedLine {
  std::string_view Text;        // without its break (nor the byte-order mark); empty when Long
  std::uint64_t Number = 0;     // from 1
  std::uint64_t Offset = 0;     // where Text starts in the file
  char Break = 0;               // first byte of the break: '\r' (CR LF or CR), '\n', or 0 (none)
  std::size_t BreakLength = 0;  // 2 for CR LF, 1 for a lone CR or LF, 0 for none
  bool Long = false;            // too long to hold: its bytes came through SourceTextObserver::Piece
  ScannedLineKind Kind = ScannedLineKind::Body;
};

// A fault the scan refuses a text for; a lenient scan reports it and goes on.
enum class ScanFault {
  BlankLine,      // blank lines where a headword is expected, and an entry after them
  EmptyHeadWord,  // an entry whose headword line is blank, or an end line where a headword is expected
  MissingEnd,     // the text ends inside an entry
  LongHeadWord,   // a headword longer than kMaxHeadWordBytes (the entry is then given with no headword)
  LongRecord,     // a line or an entry larger than a record can be
  NotUtf8,        // with CheckUtf8(Required): a line that is not UTF-8 (the first one only)
};

// Receives what a lenient scan sees (the checker). With an observer set, SourceTextScanner::Next
// throws for none of the faults above: each is reported and the scan goes on, taking blank lines
// and end lines where a headword is expected as skipped.
class SourceTextObserver {
 public:
  virtual ~SourceTextObserver() = default;
  // The bytes of a line too long to hold, in pieces as they are read, before Line for it.
  virtual void Piece(std::string_view Bytes) { (void)Bytes; }
  // Every line, in order.
  virtual void Line(const ScannedLine& Line) = 0;
  // A fault at a line (Offset: where that line starts), with the message a strict scan throws.
  virtual void Fault(ScanFault Fault, std::uint64_t LineNumber, std::uint64_t Offset, const std::string& Message) = 0;
};

// One entry of a dictionary source text: its headword and where its body lies in the file.
struct SourceTextEntry {
  std::string HeadWord;         // the headword line without its line break (and without the BOM)
  std::uint64_t HeadOffset = 0;  // where the headword line starts (after the BOM)
  std::uint64_t BodyOffset = 0;  // first byte after the headword line's break
  std::uint64_t BodySize = 0;    // bytes up to the start of the end line: the body lines with their breaks
  std::uint64_t Line = 0;        // line number of the headword, from 1
  bool LongHeadWord = false;     // lenient scan: the headword was too long and is left empty
};

// Reads a source text once, front to back, and reports its entries by position, holding one line at
// a time. Lines end with CR LF, a lone LF or a lone CR (LineReader: the rule of the source-text reader
// and of the combine, so all three find the same entries). An optional UTF-8 byte-order mark at the very start is
// not part of the first headword. An end line is "</>" once bytes up to 0x20 are trimmed from both ends.
//
// Refused with Error(Format) naming the file and the line: an empty headword or one of blanks only, a headword line that is
// an end line, an entry that the text ends inside of, a headword longer than kMaxHeadWordBytes and an
// entry larger than a record can be (kMaxRecordBytes). Blank lines after the last end line are fine.
// Memory stays bounded whatever the lines: a line too long to be a headword is never held whole.
// These rules serve every reader of source text (the source-text dictionary and pack).
class SourceTextScanner {
 public:
  // Throws Error(Io) when the file cannot be opened.
  explicit SourceTextScanner(std::filesystem::path Name);
  // Scans Stream; Name is what errors name.
  SourceTextScanner(std::unique_ptr<TByteStream> Stream, std::filesystem::path Name);
  ~SourceTextScanner();
  SourceTextScanner(const SourceTextScanner&) = delete;
  SourceTextScanner& operator=(const SourceTextScanner&) = delete;

  // The next entry; false at the end of the text.
  bool Next(SourceTextEntry& Entry);
  // Makes the scan lenient and shows it every line and fault (see SourceTextObserver); null: strict.
  void SetObserver(SourceTextObserver* Observer) { m_observer = Observer; }
  // Valid once Next was called.
  bool HasByteOrderMark() const { return m_bom; }
  // From now on every line is checked for well-formed UTF-8 (Utf8Check). With Required, the first
  // line that is not is Error(Format) naming the line and saying that Encoding (the encoding chosen
  // for the text: "UTF-8", "UTF-16") takes UTF-8 text only (ScanFault::NotUtf8 to an observer).
  void CheckUtf8(bool Required, std::string Encoding = {});
  // With CheckUtf8: the number of the first line read that is not UTF-8 (0: none), and whether a
  // byte above 0x7F was read (outside the byte-order mark).
  std::uint64_t FirstNonUtf8Line() const { return m_firstNonUtf8; }
  bool NonAscii() const { return m_nonAscii; }
  // Bytes read so far and the file's size, for progress.
  std::uint64_t Position() const { return m_pos; }
  std::uint64_t FileSize() const { return m_text.FileSize(); }

 private:
  // The next line into m_line (break removed); false at the end of the file. A headword line longer
  // than a headword may be is an error; a longer body line is not held: m_line is then empty and
  // m_longEnd says whether it is an end line.
  bool ReadLine(bool HeadWordLine);
  bool AtEndLine() const;
  // Tells the observer of the line just read.
  void Show(ScannedLineKind Kind);
  // A strict scan throws Error(Format) with Message; a lenient one reports it.
  void Refuse(ScanFault Fault, std::uint64_t LineNumber, std::uint64_t Offset, const std::string& Message);
  // Ends the UTF-8 check of the line just read (Check holds what was fed of a long line).
  void CheckLineUtf8(Utf8Check& Check);

  std::filesystem::path m_name;
  LineReader m_text;
  std::string_view m_line;
  std::uint64_t m_lineStart = 0;
  std::uint64_t m_pos = 0;  // offset just after the last line read
  std::uint64_t m_lineNumber = 0;
  bool m_bom = false;
  bool m_checkUtf8 = false;
  bool m_requireUtf8 = false;
  std::string m_utf8For;  // the encoding that needs UTF-8 text, for the message
  std::uint64_t m_firstNonUtf8 = 0;
  bool m_nonAscii = false;
  bool m_longEnd = false;
  bool m_longBlank = false;
  bool m_longHead = false;
  std::size_t m_breakLength = 0;
  SourceTextObserver* m_observer = nullptr;
};

// A headword is at most 65,535 bytes; an entry's record at most 2,147,483,647 (its size is a signed
// 32-bit number), its terminator included.
inline constexpr std::size_t kMaxHeadWordBytes = 65535;
inline constexpr std::uint64_t kMaxRecordBytes = 2147483647;

// Whether Line is an end line: "</>" with bytes up to 0x20 trimmed from both ends.
bool IsEndLine(std::string_view Line);

// IsEndLine for a line fed in pieces, holding nothing of it.
class EndLineMatcher {
 public:
  void Feed(std::string_view Piece);
  bool Matched() const { return m_state == 3 || m_state == 4; }
  bool AllBlank() const { return m_state == 0; }

 private:
  int m_state = 0;  // 0 leading blanks, 1 to 3 bytes of "</>" seen, 4 trailing blanks, 5 no end line
};

}  // namespace lexiscribe
