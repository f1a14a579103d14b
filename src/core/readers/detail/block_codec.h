#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct libdeflate_decompressor;

namespace lexiscribe::detail {

// The 8-byte envelope in front of every block (key-block info, key blocks, record blocks): a type
// word whose low nibble names the compression and high nibble the encryption, then the big-endian
// adler32 of the decompressed data.
inline constexpr std::uint64_t kEnvelopeSize = 8;

enum class TCompression : std::uint8_t { Stored = 0, Lzo = 1, Zlib = 2 };

// How the envelopes of one file are read. Engine 1.x/2.0: bytes 1-3 of the type word are zero, no
// block is enciphered, and the checksum is of the decompressed data. Engine 3.0: byte 1 says how many
// leading payload bytes are enciphered (high nibble of byte 0: 1 the MDict XOR scheme, 2 Salsa20/8,
// both with Key), and the checksum is of the deciphered payload as stored.
struct TEnvelopeRules {
  bool Engine3 = false;
  std::optional<std::array<std::uint8_t, 16>> Key;  // none: an enciphered block cannot be read
};

// The Adler-32 checksum of Data (zlib's), as MDict stores it for headers and blocks.
std::uint32_t Adler32(std::string_view Data);

// The largest decompressed size a block of CompressedSize bytes (envelope included) can honestly
// claim: zlib expands at most about 1032:1 and LZO1X less. Sizes above it are damage, and are
// refused before anything is allocated.
std::uint64_t MaxDecompressedSize(std::uint64_t CompressedSize);

// The MDict XOR scheme, in place (engine 3.0 blocks, and the key-block info of Encrypted="2" files):
// each byte is nibble-swapped and XORed with the previous stored byte (0x36 at first), its index and
// the key.
void XorDecipher(const std::array<std::uint8_t, 16>& Key, char* Data, std::size_t Size);

// Engine 3.0: deciphers in place the leading payload bytes an envelope's type word marks as
// enciphered (method 1 the MDict XOR scheme, 2 Salsa20/8). Other methods leave Payload as it is.
void DecipherPayload(std::uint32_t Type, const std::array<std::uint8_t, 16>& Key, std::string& Payload);

// Decodes blocks: stored, zlib (through libdeflate, since every block states its decompressed size)
// and LZO1X. Problems throw Error(Format) with a message and no file name (the caller adds it and
// the block's position). A block enciphered or compressed in a way the rules do not allow (or that
// needs a library we do not have: LZMA, bzip2, LZ4) throws Error(Unsupported) naming the kind.
class TBlockDecoder {
 public:
  TBlockDecoder();
  ~TBlockDecoder();
  TBlockDecoder(const TBlockDecoder&) = delete;
  TBlockDecoder& operator=(const TBlockDecoder&) = delete;

  // Block = envelope + payload. Out receives exactly DecompressedSize bytes, checked against the
  // envelope's checksum.
  void Decode(std::string_view Block, std::uint64_t DecompressedSize, std::string& Out,
              const TEnvelopeRules& Rules = {});

 private:
  void Decompress(TCompression Compression, std::string_view Payload, std::uint64_t DecompressedSize,
                  std::string& Out, std::optional<std::uint32_t> StoredSum);

  libdeflate_decompressor* m_inflater = nullptr;
  std::string m_deciphered;
};

}  // namespace lexiscribe::detail
