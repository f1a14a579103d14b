/*
 * Finds the resource file paired with a dictionary and copies its .css resources into a folder.
 * TMddVolumes opens that file and its further volumes with the owner's registration. Each key is
 * tested by its last four bytes, and only matching entries are read, with their folders made
 * before writing.
 */
#include "readers/style_sheets.h"

#include <string>

#include "common/files.h"
#include "common/progress.h"
#include "common/text.h"
#include "readers/custom_mdict.h"
#include "readers/detail/resource_path.h"
#include "readers/mdd_volumes.h"

namespace lexiscribe {

std::filesystem::path StyleSheetSource(const std::filesystem::path& Dictionary) {
  if (DictionaryKindOf(Dictionary) == TDictionaryKind::Resources) return Dictionary;
  return TMddVolumes::CompanionOf(Dictionary);
}

std::size_t ExtractStyleSheets(const std::filesystem::path& Source, const std::filesystem::path& Folder,
                               std::stop_token Stop, const TRegistration& Registration) {
  TMddVolumes set;
  set.Registration = Registration;
  set.Open(Source, {}, nullptr, Stop);
  std::size_t written = 0;
  std::string data;
  const std::int64_t count = set.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string key = set.GetKey(i);
    // A key shorter than four bytes cannot end in ".css", and the size check keeps substr in
    // range.
    if (key.size() < 4 || !EqualsIgnoreAsciiCase(std::string_view(key).substr(key.size() - 4), ".css")) continue;
    ThrowIfStopped(Stop);
    // ResourceRelativePath maps the key below Folder and throws for a key that would leave it,
    // after earlier files were written.
    const std::filesystem::path target = Folder / detail::ResourceRelativePath(key, Source);
    set.GetEntryByIndex(i, data);
    EnsureFolder(target.parent_path());
    WriteBufferToFile(data, target);
    ++written;
  }
  return written;
}

}  // namespace lexiscribe
