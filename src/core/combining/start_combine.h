#pragma once

#include <filesystem>
#include <vector>

#include "combining/combine_source.h"
#include "combining/unite_headwords.h"

namespace lexiscribe {

struct TCombineContext;

// One combine run: what the wizard's "Combine" button starts once the output file is chosen.
struct TCombineJob {
  std::filesystem::path Output;          // the combined source text; blanks at both ends are ignored
  std::vector<TCombineSource> Sources;   // in list order; their position is their file number
  std::filesystem::path Host;            // host-supplement mode: the host's file name; empty: the first
};

// Merges and sorts the sources (the work of MergeFiles), then unites the merged text into Output
// (UniteHeadwords). With several sources the uniting pass reads the merged text straight from the
// inputs instead of a written copy; the result is the same. The temporary files are removed on every
// path. Output is replaced only when the run completes: on an error or a cancel the previous file stays
// as it was, and a cancel throws Error(Cancelled) naming Output. Throws Error(Usage) for an empty
// output name or no sources.
TUniteCounts StartCombine(const TCombineContext& Context, const TCombineJob& Job);

}  // namespace lexiscribe
