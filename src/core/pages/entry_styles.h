#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexiscribe {

class TCustomMDict;
struct TFoundEntry;

// The header's "StyleSheet": numbered styles, each a start and an end string, written as groups of
// three lines (number, start, end). Entries that use it mark a run of text with "`N`" in front: the
// run (up to the next mark or the end) is put between style N's start and end strings.
class TEntryStyles {
 public:
  TEntryStyles() = default;
  explicit TEntryStyles(std::string_view StyleSheet);
  // The style sheet of a dictionary's header, in the dictionary's encoding (the header's strings are
  // UTF-8, its entries are not always); none for a resource file.
  static TEntryStyles Of(const TCustomMDict& Dict);

  bool Empty() const { return m_styles.empty(); }
  // Text with every mark of a known style replaced; marks of unknown numbers stay as they are. A run
  // that ends a line keeps the line break after the end string.
  std::string Apply(std::string_view Text) const;

 private:
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> m_styles;
};

// The text of the page that shows the entries of one lookup: each entry's text with the styles
// applied, one after another, a rule between two of them. BuildEntryPage makes the page of it.
std::string EntriesPageText(const std::vector<TFoundEntry>& Entries, const TEntryStyles& Styles);

}  // namespace lexiscribe
