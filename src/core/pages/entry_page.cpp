/*
 * Builds the HTML page that shows an entry and writes it into the page folder below the cache
 * folder. WriteEntryPage does both steps, and WriteBuiltEntryPage takes a page that is already
 * built.
 */
#include "pages/entry_page.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/text.h"
#include "readers/custom_mdict.h"

namespace lexiscribe {

std::filesystem::path PageDir() { return CacheDir() / "pages"; }

std::string BuildEntryPage(std::string_view Text, std::string_view Encoding) {
  constexpr std::string_view kPrefix = "entry://";
  std::string page;
  page.reserve(Text.size() + 32);
  if (Encoding == "UTF-8") page += kUtf8Mark;
  page += "<html><body>";
  for (std::size_t at = Text.find(kPrefix); at != std::string_view::npos; at = Text.find(kPrefix)) {
    page.append(Text.substr(0, at));
    Text.remove_prefix(at + kPrefix.size());
  }
  page.append(Text);
  page += "</body></html>";
  return ToCrLfLines(page);
}

std::filesystem::path WriteEntryPage(std::string_view Text, std::string_view Encoding, int Tag) {
  return WriteBuiltEntryPage(BuildEntryPage(Text, Encoding), Tag);
}

std::filesystem::path WriteBuiltEntryPage(std::string_view Page, int Tag) {
  const std::filesystem::path folder = PageDir();
  EnsureFolder(folder);
  const std::filesystem::path file = folder / fmt::format("{}_broweritem.html", Tag);
  WriteBufferToFile(Page, file);
  return file;
}

}  // namespace lexiscribe
