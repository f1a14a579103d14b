/*
 * Decides whether a combine source is an entry file by the kind DictionaryKindOfFile reports.
 */
#include "combining/combine_source.h"

#include "readers/custom_mdict.h"

namespace lexiscribe {

bool IsMdxSource(const std::filesystem::path& FileName) {
  return DictionaryKindOfFile(FileName) == TDictionaryKind::Entries;
}

}  // namespace lexiscribe
