/*
 * Splits a source text into entries, each made of a headword line, body lines and an end line
 * "</>". Next reads lines through the line reader m_text. It records the headword, the byte offset
 * where the body starts, and the body's length up to the start of the end line. An end line in
 * place of a headword, an empty headword or a missing end line throws Error(Format) with the line
 * number. A trailing run of blank lines after the last entry ends the scan quietly.
 */
#include "readers/detail/source_text_scan.h"

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"

namespace lexiscribe::detail {

namespace {

// Any byte up to 0x20, control characters included, counts as blank.
bool IsBlank(std::string_view line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) > 0x20) return false;
  return true;
}

// Headwords in messages: cut long ones.
std::string Quoted(std::string_view text) {
  // The cut is by bytes, so it may split a UTF-8 character.
  return text.size() > 60 ? fmt::format("\"{}...\"", text.substr(0, 60)) : fmt::format("\"{}\"", text);
}

}  // namespace

bool IsEndLine(std::string_view Line) {
  // Spaces and control bytes are trimmed on both sides, so " </>\r" is an end line.
  std::size_t begin = 0, end = Line.size();
  while (begin < end && static_cast<unsigned char>(Line[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(Line[end - 1]) <= 0x20) --end;
  return Line.substr(begin, end - begin) == "</>";
}

SourceTextScanner::SourceTextScanner(std::filesystem::path Name) : m_name(std::move(Name)), m_text(m_name) {
  std::error_code error;
  // The error_code overload makes a failed status check report "not a regular file" instead of
  // throwing filesystem_error.
  if (!std::filesystem::is_regular_file(m_name, error)) throw Error(ErrorKind::Io, "not a regular file", m_name);
}

SourceTextScanner::~SourceTextScanner() = default;

bool SourceTextScanner::ReadLine() {
  if (!m_text.Next(m_line)) return false;
  m_lineStart = m_text.LineStart();
  m_pos = m_text.Position();
  ++m_lineNumber;
  // The mark is stripped only from the line at byte 0; m_bom records that it was there.
  if (m_lineStart == 0 && HasUtf8Mark(m_line)) {
    m_bom = true;
    m_line.remove_prefix(kUtf8Mark.size());
  }
  return true;
}

bool SourceTextScanner::Next(SourceTextEntry& Entry) {
  if (!ReadLine()) return false;
  Entry.HeadWord = m_line;
  Entry.Line = m_lineNumber;
  // The body starts at the position the reader reports after the headword line.
  Entry.BodyOffset = m_pos;
  // blank stays true only while the headword and every later line are blank.
  bool blank = IsBlank(m_line);
  if (IsEndLine(m_line))
    throw Error(ErrorKind::Format,
                fmt::format("line {}: an end line \"</>\" stands where a headword is expected", m_lineNumber),
                m_name);
  while (ReadLine()) {
    if (IsEndLine(m_line)) {
      if (Entry.HeadWord.empty())
        throw Error(ErrorKind::Format,
                    fmt::format("line {}: the headword is empty (a blank line after an end line \"</>\"?)",
                                Entry.Line),
                    m_name);
      // The body runs up to the start of the end line, its own line breaks included. For example,
      // with "cat\n" then "a cat\n" then "</>", BodyOffset is 4 and BodySize is 6.
      Entry.BodySize = m_lineStart - Entry.BodyOffset;
      return true;
    }
    blank = blank && IsBlank(m_line);
  }
  // Lines with no end line that are all blank are taken as the end of the text, not as an entry.
  if (blank) return false;  // only blank lines after the last entry
  throw Error(ErrorKind::Format,
              fmt::format("line {}: the entry {} has no end line \"</>\"", Entry.Line, Quoted(Entry.HeadWord)),
              m_name);
}

}  // namespace lexiscribe::detail
