#pragma once

#include <filesystem>

#include "readers/hash_list.h"

namespace lexiscribe {

// Writes the key of every word of the table's ordered list, in order, each followed by CR LF; keys
// as stored, no byte-order mark. Written beside Name and renamed into place.
void ExportHeadWordList(const THeadWords& Table, const std::filesystem::path& Name);

}  // namespace lexiscribe
