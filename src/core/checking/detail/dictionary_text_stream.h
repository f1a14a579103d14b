#pragma once

#include <cstdint>
#include <string>

#include "common/line_reader.h"

namespace lexiscribe {
class TCustomMDict;
}

namespace lexiscribe::check_detail {

// The entries of an open dictionary as the source text an export writes, read in table order one
// entry at a time: the headword, CR LF, the entry text, CR LF when the text does not end with a line
// break, "</>" CR LF. Length() is the number of entries, so progress counts entries.
class TDictionaryTextStream : public TByteStream {
 public:
  explicit TDictionaryTextStream(TCustomMDict& Reader) : m_reader(Reader) {}
  std::size_t Read(char* Buffer, std::size_t Size) override;

 private:
  TCustomMDict& m_reader;
  std::int64_t m_next = 0;
  std::string m_entry;
  std::string m_text;
  std::size_t m_at = 0;
};

}  // namespace lexiscribe::check_detail
