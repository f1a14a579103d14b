/*
 * Reads a dictionary's style sheet into numbered pairs of start and end strings, and puts entry
 * text marked with "`N`" between them. Of takes the sheet from the header and converts it to the
 * entries' encoding, Apply rewrites one entry, and EntriesPageText styles every entry of a lookup
 * and joins them.
 */
#include "pages/entry_styles.h"

#include "common/charset.h"
#include "readers/custom_mdict.h"
#include "readers/entry_lookup.h"

namespace lexiscribe {

namespace {

// Splits on CR, LF or CR LF, each counting as one break. Empty lines are kept because the sheet's
// groups count lines, and a final break adds no empty line: "1\r\n<b>\r\n" gives two lines.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    result.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) result.push_back(text.substr(start));
  return result;
}

// Digits only, with no sign. Numbers are compared as text, so "01" and "1" name different styles.
bool isNumber(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

TEntryStyles::TEntryStyles(std::string_view StyleSheet) {
  const std::vector<std::string_view> all = lines(StyleSheet);
  // Groups are taken at fixed steps of three. A group whose first line is not a number is skipped
  // whole, and a last group needs its number and start line, with a missing end line read as
  // empty. A repeated number keeps the later group.
  for (std::size_t i = 0; i + 1 < all.size(); i += 3) {
    const std::string_view number = trimmed(all[i]);
    if (!isNumber(number)) continue;
    const std::string_view start = all[i + 1];
    const std::string_view end = i + 2 < all.size() ? all[i + 2] : std::string_view();
    m_styles.insert_or_assign(std::string(number), std::pair{std::string(start), std::string(end)});
  }
}

std::string TEntryStyles::Apply(std::string_view text) const {
  if (m_styles.empty() || text.find('`') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  // The style of the run being copied (null: plain text) and where its text starts in out.
  const std::pair<std::string, std::string> *open = nullptr;
  // Puts the open style's end string before the line breaks at the end of out: "<b>word\r\n" with
  // end "</b>" becomes "<b>word</b>\r\n".
  const auto close = [&] {
    if (!open) return;
    // A run that ends its line: the end string goes before the line break.
    std::size_t keep = out.size();
    while (keep > 0 && (out[keep - 1] == '\r' || out[keep - 1] == '\n')) --keep;
    const std::string breaks = out.substr(keep);
    out.resize(keep);
    out += open->second;
    out += breaks;
    open = nullptr;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t mark = text.find('`', at);
    if (mark == std::string_view::npos) break;
    const std::size_t closing = text.find('`', mark + 1);
    if (closing == std::string_view::npos) break;
    const std::string_view number = text.substr(mark + 1, closing - mark - 1);
    const auto style = isNumber(number) ? m_styles.find(number) : m_styles.end();
    if (style == m_styles.end()) {
      // Not a mark of this style sheet: copy the first backquote and look again after it.
      out.append(text.substr(at, mark + 1 - at));
      // Resuming after the first backquote lets the second one start a mark: in "`x`1`y" the "`x"
      // is copied as text and "`1`" applies style 1 to "y".
      at = mark + 1;
      continue;
    }
    out.append(text.substr(at, mark - at));
    // Unknown marks do not end a run; a known mark closes the previous run after that run's text.
    close();
    out += style->second.first;
    open = &style->second;
    at = closing + 1;
  }
  out.append(text.substr(at));
  // The last run gets its end string here, after the rest of the text is copied.
  close();
  return out;
}

TEntryStyles TEntryStyles::Of(const TCustomMDict& Dict) {
  if (Dict.Kind() == TDictionaryKind::Resources) return {};
  const std::string sheet = Dict.Header.Value("StyleSheet");
  if (sheet.empty()) return {};
  // A sheet the dictionary's encoding cannot hold is used as it is.
  const std::optional<std::string> converted = FromUtf8(sheet, Dict.GetEncoding());
  return TEntryStyles(converted ? *converted : sheet);
}

std::string EntriesPageText(const std::vector<TFoundEntry>& Entries, const TEntryStyles& Styles) {
  std::string text;
  for (const TFoundEntry& entry : Entries) {
    // The rule is added once text is not empty, so it falls between entries; a first entry whose
    // styled text is empty adds no rule before the next one.
    if (!text.empty()) text += "\r\n<hr class=\"lexiscribe-entry-rule\">\r\n";
    text += Styles.Apply(entry.Text);
  }
  return text;
}

}  // namespace lexiscribe
