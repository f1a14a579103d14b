#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe::check_detail {

// What a reference in an entry's markup points at.
enum class TRefKind {
  Entry,     // entry://TARGET: a headword (TARGET as written, anchors and escapes kept)
  Sound,     // sound://PATH: a resource
  Resource,  // a local src, href (other than on <a>) or url(): a resource
  Link,      // a local href on <a>: a headword, else a resource (as the page follows it)
};

struct TPageRef {
  TRefKind Kind = TRefKind::Entry;
  std::size_t At = 0;  // byte offset of the target in the line
  std::string Target;  // character references (&amp;, &#39;, ...) decoded; resources without ?query and #anchor
};

// Appends the references of one line of markup: entry:// and sound:// anywhere, src= and href=
// attributes, and url(...) of style sheets. Values with another scheme (http:, data:, ...), a
// network path ("//host") or only an anchor ("#x") are left out. Attributes are found within the
// line; a tag spread over lines is read from the line holding the attribute.
void FindPageRefs(std::string_view Line, std::vector<TPageRef>& Refs);

// Text with HTML character references decoded (named: amp, lt, gt, quot, apos, nbsp; numeric).
std::string DecodeCharacterReferences(std::string_view Text);

}  // namespace lexiscribe::check_detail
