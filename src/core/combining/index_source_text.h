#pragma once

#include <filesystem>

#include "combining/my_string_list.h"

namespace lexiscribe {

struct TCombineContext;

// Scans one source text and returns a merge key (MakeMergeKey) for every entry: its headword, the
// file number, and the byte range from the first byte after the previous entry's end line (after the
// byte-order mark for the first entry) to the end of its own end line, line break included. Lines
// after the last end line belong to no entry. Ranges are the bytes in the file; a last end line
// without a line break counts two bytes for it (the copy adds CR LF). Reports "Doing " + DisplayName
// + "..." (DisplayName: the source the scratch file Name was made from; empty: Name) and the bar;
// throws Error(Cancelled) at a progress point when the run is cancelled.
TMyStringList IndexSourceText(const TCombineContext& Context, const std::filesystem::path& Name, int FileNumber,
                              const std::filesystem::path& DisplayName = {});

}  // namespace lexiscribe
