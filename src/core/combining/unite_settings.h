#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe {

// The dividing line written after the top block of a combined entry while AddLine is on.
inline constexpr std::string_view kDashedLine = "<hr style=\"height:1px;border-top:1px dashed gray\">";

// The user's choices for a combine run, in the form in which they are written into the markup:
// sizes and colours are not validated or converted here. The defaults are the wizard's.
struct TUniteSettings {
  bool FilesOnly = false;          // merge and sort only; entries with one headword are not united
  bool UseReferenceList = false;   // filter every source through the reference list
  bool IncludeListed = true;       // true: keep only listed headwords; false: drop them
  bool CaseSensitive = true;       // headword comparison and pattern matching respect case
  bool RemoveNumber = false;       // cut a trailing blank-and-digits run from headwords ("go 1" -> "go")
  bool AllTogether = true;         // true: all files are equal; false: host-supplement mode
  bool BigHeadword = false;        // a big headword line at the top of each entry
  bool AddLine = true;             // the dividing line after the top block
  bool DeleteOldHeadword = false;  // apply the delete/replace patterns to every body
  bool Jumpers = false;            // a row of jump links at the top of entries
  bool JumperParts = false;        // jump links labelled with the part of speech the patterns find
  bool JumperSubtitles = true;     // always !JumperParts; JumperParts is the one the markup reads
  bool SubtitleNumber = true;      // subtitles show the number (true) or headword + superscript number
  bool OnlyUnion = true;           // jump links only in entries that unite two or more entries
  bool Subtitles = false;          // a subtitle line before each united entry's body
  std::string SpaceBetween = "<br>";           // appended to every body
  std::string LineMarkup{kDashedLine};         // the dividing line; empty while AddLine is off
  std::string HeadColor = "Navy";              // HTML colour of the big headword
  std::string HeadSize = "2";                  // relative font size of the big headword, "0" to "4"
  std::string SubColor = "Red";                // HTML colour of subtitles
  std::string SubSize = "1";                   // relative font size of subtitles, "0" to "4"
  std::string SupColor = "Lime";               // background colour of number subtitles
  std::string SupSize = "1";                   // em size of the superscript number: "0.7" to "1.1"
  std::int32_t Within = 120;                   // length limit of a part of speech found by the patterns
  std::string ReferenceListFile;               // full path of the reference list; empty: none

  friend bool operator==(const TUniteSettings&, const TUniteSettings&) = default;
};

// The texts of the wizard's three pattern memos, one element per memo line, as typed.
struct TPatternMemos {
  std::vector<std::string> DeleteOld;  // delete patterns ("//::" starts a comment)
  std::vector<std::string> Replace;    // replacement of the delete pattern of the same position
  std::vector<std::string> Parts;      // part-of-speech patterns ("//::" starts a comment)
};

}  // namespace lexiscribe
