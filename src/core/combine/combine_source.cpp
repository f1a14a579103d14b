/*
 * Recognises .mdx sources by their extension alone, without regard to letter case.
 */
#include "combine/combine_source.h"

#include "common/text.h"

namespace lexiscribe {

bool IsMdxSource(const std::filesystem::path& FileName) {
  return EqualsIgnoreCase(FileName.extension().string(), ".mdx");
}

}  // namespace lexiscribe
