/*
 * Adapts LineReader to LineSource, optionally echoing each line with its own break to a copy, and
 * records the bytes each line took.
 */
#include "combining/detail/file_lines.h"

#include "common/atomic_file.h"

namespace lexiscribe::combine_detail {

namespace {
constexpr std::size_t kBuffer = std::size_t{1} << 20;
}

FileLines::FileLines(const std::filesystem::path& name, AtomicFile* copy) : m_text(name, kBuffer), m_copy(copy) {}

std::string_view FileLines::ReadLine() {
  std::string_view line;
  std::size_t breakLength = 0;
  if (!m_text.Next(line, breakLength)) {
    // At the end the span is 2, as for any line without a break.
    m_lastSpan = 2;
    return {};
  }
  if (m_copy) {
    m_copy->Write(line);
    if (breakLength == 2)
      m_copy->Write("\r\n", 2);
    else if (breakLength == 1)
      m_copy->Write(m_text.BreakChar() == '\r' ? "\r" : "\n", 1);
  }
  // A last line "abc" with no break gives 3 + 2 = 5.
  m_lastSpan = line.size() + (breakLength > 0 ? breakLength : 2);
  return line;
}

}  // namespace lexiscribe::combine_detail
