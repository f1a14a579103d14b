#pragma once

#include <cstdint>
#include <filesystem>

#include "combine/unite_headwords.h"

namespace lexiscribe {

struct TCombineContext;

namespace combine_detail {

class LineSource;

// The uniting pass over any text (see UniteHeadwords); Size is the text's size in bytes, for the bar.
TUniteCounts UniteLines(const TCombineContext& Context, const std::filesystem::path& Output, LineSource& Text,
                        std::int64_t Size);

}  // namespace combine_detail
}  // namespace lexiscribe
