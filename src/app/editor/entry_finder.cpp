#include "editor/entry_finder.h"

namespace lexiscribe::app {

namespace {

bool isBreak(char c) { return c == '\n' || c == '\r'; }

// Whether the line that ends just before offset lineStart (at its break) is an end line.
bool followsEndLine(std::string_view text, std::size_t lineStart) {
  std::size_t end = lineStart;
  // The break before the line: CR LF, LF or CR.
  if (end > 0 && text[end - 1] == '\n') --end;
  if (end > 0 && text[end - 1] == '\r') --end;
  std::size_t start = end;
  while (start > 0 && !isBreak(text[start - 1])) --start;
  std::string_view line = text.substr(start, end - start);
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= 0x20) line.remove_prefix(1);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) line.remove_suffix(1);
  return line == "</>";
}

}  // namespace

long long findEntryStart(std::string_view text, std::string_view headword) {
  if (headword.empty() || headword.find_first_of("\r\n") != std::string_view::npos) return -1;
  const std::size_t first = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (std::size_t at = text.find(headword, first); at != std::string_view::npos; at = text.find(headword, at + 1)) {
    const std::size_t end = at + headword.size();
    if (end < text.size() && !isBreak(text[end])) continue;
    if (at == first) return static_cast<long long>(at);
    if (!isBreak(text[at - 1])) continue;
    if (followsEndLine(text, at)) return static_cast<long long>(at);
  }
  return -1;
}

}  // namespace lexiscribe::app
