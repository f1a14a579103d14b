#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct libdeflate_decompressor;

namespace lexiscribe::detail {

// The 8-byte envelope in front of every block (key-block info, key blocks, record blocks): a type
// word whose low nibble names the compression and high nibble the encryption, then the big-endian
// adler32 of the decompressed data.
inline constexpr std::uint64_t kEnvelopeSize = 8;

enum class TCompression : std::uint8_t { Stored = 0, Lzo = 1, Zlib = 2 };

// The Adler-32 checksum of Data (zlib's), as MDict stores it for headers and blocks.
std::uint32_t Adler32(std::string_view Data);

// The largest decompressed size a block of CompressedSize bytes (envelope included) can honestly
// claim: zlib expands at most about 1032:1 and LZO1X less. Sizes above it are damage, and are
// refused before anything is allocated.
std::uint64_t MaxDecompressedSize(std::uint64_t CompressedSize);

// Decodes blocks: stored, zlib (through libdeflate, since every block states its decompressed size)
// and LZO1X. Problems throw Error(Format) with a message and no file name (the caller adds it and
// the block's position); a block enciphered by its envelope throws Error(Unsupported).
class TBlockDecoder {
 public:
  TBlockDecoder();
  ~TBlockDecoder();
  TBlockDecoder(const TBlockDecoder&) = delete;
  TBlockDecoder& operator=(const TBlockDecoder&) = delete;

  // Block = envelope + payload. Out receives exactly DecompressedSize bytes, checked against the
  // envelope's checksum.
  void Decode(std::string_view Block, std::uint64_t DecompressedSize, std::string& Out);

 private:
  libdeflate_decompressor* m_inflater = nullptr;
};

}  // namespace lexiscribe::detail
