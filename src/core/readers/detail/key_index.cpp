/*
 * Reads the key-block info of MDict files into one entry per key block, holding its entry count
 * and sizes, and undoes the scrambling of that info. The older layouts and the engine 3.0 layout
 * share one parser driven by a TInfoLayout; the two public parsers only choose the widths. The
 * first and last keys of each entry are skipped, not kept. Every block's sizes are checked against
 * its envelope and the decompression bound before the entry is appended, so later reads and
 * allocations rest on plausible numbers.
 */
#include "readers/detail/key_index.h"

#include <fmt/format.h>

#include "common/byte_order.h"
#include "readers/detail/block_codec.h"
#include "readers/detail/ripemd128.h"

namespace lexiscribe::detail {

void UnscrambleKeyBlockInfo(std::string& Block) {
  // A block no larger than its envelope has no payload to unscramble.
  if (Block.size() <= kEnvelopeSize) return;
  // The seed is envelope bytes 4 to 7 followed by four fixed bytes; its RIPEMD-128 hash is the
  // key.
  std::string seed = Block.substr(4, 4);
  seed.append("\x95\x36\x00\x00", 4);
  XorDecipher(Ripemd128(seed), Block.data() + kEnvelopeSize, Block.size() - kEnvelopeSize);
}

namespace {

struct TInfoLayout {
  std::size_t NumberWidth;   // entry count and sizes
  std::size_t LengthWidth;   // key lengths
  std::size_t Unit;          // bytes per key code unit
  std::size_t Terminator;    // bytes after each key
  std::uint64_t SizeExtra;   // bytes counted in a stored size besides the block (engine 3.0: its two sizes)
};

bool ParseInfo(std::string_view Data, const TInfoLayout& Layout, std::vector<TKeyBlockInfo>& Blocks,
               std::string& Problem) {
  const auto* p = reinterpret_cast<const unsigned char*>(Data.data());
  std::size_t pos = 0;

  const auto readNumber = [&](std::size_t width, std::uint64_t& value) {
    // pos never exceeds the size, so this subtraction cannot wrap; every read checks its width
    // first.
    if (Data.size() - pos < width) return false;
    // Any width other than 8, 4 or 2 reads a single byte.
    value = width == 8 ? BigEndian64(p + pos) : width == 4 ? BigEndian32(p + pos)
            : width == 2 ? BigEndian16(p + pos) : p[pos];
    pos += width;
    return true;
  };
  const auto skipKey = [&]() {
    std::uint64_t length = 0;
    if (!readNumber(Layout.LengthWidth, length)) return false;
    // For example, a UTF-16 key in the Version2 layout with length 5 takes 5 * 2 + 2 = 12 bytes.
    const std::uint64_t bytes = length * Layout.Unit + Layout.Terminator;
    if (Data.size() - pos < bytes) return false;
    pos += bytes;
    return true;
  };

  while (pos < Data.size()) {
    TKeyBlockInfo block;
    if (!readNumber(Layout.NumberWidth, block.EntryCount) || !skipKey() || !skipKey() ||
        !readNumber(Layout.NumberWidth, block.CompressedSize) ||
        !readNumber(Layout.NumberWidth, block.DecompressedSize)) {
      Problem = fmt::format("key-block info entry {} is cut short", Blocks.size());
      return false;
    }
    // The stored size must cover SizeExtra and the envelope; otherwise the subtraction below would
    // wrap.
    if (block.CompressedSize < Layout.SizeExtra + kEnvelopeSize) {
      Problem = fmt::format("key block {} is too small ({} stored bytes)", Blocks.size(), block.CompressedSize);
      return false;
    }
    block.CompressedSize -= Layout.SizeExtra;
    // Every key entry needs at least its number (8 bytes from version 2.0 on) and a terminator.
    const std::uint64_t smallestEntry = (Layout.SizeExtra ? 8 : Layout.NumberWidth) + Layout.Unit;
    // For example, in the Version2 UTF-8 layout the smallest entry is 9 bytes, so 100 decompressed
    // bytes allow at most 11 entries.
    if (block.DecompressedSize > MaxDecompressedSize(block.CompressedSize) ||
        block.EntryCount > block.DecompressedSize / smallestEntry) {
      Problem = fmt::format("key block {} has impossible sizes ({} entries, {} stored bytes, {} decompressed)",
                            Blocks.size(), block.EntryCount, block.CompressedSize, block.DecompressedSize);
      return false;
    }
    Blocks.push_back(block);
  }
  return true;
}

}  // namespace

bool ParseKeyBlockInfo(std::string_view Data, bool Version2, bool Utf16, std::vector<TKeyBlockInfo>& Blocks,
                       std::string& Problem) {
  const std::size_t unit = Utf16 ? 2 : 1;
  // Version2 uses 8-byte numbers, 2-byte lengths and a terminator of one code unit; the older
  // layout uses 4-byte numbers, 1-byte lengths and no terminator.
  const TInfoLayout layout{Version2 ? 8u : 4u, Version2 ? 2u : 1u, unit, Version2 ? unit : 0u, 0};
  return ParseInfo(Data, layout, Blocks, Problem);
}

bool ParseKeyIndex3(std::string_view Data, std::vector<TKeyBlockInfo>& Blocks, std::string& Problem) {
  // Engine 3.0 uses 4-byte numbers, 2-byte lengths, UTF-8 keys with a 1-byte terminator, and 8
  // extra bytes in each stored size.
  return ParseInfo(Data, TInfoLayout{4, 2, 1, 1, 8}, Blocks, Problem);
}

}  // namespace lexiscribe::detail
