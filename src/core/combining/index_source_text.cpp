/*
 * Turns one source text into merge keys: FileLines feeds ScanEntries, and each entry's headword,
 * start and length become one key, added to the list in file order. One key string is reused for
 * every entry, and Add copies its bytes.
 */
#include "combining/index_source_text.h"

#include "combining/combine_context.h"
#include "combining/detail/entry_scan.h"
#include "combining/detail/file_lines.h"
#include "combining/merge_key.h"
#include "common/files.h"

namespace lexiscribe {

TMyStringList IndexSourceText(const TCombineContext& Context, const std::filesystem::path& Name, int FileNumber,
                              const std::filesystem::path& DisplayName) {
  Context.ShowStep("Doing " + (DisplayName.empty() ? Name : DisplayName).string() + "...");
  const std::int64_t size = GetFileSize64(Name);
  // The width comes from the whole file's size, so every key of this file pads its offsets alike.
  const int width = OffsetWidth(size);
  combine_detail::FileLines text(Name);
  TMyStringList keys;
  std::string key;
  combine_detail::ScanEntries(Context, text, size, [&](std::string_view headword, std::uint64_t start,
                                                       std::uint64_t length) {
    MakeMergeKey(key, headword, FileNumber, static_cast<std::int64_t>(start), static_cast<std::int64_t>(length), width);
    keys.Add(key);
  });
  return keys;
}

}  // namespace lexiscribe
