/*
 * Turns the wizard's pattern memos into compiled regex lists and applies them to entry bodies.
 * LoadPatterns filters memo lines into m_deleteLines and m_partLines and drops any compiled lists.
 * ReplaceOldHeadword and FindPartOfSpeech each compile their own list on first use and keep it
 * until the next LoadPatterns. CheckPatterns runs those two operations on an empty body only to
 * force compilation, while CheckPatternFile compiles each line of one memo separately so that it
 * can say where a bad one sits.
 */
#include "combining/unite_patterns.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

// Text from here to the end of a memo line is a comment; a line that starts with it becomes empty
// and is skipped.
constexpr std::string_view kComment = "//::";

// A memo line as a pattern: blanks trimmed, a "//::" comment cut off; empty when nothing is left.
std::string_view PatternOf(std::string_view raw) {
  std::string_view line = TrimControls(raw);
  // Trimming again after the cut removes the blanks before the comment: "ab  //:: x" gives "ab".
  if (const std::size_t comment = line.find(kComment); comment != std::string_view::npos)
    line = TrimControls(line.substr(0, comment));
  return line;
}

// Keeps surviving lines in memo order; ReplaceOldHeadword pairs Replace[i] with the i-th line of
// this kept list.
std::vector<std::string> PatternLines(const std::vector<std::string>& memo) {
  std::vector<std::string> kept;
  for (const std::string& raw : memo)
    if (const std::string_view line = PatternOf(raw); !line.empty()) kept.emplace_back(line);
  return kept;
}

}  // namespace

TUnitePatterns::TUnitePatterns(const TPatternMemos& Memos, bool CaseSensitive)
    : m_memos(Memos), m_caseSensitive(CaseSensitive) {}

void TUnitePatterns::LoadPatterns(bool) {
  m_deleteLines = PatternLines(m_memos.DeleteOld);
  m_partLines = PatternLines(m_memos.Parts);
  // Dropping the compiled lists makes the next operation compile the freshly loaded lines.
  m_delete.reset();
  m_parts.reset();
}

std::vector<Regex> TUnitePatterns::Compile(const std::vector<std::string>& lines, bool caseless) {
  std::vector<Regex> compiled;
  compiled.reserve(lines.size());
  for (const std::string& line : lines) compiled.emplace_back(line, caseless);
  return compiled;
}

std::string TUnitePatterns::ReplaceOldHeadword(std::string_view Body) {
  std::string subject(Body);
  if (m_deleteLines.empty()) return subject;
  // The list is compiled on the first call only, so a body that arrives while the list is empty
  // never compiles anything.
  if (!m_delete) m_delete = Compile(m_deleteLines, !m_caseSensitive);
  for (std::size_t i = 0; i < m_delete->size(); ++i) {
    const std::string_view replacement = i < m_memos.Replace.size() ? std::string_view(m_memos.Replace[i]) : "";
    if (auto replaced = (*m_delete)[i].ReplaceFirst(subject, replacement)) subject = std::move(*replaced);
  }
  return subject;
}

std::string TUnitePatterns::FindPartOfSpeech(std::string_view Body, std::int32_t Within) {
  if (m_partLines.empty()) return {};
  if (!m_parts) m_parts = Compile(m_partLines, !m_caseSensitive);
  struct Hit {
    std::size_t Start;
    std::string_view Text;
    std::string Folded;
  };
  std::vector<Hit> hits;
  for (const Regex& pattern : *m_parts)
    if (const auto match = pattern.Find(Body)) {
      const std::string_view text = Body.substr(match->Start, match->End - match->Start);
      hits.push_back({match->Start, text, FoldCase(text)});
    }
  if (hits.empty()) return {};
  // By start, then by text without regard to case: the order of the "start=text" records.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.Folded < b.Folded;
  });
  const Hit& first = hits.front();
  // Only the first sorted hit is held to Within: with Within 5, hits "noun" and "nounal" both at 3
  // give "nounal", since "noun" is 4 bytes.
  if (static_cast<std::int64_t>(first.Text.size()) >= Within) return {};
  const Hit* best = &first;
  for (const Hit& hit : hits) {
    if (hit.Start != first.Start) break;
    // Strictly longer wins, so among equal lengths the hit first in folded-text order stays.
    if (hit.Text.size() > best->Text.size()) best = &hit;
  }
  return std::string(best->Text);
}

void CheckPatternFile(const std::vector<std::string>& Memo, bool Caseless, const std::filesystem::path& File) {
  for (std::size_t i = 0; i < Memo.size(); ++i) {
    const std::string_view line = PatternOf(Memo[i]);
    if (line.empty()) continue;
    try {
      Regex compiled(line, Caseless);
    } catch (const Error& e) {
      throw Error(e.Kind(), fmt::format("line {}: {}", i + 1, e.Message()), File);
    }
  }
}

void CheckPatterns(const TPatternMemos& Memos, const TUniteSettings& Settings) {
  TUnitePatterns patterns(Memos, Settings.CaseSensitive);
  patterns.LoadPatterns(false);
  // An empty body is passed only so that the list compiles and a bad pattern throws here.
  if (Settings.DeleteOldHeadword) patterns.ReplaceOldHeadword({});
  if (Settings.Jumpers && Settings.JumperParts) patterns.FindPartOfSpeech({}, Settings.Within);
}

}  // namespace lexiscribe
