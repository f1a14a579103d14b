#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "combining/unite_settings.h"

namespace lexiscribe {

class TUnitePatterns;

// "<font size=+S color=C>T</font>".
std::string FontMarkup(std::string_view S, std::string_view C, std::string_view T);

// The letter of group G in anchor names: the character 96 + (G mod 26), so groups 1 to 25 get a to y
// and every 26th group the grave accent.
char GroupLetter(std::int64_t G);

// A link to the headword Target, for a redirect united with other entries:
// <a href="entry://Target">Target</a>, with &, <, > and " written as HTML character references.
std::string RedirectLink(std::string_view Target);

// Builds the entry of one group of entries with the same headword: big headword, a row of jump links,
// subtitles, dividing line and spacing, as the settings ask. AddMember collects a member's lines;
// FlushGroup writes the entry, every line followed by CR LF.
//
// Redirects ("@@@LINK=" and a headword) stay redirects: a group whose only member is one is written
// unchanged (headword, the redirect line, "</>") whatever the settings, since markup around it would
// make it an ordinary entry whose text is the line; in a union, a redirect member's body becomes a
// link to its target (RedirectLink), the rest of its markup as for any member.
class TMarkupBuilder {
 public:
  // Patterns serve FindPartOfSpeech when JumperParts is on. While Previewing no headword lines are written.
  TMarkupBuilder(const TUniteSettings& Settings, TUnitePatterns& Patterns, bool Previewing);

  // Empties the group lines; the builder then holds a started group until FlushGroup.
  void StartGroup();
  bool HasGroup() const { return m_started; }

  // Adds member N (from 1) of group G with headword H. Union marks a member of a group of two or more.
  // Redirect: Body is a redirect line (see above).
  void AddMember(std::string_view H, std::string_view Body, std::int64_t N, bool Union, std::int64_t G,
                 bool Redirect = false);

  // Appends the group's entry to Out: headword line, top anchor, big headword, jumper row, dividing
  // line, the group lines, "</>". Empties the jumper row.
  void FlushGroup(std::string_view GroupHeadword, std::int64_t G, std::string& Out);

 private:
  std::string MemberAnchor(char L, std::int64_t N) const;
  // A fresh group line; the strings are kept from group to group so their room is reused.
  std::string& NewLine();

  const TUniteSettings& m_settings;
  TUnitePatterns& m_patterns;
  bool m_previewing;
  bool m_started = false;
  bool m_redirectAlone = false;  // the group is one redirect, kept as the first group line
  std::vector<std::string> m_lines;
  std::size_t m_lineCount = 0;  // the group's lines are the first m_lineCount of m_lines
  std::string m_jumperRow;
};

}  // namespace lexiscribe
