#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lexiscribe {

// The page folder: the cache folder + "pages/". Entry pages are written there, and relative
// references in them (style sheets, pictures) resolve against it.
std::filesystem::path PageDir();

// The bytes of the page that shows an entry: EF BB BF when Encoding is exactly "UTF-8" (letter case
// significant), "<html><body>", Text with every "entry://" removed (exact bytes, one pass from left
// to right), "</body></html>"; all of it rewritten by the line-list rule (ends at the first zero
// byte, every line followed by CR LF).
std::string BuildEntryPage(std::string_view Text, std::string_view Encoding);

// Writes the page of an entry as PageDir()/"<Tag>_broweritem.html" (the folder is created when
// missing; the previous page of that tag is replaced only once the new one is complete) and returns
// its path, for a web view to load. Error(Io) naming the file when it cannot be written.
std::filesystem::path WriteEntryPage(std::string_view Text, std::string_view Encoding, int Tag);

// The same for a page already built by BuildEntryPage (a caller that also keeps the page's bytes
// builds it once).
std::filesystem::path WriteBuiltEntryPage(std::string_view Page, int Tag);

}  // namespace lexiscribe
