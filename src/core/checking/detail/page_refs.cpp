#include "checking/detail/page_refs.h"

#include <cstring>

namespace lexiscribe::check_detail {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The second argument must already be lower case, since only the first is folded: "SRC" matches
// "src".
bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lower[i]) return false;
  return true;
}

void AppendUtf8(std::string& out, unsigned long cp) {
  // NUL, values past U+10FFFF and surrogates are written as U+FFFD.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  // For example, U+00E9 (233) is below 0x800, so it takes two bytes: 0xC0|3 and 0x80|0x29, that is
  // C3 A9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Whether Value starts with a URL scheme ("http:", "data:", ...): letters, digits, + - . before a
// ':' that comes before any '/', '?' or '#'.
bool HasScheme(std::string_view value) {
  // A drive path such as "c:/x" counts as having a scheme, while "img/a:b.png" does not, because
  // '/' ends the run first.
  if (value.empty() || !IsAlpha(value[0])) return false;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == ':') return true;
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// A local target worth looking up, without ?query and #anchor when Strip; empty when the value
// points elsewhere (another scheme, a network path, only an anchor).
std::string LocalTarget(std::string_view raw, bool strip) {
  std::string value = DecodeCharacterReferences(raw);
  std::size_t begin = 0, end = value.size();
  while (begin < end && IsSpace(value[begin])) ++begin;
  while (end > begin && IsSpace(value[end - 1])) --end;
  value = value.substr(begin, end - begin);
  if (value.empty() || value[0] == '#' || value.starts_with("//") || HasScheme(value)) return {};
  // find_first_of gives npos when neither character occurs, and min then keeps the whole size;
  // "a.css?v=2#x" becomes "a.css".
  if (strip) value.resize(std::min(value.find_first_of("?#"), value.size()));
  return value;
}

// The end of a value starting at Start: the closing Quote, or (unquoted) the first blank, quote or
// angle bracket.
std::size_t ValueEnd(std::string_view line, std::size_t start, char quote, std::string_view stops) {
  // An unclosed quote lets the value run to the end of the line.
  const std::size_t end = quote ? line.find(quote, start) : line.find_first_of(stops, start);
  return end == std::string_view::npos ? line.size() : end;
}

// The name of the tag whose attribute starts at At: the letters after the last '<' before it.
std::string_view TagBefore(std::string_view line, std::size_t at) {
  // The name is only the letters and digits right after '<', so "<a href" gives "a" and "</a"
  // gives an empty name.
  const std::size_t open = line.rfind('<', at);
  if (open == std::string_view::npos) return {};
  std::size_t end = open + 1;
  while (end < at && (IsAlpha(line[end]) || IsDigit(line[end]))) ++end;
  return line.substr(open + 1, end - open - 1);
}

void FindSchemes(std::string_view line, std::vector<TPageRef>& refs) {
  // The next search starts at at + 3, past the "://" just handled.
  for (std::size_t at = line.find("://"); at != std::string_view::npos; at = line.find("://", at + 3)) {
    std::size_t begin = at;
    while (begin > 0 && IsAlpha(line[begin - 1])) --begin;
    const std::string_view scheme = line.substr(begin, at - begin);
    TRefKind kind;
    if (EqualsLower(scheme, "entry"))
      kind = TRefKind::Entry;
    else if (EqualsLower(scheme, "sound"))
      kind = TRefKind::Sound;
    else
      continue;
    // A quote right before the scheme means the value ends at the matching quote.
    const char before = begin > 0 ? line[begin - 1] : '\0';
    const char quote = (before == '"' || before == '\'') ? before : '\0';
    const std::size_t start = at + 3;
    const std::size_t end = ValueEnd(line, start, quote, " \t\"'<>");
    std::string target = DecodeCharacterReferences(line.substr(start, end - start));
    if (kind == TRefKind::Sound) target.resize(std::min(target.find_first_of("?#"), target.size()));
    if (target.empty() || target[0] == '#') continue;
    // The recorded offset is where the target starts, just after "://".
    refs.push_back({kind, start, std::move(target)});
  }
}

void FindAttributes(std::string_view line, std::vector<TPageRef>& refs) {
  for (std::size_t eq = line.find('='); eq != std::string_view::npos; eq = line.find('=', eq + 1)) {
    // The name is the run of letters and hyphens before the '=', skipping any blanks in between.
    std::size_t nameEnd = eq;
    while (nameEnd > 0 && IsSpace(line[nameEnd - 1])) --nameEnd;
    std::size_t nameBegin = nameEnd;
    while (nameBegin > 0 && (IsAlpha(line[nameBegin - 1]) || line[nameBegin - 1] == '-')) --nameBegin;
    // The name must follow a blank or start the line: "img.src=" is rejected for its '.', and
    // "data-src=" reads as "data-src".
    if (nameBegin == nameEnd || (nameBegin > 0 && !IsSpace(line[nameBegin - 1]))) continue;
    const std::string_view name = line.substr(nameBegin, nameEnd - nameBegin);
    const bool src = EqualsLower(name, "src");
    if (!src && !EqualsLower(name, "href")) continue;
    std::size_t start = eq + 1;
    while (start < line.size() && IsSpace(line[start])) ++start;
    char quote = '\0';
    if (start < line.size() && (line[start] == '"' || line[start] == '\'')) quote = line[start++];
    const std::size_t end = ValueEnd(line, start, quote, " \t\"'<>`");
    // An href on an a tag is a link and keeps its query and anchor; every src, and any other href,
    // is a resource with both stripped.
    const bool link = !src && EqualsLower(TagBefore(line, nameBegin), "a");
    std::string target = LocalTarget(line.substr(start, end - start), !link);
    if (!target.empty()) refs.push_back({link ? TRefKind::Link : TRefKind::Resource, start, std::move(target)});
    // Scanning resumes at the value's end, so an '=' inside it, as in "a.php?x=1", is not read as
    // another attribute.
    eq = end > eq ? end - 1 : eq;
  }
}

void FindUrls(std::string_view line, std::vector<TPageRef>& refs) {
  for (std::size_t paren = line.find('('); paren != std::string_view::npos; paren = line.find('(', paren + 1)) {
    // Only "url" directly before '(' counts, in any letter case, as in "URL(a.png)".
    if (paren < 3 || !EqualsLower(line.substr(paren - 3, 3), "url")) continue;
    std::size_t start = paren + 1;
    while (start < line.size() && IsSpace(line[start])) ++start;
    char quote = '\0';
    if (start < line.size() && (line[start] == '"' || line[start] == '\'')) quote = line[start++];
    // An unquoted value ends at ')', and a quoted one at its matching quote.
    const std::size_t end = ValueEnd(line, start, quote, ")");
    std::string target = LocalTarget(line.substr(start, end - start), true);
    if (!target.empty()) refs.push_back({TRefKind::Resource, start, std::move(target)});
  }
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view Text) {
  if (Text.find('&') == std::string_view::npos) return std::string(Text);
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    const std::size_t semi = c == '&' ? Text.find(';', i + 1) : std::string_view::npos;
    // A '&' whose ';' is more than 10 characters away, or absent, is copied as plain text.
    if (semi == std::string_view::npos || semi - i > 10) {
      out.push_back(c);
      continue;
    }
    const std::string_view name = Text.substr(i + 1, semi - i - 1);
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    bool done = false;
    // The names are distinct, so at most one of them matches.
    for (const auto& [entity, value] : kNamed)
      if (name == entity) {
        out += value;
        done = true;
      }
    // "&#233;" and "&#xE9;" both give code point 233.
    if (!done && name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      unsigned long cp = 0;
      bool ok = !digits.empty();
      for (const char d : digits) {
        int v = IsDigit(d) ? d - '0' : -1;
        // Hex digits a to f are accepted in either letter case.
        if (hex && v < 0 && IsAlpha(d) && Lower(d) <= 'f') v = Lower(d) - 'a' + 10;
        // A single bad digit leaves the whole reference as text, as in "&#12a;".
        if (v < 0) ok = false;
        if (ok) cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(v);
      }
      if (ok) {
        AppendUtf8(out, cp);
        done = true;
      }
    }
    // Unknown names such as "&copy;" are copied as written, one character at a time.
    if (!done) {
      out.push_back(c);
      continue;
    }
    // This skips to the ';' so the reference is consumed; the loop's ++i then moves to the
    // character after it.
    i = semi;
  }
  return out;
}

void FindPageRefs(std::string_view Line, std::vector<TPageRef>& Refs) {
  // Each scanner appends in turn, so the references come grouped by scanner rather than by their
  // position in the line.
  FindSchemes(Line, Refs);
  FindAttributes(Line, Refs);
  FindUrls(Line, Refs);
}

}  // namespace lexiscribe::check_detail
