#pragma once

#include "combine/combine_source.h"
#include "common/files.h"

namespace lexiscribe {

class TReferenceList;
struct TCombineContext;

namespace combine_detail {

// Exports Source as source text to a new temporary file, through RefList when given. The reader's
// progress goes to the context's bar and the cancel flag stops the export (Error(Cancelled)). The
// style-sheet companion an export writes beside its target is removed at once: a scratch file must
// leave nothing behind.
TempFile ExportSource(const TCombineContext& Context, const TCombineSource& Source, const TReferenceList* RefList,
                      bool IncludeListed);

// Copies a source text to a new temporary file, so that the run reads a text nothing else changes.
TempFile CopySource(const std::filesystem::path& FileName);

}  // namespace combine_detail
}  // namespace lexiscribe
