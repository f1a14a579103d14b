#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "combining/detail/line_source.h"
#include "common/line_reader.h"

namespace lexiscribe {
class AtomicFile;
}

namespace lexiscribe::combine_detail {

// The lines of a text file for the combine's passes, read by the line reader every reader of source
// text uses (a line ends at CR LF, at a lone LF or at a lone CR). Reading at the end gives an empty
// line, as reading a text file does.
class FileLines final : public LineSource {
 public:
  // Copy, when given, receives every byte of the lines read, breaks included, in order: a run that
  // reads a source once both indexes it and makes the copy it later reads entries from.
  explicit FileLines(const std::filesystem::path& name, AtomicFile* copy = nullptr);

  std::string_view ReadLine() override;
  bool AtEnd() override { return m_text.Position() >= m_text.FileSize(); }
  // Bytes the last line took in the file: its length plus its line break. A last line without a line
  // break counts 2 for the missing break, so that the entry it ends is one CR LF short of its range and
  // the copy knows to add it.
  std::uint64_t LastLineSpan() const { return m_lastSpan; }

 private:
  LineReader m_text;
  AtomicFile* m_copy = nullptr;
  std::uint64_t m_lastSpan = 0;
};

}  // namespace lexiscribe::combine_detail
