#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "combining/unite_headwords.h"

namespace lexiscribe {

struct TCombineContext;

namespace combine_detail {

class LineSource;

// The uniting pass over any text (see UniteHeadwords); Size is the text's size in bytes, for the bar.
// Written, when given, receives a copy of every byte the pass writes, and keeps what was written
// before an error that ends the pass (Output itself is then left as it was): what a preview shows.
TUniteCounts UniteLines(const TCombineContext& Context, const std::filesystem::path& Output, LineSource& Text,
                        std::int64_t Size, std::string* Written = nullptr);

}  // namespace combine_detail
}  // namespace lexiscribe
