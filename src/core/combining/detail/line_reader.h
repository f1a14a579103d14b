#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "combining/detail/line_source.h"

namespace lexiscribe {
class AtomicFile;
}

namespace lexiscribe::combine_detail {

// Reads a text file line by line through one large buffer. A line ends at CR LF, at a lone LF or at
// a lone CR, as the source-text reader reads them. Reading at the end gives an empty line, as reading
// a text file does.
class LineReader final : public LineSource {
 public:
  // Copy, when given, receives every byte read from the file, in order: a run that reads a source
  // once both indexes it and makes the copy it later reads entries from.
  explicit LineReader(const std::filesystem::path& name, AtomicFile* copy = nullptr);
  ~LineReader() override;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its line break; valid until the next call. Empty at the end of the file.
  std::string_view ReadLine() override;
  // No bytes are left to read.
  bool AtEnd() override;
  // Bytes the last line took in the file: its length plus its line break. A last line without a line
  // break counts 2 for the missing break, so that the entry it ends is one CR LF short of its range and
  // the copy knows to add it.
  std::uint64_t LastLineSpan() const { return m_lastSpan; }
  const std::filesystem::path& Name() const { return m_name; }

 private:
  bool Fill();
  std::filesystem::path m_name;
  int m_fd = -1;
  AtomicFile* m_copy = nullptr;
  std::string m_buffer;
  std::size_t m_begin = 0;  // first unread byte in m_buffer
  std::size_t m_end = 0;    // end of valid bytes in m_buffer
  bool m_eof = false;       // the file has no more bytes beyond the buffer
  std::uint64_t m_lastSpan = 0;
};

}  // namespace lexiscribe::combine_detail
