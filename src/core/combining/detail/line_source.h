#pragma once

#include <string_view>

namespace lexiscribe::combine_detail {

// Lines of a text, read one after the other: a file, or the merged text of several sources.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line without its line break (CR LF, LF or a lone CR); valid until the next call. Empty at the end, as reading a text file at its end is.
  virtual std::string_view ReadLine() = 0;
  // No more lines.
  virtual bool AtEnd() = 0;
};

}  // namespace lexiscribe::combine_detail
