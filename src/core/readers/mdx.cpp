/*
 * Opens a .mdx file when constructed, and keeps each headword in HeadWords.
 */
#include "readers/mdx.h"

namespace lexiscribe {

TMdx::TMdx(const std::filesystem::path& Name) { Open(Name); }

void TMdx::AddHeadWord(const THeadWord& Word) { HeadWords.AddWord(Word); }

}  // namespace lexiscribe
