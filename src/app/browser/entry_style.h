#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace lexiscribe::app {

// The header's "StyleSheet": numbered styles, each a start and an end string, written as groups of
// three lines (number, start, end). Entries that use it mark a run of text with "`N`" in front: the
// run (up to the next mark or the end) is put between style N's start and end strings.
class TEntryStyles {
 public:
  TEntryStyles() = default;
  explicit TEntryStyles(std::string_view styleSheet);

  bool empty() const { return m_styles.empty(); }
  // Text with every mark of a known style replaced; marks of unknown numbers stay as they are. A run
  // that ends a line keeps the line break after the end string.
  std::string apply(std::string_view text) const;

 private:
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> m_styles;
};

}  // namespace lexiscribe::app
