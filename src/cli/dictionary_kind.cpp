/*
 * Maps a path to a dictionary kind from its extension alone, compared after folding ASCII capitals
 * to lower case.
 */
#include "dictionary_kind.h"

#include <algorithm>
#include <string>

namespace lexiscribe::cli {

DictionaryKind KindOf(const std::filesystem::path& Name) {
  std::string extension = Name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
  if (extension == ".mdx") return DictionaryKind::Entries;
  if (extension == ".mdd") return DictionaryKind::Resources;
  // No extension, or any extension other than these two.
  return DictionaryKind::SourceText;
}

}  // namespace lexiscribe::cli
