/*
 * Decides what kind of dictionary a path holds: by its extension first and, only when that says
 * source text, by the opening bytes of a regular file's header. DefaultExportTarget and
 * CreateReader both choose through DictionaryKindOfFile, so a file whose header starts with
 * "<Dictionary" gets the entry reader whatever its extension is.
 */
#include <fstream>

#include "common/text.h"
#include "readers/custom_mdict.h"
#include "readers/mdd.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"

namespace lexiscribe {

TDictionaryKind DictionaryKindOf(const std::filesystem::path& Name) {
  const std::string extension = Name.extension().string();
  if (EqualsIgnoreAsciiCase(extension, ".mdx")) return TDictionaryKind::Entries;
  if (EqualsIgnoreAsciiCase(extension, ".mdd")) return TDictionaryKind::Resources;
  return TDictionaryKind::SourceText;
}

TDictionaryKind DictionaryKindOfFile(const std::filesystem::path& Name) {
  const TDictionaryKind byName = DictionaryKindOf(Name);
  if (byName != TDictionaryKind::SourceText) return byName;
  // Only a regular file is looked into: a FIFO or device could hold a reader up.
  std::error_code error;
  if (!std::filesystem::is_regular_file(Name, error)) return byName;
  // The header's length (4 bytes, big-endian), then its XML in UTF-16LE.
  std::ifstream file(Name, std::ios::binary);
  // Four length bytes, then 13 UTF-16 code units: enough for "<Library_Data" (13 characters), the
  // longer of the two tags tested.
  char head[4 + 2 * 13] = {};
  // A file shorter than these 30 bytes is judged by its name alone.
  if (!file.read(head, sizeof head)) return byName;
  std::string text;
  for (std::size_t i = 4; i + 1 < sizeof head; i += 2) {
    // A nonzero high byte means this is no ASCII character in UTF-16LE, so neither tag can match.
    if (head[i + 1] != 0) return byName;
    text += head[i];
  }
  if (text.starts_with("<Dictionary")) return TDictionaryKind::Entries;
  if (text.starts_with("<Library_Data")) return TDictionaryKind::Resources;
  return byName;
}

std::filesystem::path DefaultExportTarget(const std::filesystem::path& Name) {
  switch (DictionaryKindOfFile(Name)) {
    case TDictionaryKind::Entries:
      return std::filesystem::path(Name).replace_extension(".txt");
    case TDictionaryKind::Resources:
      // Resources export into a folder named "data" beside the file, whatever the file itself is
      // called.
      return Name.parent_path() / "data";
    case TDictionaryKind::SourceText:
      break;
  }
  return {};
}

std::filesystem::path StyleSheetTextFile(const std::filesystem::path& Target) {
  // replace_extension() with no argument drops the extension: "a/b.txt" becomes "a/b_style.txt".
  std::filesystem::path name = std::filesystem::path(Target).replace_extension();
  name += "_style.txt";
  return name;
}

std::unique_ptr<TCustomMDict> CreateReader(const std::filesystem::path& Name) {
  switch (DictionaryKindOfFile(Name)) {
    case TDictionaryKind::Entries:
      return std::make_unique<TMdx>();
    case TDictionaryKind::Resources:
      return std::make_unique<TMdd>();
    case TDictionaryKind::SourceText:
      break;
  }
  return std::make_unique<TMDictTxt>();
}

}  // namespace lexiscribe
