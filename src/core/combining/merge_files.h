#pragma once

#include <filesystem>
#include <vector>

#include "combining/combine_source.h"

namespace lexiscribe {

class TReferenceList;
struct TCombineContext;

// Stages 1 and 2 of a combine: brings every source into source-text form and puts all entries in
// headword order into Output (created or replaced; written beside it and renamed, so a failed or
// cancelled merge leaves no partial Output).
//
// One source is sorted on its own (SortSourceText). Two or more are read once each into a merge plan
// (combine_detail::MergePlan: every entry's merge key and byte range, by ScanEntries) and merged by
// key, each entry copied by position from a copy of its input. In host-supplement mode (AllTogether
// off) the source named Host, or the first one when Host is empty or not among them, comes first and
// a later source's entry is dropped when the host has its headword. With UseReferenceList and a
// ReferenceListFile every source, a single one too, is exported through the list first. The merged
// text begins with EF BB BF when every input does. Temporary files are removed on every path.
// Throws Error(Usage) without sources and Error(Cancelled) when the run is cancelled.
void MergeFiles(const TCombineContext& Context, const std::filesystem::path& Output,
                std::vector<TCombineSource> Sources, const std::filesystem::path& Host = {});

// The single-source part of MergeFiles: Source (exported first when it is an .mdx file or RefList is
// given) sorted into Output.
void SortSingleSource(const TCombineContext& Context, const std::filesystem::path& Output,
                      const TCombineSource& Source, const TReferenceList* RefList);

}  // namespace lexiscribe
