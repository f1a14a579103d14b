#include "readers/detail/key_index.h"

#include <fmt/format.h>

#include "common/byte_order.h"
#include "readers/detail/block_codec.h"
#include "readers/detail/ripemd128.h"

namespace lexiscribe::detail {

void UnscrambleKeyBlockInfo(std::string& Block) {
  if (Block.size() <= kEnvelopeSize) return;
  std::string seed = Block.substr(4, 4);
  seed.append("\x95\x36\x00\x00", 4);
  const auto key = Ripemd128(seed);
  unsigned char previous = 0x36;
  for (std::size_t i = 0; i + kEnvelopeSize < Block.size(); ++i) {
    const auto c = static_cast<unsigned char>(Block[kEnvelopeSize + i]);
    const auto swapped = static_cast<unsigned char>((c >> 4) | (c << 4));
    Block[kEnvelopeSize + i] = static_cast<char>(swapped ^ previous ^ static_cast<unsigned char>(i) ^ key[i % 16]);
    previous = c;
  }
}

bool ParseKeyBlockInfo(std::string_view Data, bool Version2, bool Utf16, std::vector<TKeyBlockInfo>& Blocks,
                       std::string& Problem) {
  const std::size_t numberWidth = Version2 ? 8 : 4;
  const std::size_t lengthWidth = Version2 ? 2 : 1;
  const std::size_t unit = Utf16 ? 2 : 1;
  const std::size_t terminator = Version2 ? unit : 0;
  const auto* p = reinterpret_cast<const unsigned char*>(Data.data());
  std::size_t pos = 0;

  const auto readNumber = [&](std::size_t width, std::uint64_t& value) {
    if (Data.size() - pos < width) return false;
    value = width == 8 ? BigEndian64(p + pos) : width == 4 ? BigEndian32(p + pos)
            : width == 2 ? BigEndian16(p + pos) : p[pos];
    pos += width;
    return true;
  };
  const auto skipKey = [&]() {
    std::uint64_t length = 0;
    if (!readNumber(lengthWidth, length)) return false;
    const std::uint64_t bytes = length * unit + terminator;
    if (Data.size() - pos < bytes) return false;
    pos += bytes;
    return true;
  };

  while (pos < Data.size()) {
    TKeyBlockInfo block;
    if (!readNumber(numberWidth, block.EntryCount) || !skipKey() || !skipKey() ||
        !readNumber(numberWidth, block.CompressedSize) || !readNumber(numberWidth, block.DecompressedSize)) {
      Problem = fmt::format("key-block info entry {} is cut short", Blocks.size());
      return false;
    }
    // Every key entry needs at least its number and a terminator.
    const std::uint64_t smallestEntry = numberWidth + unit;
    if (block.CompressedSize < kEnvelopeSize || block.DecompressedSize > MaxDecompressedSize(block.CompressedSize) ||
        block.EntryCount > block.DecompressedSize / smallestEntry) {
      Problem = fmt::format("key block {} has impossible sizes ({} entries, {} stored bytes, {} decompressed)",
                            Blocks.size(), block.EntryCount, block.CompressedSize, block.DecompressedSize);
      return false;
    }
    Blocks.push_back(block);
  }
  return true;
}

}  // namespace lexiscribe::detail
