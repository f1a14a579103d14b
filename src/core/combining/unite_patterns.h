#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "combining/unite_settings.h"
#include "common/regex.h"

namespace lexiscribe {

// The pattern-driven text operations of the uniting pass: deleting or replacing text (typically the
// old headword) in every body, and finding a part of speech to label a jump link. Patterns are PCRE2
// expressions on bytes, case-insensitive (ASCII letters) unless CaseSensitive. A list is compiled when
// first used, so a bad pattern in a list the run never uses does no harm; a pattern that does not
// compile or fails while matching throws Error(Regex) from the operation that uses it.
class TUnitePatterns {
 public:
  TUnitePatterns(const TPatternMemos& Memos, bool CaseSensitive);

  // Builds the delete and part lists from the memos: each line trimmed, cut at its first "//::" (a
  // comment) and trimmed again; lines with nothing left are skipped. Utf8 tells whether the text being
  // united is UTF-8; the memos are UTF-8 already (the system's text), so nothing is converted.
  void LoadPatterns(bool Utf8);

  // Body with, for every delete pattern in order, its first match replaced by the replacement line of
  // the same position (empty when the memo has fewer lines: the match is deleted). "$1" in a
  // replacement inserts the pattern's first group; see Regex::ReplaceFirst. Unchanged when the list
  // is empty.
  std::string ReplaceOldHeadword(std::string_view Body);

  // The longest match among the part patterns' first matches that start earliest in Body, provided
  // the first of them (in order of their text, without regard to case) is shorter than Within bytes;
  // empty otherwise or when nothing matches.
  std::string FindPartOfSpeech(std::string_view Body, std::int32_t Within);

  std::size_t DeleteCount() const { return m_deleteLines.size(); }
  std::size_t PartCount() const { return m_partLines.size(); }

 private:
  static std::vector<Regex> Compile(const std::vector<std::string>& lines, bool caseless);

  const TPatternMemos& m_memos;
  bool m_caseSensitive;
  std::vector<std::string> m_deleteLines;
  std::vector<std::string> m_partLines;
  std::optional<std::vector<Regex>> m_delete;
  std::optional<std::vector<Regex>> m_parts;
};

// Compiles the pattern lists a run with these settings will use (the delete list when
// DeleteOldHeadword is on, the part list when Jumpers and JumperParts are), so that a front end can
// refuse a bad pattern before a long merge. Throws Error(Regex) as the uniting pass would.
void CheckPatterns(const TPatternMemos& Memos, const TUniteSettings& Settings);

// Compiles every pattern line of a memo loaded from File (blank lines and "//::" comments skipped,
// as the uniting pass reads them); the first bad one throws Error(Regex) naming File and its line.
void CheckPatternFile(const std::vector<std::string>& Memo, bool Caseless, const std::filesystem::path& File);

}  // namespace lexiscribe
