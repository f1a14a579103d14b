/*
 * Formats a group of same-headword entries as markup. AddMember turns each member into group lines
 * and, when jumpers are on, adds a jump link to a shared row; FlushGroup then writes the headword,
 * anchors, the row and the lines, each followed by CR LF, then "</>". StartGroup must come before
 * a group's members and FlushGroup after them, with the group lines and the jumper row as their
 * shared state. Anchor names are built from the group letter and the member number, so a group's
 * jump links and back links point at each other.
 */
#include "combining/markup_builder.h"

#include <fmt/format.h>

#include "combining/unite_patterns.h"
#include "readers/entry_links.h"

namespace lexiscribe {

namespace {

constexpr std::string_view kCrLf = "\r\n";

void WriteLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append(kCrLf);
}

// Links back to the group's "_top" anchor plus letter, which FlushGroup writes.
std::string BackLinkOpening(char L) {
  return fmt::format("<a style=\"text-decoration:none\" href=\"entry://#_top{}\">", L);
}

}  // namespace

std::string FontMarkup(std::string_view S, std::string_view C, std::string_view T) {
  return fmt::format("<font size=+{} color={}>{}</font>", S, C, T);
}

// G = 1 gives 97, 'a'; G = 27 gives 96 + 1, 'a' again, so groups 26 apart share a letter.
char GroupLetter(std::int64_t G) { return static_cast<char>(96 + G % 26); }

std::string RedirectLink(std::string_view Target) {
  std::string escaped;
  escaped.reserve(Target.size());
  for (const char c : Target) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped.push_back(c);
    }
  }
  return fmt::format("<a href=\"entry://{}\">{}</a>", escaped, escaped);
}

TMarkupBuilder::TMarkupBuilder(const TUniteSettings& Settings, TUnitePatterns& Patterns, bool Previewing)
    : m_settings(Settings), m_patterns(Patterns), m_previewing(Previewing) {}

void TMarkupBuilder::StartGroup() {
  m_lineCount = 0;
  m_started = true;
  m_redirectAlone = false;
}

std::string& TMarkupBuilder::NewLine() {
  // The vector grows only when every kept string is in use; otherwise the next old string is
  // cleared and reused.
  if (m_lineCount == m_lines.size()) m_lines.emplace_back();
  std::string& line = m_lines[m_lineCount++];
  line.clear();
  return line;
}

std::string TMarkupBuilder::MemberAnchor(char L, std::int64_t N) const {
  return fmt::format("<a name=\"_hk{}{}\"> </a>", L, N);
}

void TMarkupBuilder::AddMember(std::string_view H, std::string_view Body, std::int64_t N, bool Union,
                               std::int64_t G, bool Redirect) {
  const char L = GroupLetter(G);
  const TUniteSettings& s = m_settings;
  std::string link;
  if (Redirect) {
    const std::string_view target = LinkTarget(Body).value_or(std::string_view());
    // A redirect that arrives as the first member of a group that is not a union is kept as it is
    // and flagged, returning before any jumper or subtitle.
    if (!Union && m_lineCount == 0) {
      NewLine().append(Body);
      m_redirectAlone = true;
      return;
    }
    link = RedirectLink(target);
    Body = link;
  }
  // With OnlyUnion a lone member gets no jump link; the label is the part of speech when one is
  // found, otherwise the headword with the number as a superscript.
  if (s.Jumpers && (Union || !s.OnlyUnion)) {
    std::string label = s.JumperParts ? m_patterns.FindPartOfSpeech(Body, s.Within) : std::string();
    if (label.empty()) label = fmt::format("{}<sup>{}</sup>", H, N);
    m_jumperRow += fmt::format("{}.<a style=\"text-decoration:none\" href=\"entry://#_hk{}{}\">{}</a> | ", N, L, N,
                               label);
  }
  if (Union) {
    if (s.Subtitles) {
      std::string subtitle = MemberAnchor(L, N) + BackLinkOpening(L);
      if (s.SubtitleNumber)
        subtitle += fmt::format("<font size=+{} color={} style=\"font-weight:bold;background:{}\">&nbsp;{} </font></a>",
                                s.SubSize, s.SubColor, s.SupColor, N);
      else
        subtitle += FontMarkup(s.SubSize, s.SubColor, fmt::format("{}<sup style=\"font-size:{}em\">{}</sup>", H,
                                                                  s.SupSize, N)) +
                    "</a>";
      NewLine().append(subtitle).append("<br>");
    } else if (s.Jumpers) {
      NewLine().append(MemberAnchor(L, N));
    }
  }
  NewLine().append(Body).append(s.SpaceBetween);
}

void TMarkupBuilder::FlushGroup(std::string_view GroupHeadword, std::int64_t G, std::string& Out) {
  // A lone redirect is written as stored, with no anchor, big headword or dividing line; the
  // jumper row is dropped.
  if (m_redirectAlone) {
    if (!m_previewing) WriteLine(Out, GroupHeadword);
    WriteLine(Out, m_lines[0]);
    WriteLine(Out, "</>");
    m_jumperRow.clear();
    m_started = false;
    m_redirectAlone = false;
    return;
  }
  const char L = GroupLetter(G);
  const TUniteSettings& s = m_settings;
  if (!m_previewing) WriteLine(Out, GroupHeadword);
  if (s.Jumpers || s.Subtitles) WriteLine(Out, fmt::format("<a name=\"_top{}\"> </a>", L));
  if (s.BigHeadword) WriteLine(Out, FontMarkup(s.HeadSize, s.HeadColor, GroupHeadword));
  if (!m_jumperRow.empty())
    WriteLine(Out, fmt::format("{}<block>{}</block>", s.BigHeadword ? "<br>" : "", m_jumperRow));
  // The dividing line is written only under something: a big headword or a jumper row.
  if (s.AddLine && (s.BigHeadword || !m_jumperRow.empty())) WriteLine(Out, s.LineMarkup);
  m_jumperRow.clear();
  for (std::size_t i = 0; i < m_lineCount; ++i) WriteLine(Out, m_lines[i]);
  WriteLine(Out, "</>");
  m_started = false;
}

}  // namespace lexiscribe
