#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string_view>

#include "readers/export_walk.h"
#include "readers/hash_list.h"

namespace lexiscribe::detail {

// Checks the place of the word at table position Index before its record is read: an offset inside
// the record stream of Total bytes, not before Previous (the offset of the word before it; the
// stream is read forward only) and a size of -1 or more. Throws Error(Format) naming the file and
// the headword.
void CheckRecordPlace(const TMDict& Dict, const THeadWord& Word, std::int64_t Index, std::int64_t Previous,
                      std::uint64_t Total);

// The record of a word whose offset lies in the decoded block Data starting at BlockStart and
// running to BlockEnd: from its offset for Size bytes, or to the block's end when Size is -1, and
// never past the block.
std::string_view RecordInBlock(std::string_view Data, std::uint64_t BlockStart, std::uint64_t BlockEnd,
                               std::int64_t Offset, std::int64_t Size);

}  // namespace lexiscribe::detail
