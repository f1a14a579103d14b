#pragma once

#include <filesystem>

namespace lexiscribe {

struct TCombineContext;

// Sorts the entries of one source text by headword into Output (created or replaced), for a combine
// of a single source. The first pass writes a normalised copy to a scratch file (every line trimmed,
// blank lines dropped) and collects a single-source key per entry; the second pass copies the entries
// from the scratch file in key order. A source that begins with EF BB BF keeps the mark; an empty
// source gives an empty text. Labels "(1/2) Sorting ..." and "(2/2) Sorting ..."; throws
// Error(Cancelled) at a progress point when the run is cancelled (Output is then left untouched).
void SortSourceText(const TCombineContext& Context, const std::filesystem::path& Output,
                    const std::filesystem::path& Input);

}  // namespace lexiscribe
