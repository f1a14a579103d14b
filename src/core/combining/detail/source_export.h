#pragma once

#include "combining/combine_source.h"
#include "common/files.h"

namespace lexiscribe {

class TReferenceList;
struct TCombineContext;

namespace combine_detail {

// Exports Source as source text to a new temporary file, through RefList when given: an .mdx source
// with WriteMdxSourceText, a source text with its reader's Export (entries exactly as they are). The
// bar follows the export and the cancel flag stops it (Error(Cancelled)).
TempFile ExportSource(const TCombineContext& Context, const TCombineSource& Source, const TReferenceList* RefList,
                      bool IncludeListed);

}  // namespace combine_detail
}  // namespace lexiscribe
