#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe::detail {

// One entry of the key-block info: where a key block lies and what it holds.
struct TKeyBlockInfo {
  std::uint64_t EntryCount = 0;
  std::uint64_t CompressedSize = 0;    // envelope included
  std::uint64_t DecompressedSize = 0;
  std::uint64_t Pos = 0;               // file position, filled in by the caller
};

// Undoes the scrambling of the key-block info (Encrypted bit 2). Block holds the 8-byte envelope and
// the payload; the payload is replaced in place, the envelope is kept.
void UnscrambleKeyBlockInfo(std::string& Block);

// Parses decoded key-block info. Version2: u64 counts and sizes, u16 key lengths with terminators;
// otherwise u32 and u8 without terminators. Utf16: key lengths count 2-byte units. Appends one entry
// per block; returns false with a description in Problem when the bytes do not fit the layout or a
// block's sizes are impossible (a block must be large enough for its envelope and its entries).
bool ParseKeyBlockInfo(std::string_view Data, bool Version2, bool Utf16, std::vector<TKeyBlockInfo>& Blocks,
                       std::string& Problem);

// Parses the decoded key index of an engine 3.0 file: per key block a u32 entry count, the first and
// the last key (u16 length, UTF-8 bytes, terminator), the u32 stored size (the block's two u32 sizes
// included; CompressedSize gets the block alone) and the u32 decompressed size. Same checks as above.
bool ParseKeyIndex3(std::string_view Data, std::vector<TKeyBlockInfo>& Blocks, std::string& Problem);

}  // namespace lexiscribe::detail
