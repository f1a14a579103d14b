#pragma once

#include <filesystem>

namespace lexiscribe {

class TMdx;
class TReferenceList;
struct TCombineContext;

namespace combine_detail {

// Writes the entries of an opened .mdx reader (the engine's own: its progress handler is taken over)
// as source text to Target, for the combine's own use, in one walk over the record blocks:
// what the reader's Export writes (the UTF-8 mark when the encoding is "UTF-8", then per kept
// headword the headword, CR LF, the entry text and "</>" CR LF), except that an entry text which does
// not end with a line break gets CR LF before "</>". Without it "</>" would follow the text on the same
// line, the merge would find no end line, and the entry would be lost (writers that store records
// without a final line break are common). No style-sheet file is written. RefList filters as the
// export does. The bar follows the walk; a cancel or a stop request throws Error(Cancelled).
void WriteMdxSourceText(const TCombineContext& Context, TMdx& Reader, const std::filesystem::path& Target,
                        const TReferenceList* RefList, bool IncludeListed);

}  // namespace combine_detail
}  // namespace lexiscribe
