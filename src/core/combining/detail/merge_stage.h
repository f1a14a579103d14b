#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "combining/combine_source.h"
#include "combining/unite_settings.h"

namespace lexiscribe {

class TReferenceList;
struct TCombineContext;

namespace combine_detail {

// The reports that open and close the merge stage: "Beginning combining processes..." with the
// start time, and "Time used: ..." with "Combine finshed.". BeginMerge throws Error(Usage) without
// sources.
std::chrono::steady_clock::time_point BeginMerge(const TCombineContext& Context,
                                                 const std::vector<TCombineSource>& Sources);
void EndMerge(const TCombineContext& Context, std::chrono::steady_clock::time_point Start);

// The reference list the settings ask for, or null.
std::unique_ptr<TReferenceList> LoadMergeReferenceList(const TUniteSettings& Settings);

}  // namespace combine_detail
}  // namespace lexiscribe
