/*
 * Turns a stored container block back into its data. Decode reads the 8-byte envelope, applies
 * either the engine 1.x/2.0 rules or the engine 3.0 rules, refuses sizes and types it cannot
 * trust, deciphers engine 3.0 payloads into a reusable buffer, and hands the payload to
 * Decompress. Decompress fills Out with exactly the stated size and checks the checksum where the
 * rules place it. Each decoder keeps one libdeflate decompressor and one deciphering buffer, so it
 * serves one thread at a time.
 */
#include "readers/detail/block_codec.h"

#include <algorithm>

#include <libdeflate.h>
#include <lzo/lzo1x.h>
#include <zlib.h>

#include <fmt/format.h>

#include "common/byte_order.h"
#include "common/error.h"
#include "readers/detail/salsa20.h"

namespace lexiscribe::detail {

namespace {

[[noreturn]] void Damaged(const std::string& message) { throw Error(ErrorKind::Format, message); }

bool LzoReady() {
  // The function-local static runs lzo_init once, on first use, even with concurrent callers; a
  // failure is remembered, and every LZO block then reports it.
  static const bool ready = lzo_init() == LZO_E_OK;
  return ready;
}

void CheckSum(std::uint32_t stored, std::uint32_t computed) {
  if (stored != computed)
    Damaged(fmt::format("checksum mismatch (stored {:08x}, computed {:08x})", stored, computed));
}

}  // namespace

std::uint32_t Adler32(std::string_view Data) {
  return static_cast<std::uint32_t>(adler32_z(1, reinterpret_cast<const Bytef*>(Data.data()), Data.size()));
}

void XorDecipher(const std::array<std::uint8_t, 16>& Key, char* Data, std::size_t Size) {
  // Each byte is combined with the byte stored before it, not the deciphered one, so c is saved
  // before Data[i] is overwritten. The index term wraps every 256 bytes and the key repeats every
  // 16.
  unsigned char previous = 0x36;
  for (std::size_t i = 0; i < Size; ++i) {
    const auto c = static_cast<unsigned char>(Data[i]);
    const auto swapped = static_cast<unsigned char>((c >> 4) | (c << 4));
    Data[i] = static_cast<char>(swapped ^ previous ^ static_cast<unsigned char>(i) ^ Key[i % 16]);
    previous = c;
  }
}

void DecipherPayload(std::uint32_t Type, const std::array<std::uint8_t, 16>& Key, std::string& Payload) {
  // Byte 1 of the type word counts the enciphered leading bytes, capped at the payload's length.
  // For example, type 0x22400000 deciphers the first 0x40 = 64 bytes with Salsa20/8 and leaves the
  // rest as stored.
  const std::size_t count = std::min<std::size_t>(Type >> 16 & 0xFF, Payload.size());
  if (Type >> 28 == 1)
    XorDecipher(Key, Payload.data(), count);
  else if (Type >> 28 == 2)
    Salsa20Xor(Key, 8, Payload.data(), count);
}

// The fixed cap above 2^50 keeps the product below 2^64. A 100-byte block may claim at most 100 *
// 1040 + 4096 = 108,096 bytes.
std::uint64_t MaxDecompressedSize(std::uint64_t CompressedSize) {
  // 1032:1 is deflate's limit (258 bytes per 2-bit code); the slack covers tiny blocks.
  if (CompressedSize > (std::uint64_t{1} << 50)) return std::uint64_t{1} << 60;
  return CompressedSize * 1040 + 4096;
}

TBlockDecoder::TBlockDecoder() : m_inflater(libdeflate_alloc_decompressor()) {
  if (!m_inflater) throw std::bad_alloc();
}

TBlockDecoder::~TBlockDecoder() { libdeflate_free_decompressor(m_inflater); }

void TBlockDecoder::Decode(std::string_view Block, std::uint64_t DecompressedSize, std::string& Out,
                           const TEnvelopeRules& Rules) {
  if (Block.size() < kEnvelopeSize) Damaged(fmt::format("block is too short ({} bytes)", Block.size()));
  const std::uint32_t type = BigEndian32(Block.data());
  const std::uint32_t stored = BigEndian32(Block.data() + 4);
  std::string_view payload = Block.substr(kEnvelopeSize);
  const unsigned compression = type >> 24 & 0x0F;
  const unsigned cipher = type >> 28;
  // The size is checked before Out is resized, so a damaged size field cannot force a huge
  // allocation.
  if (DecompressedSize > MaxDecompressedSize(Block.size()))
    Damaged(fmt::format("block claims {} decompressed bytes from {} stored bytes", DecompressedSize, Block.size()));

  // Engine 1.x/2.0 passes the stored sum on to Decompress, which checks it against the
  // decompressed data.
  if (!Rules.Engine3) {
    if ((type & 0x00FFFFFFu) != 0 || compression > 2) Damaged(fmt::format("unknown block type {:08x}", type));
    if (cipher != 0)
      throw Error(ErrorKind::Unsupported,
                  fmt::format("block is enciphered (method {}), which is not supported", cipher));
    Decompress(static_cast<TCompression>(compression), payload, DecompressedSize, Out, stored);
    return;
  }

  // Byte 1 may carry the enciphered count, so only the low 16 bits must be zero. Compression 3-5
  // are known kinds without a decoder here; anything above 5 is damage.
  if ((type & 0x0000FFFFu) != 0 || cipher > 2) Damaged(fmt::format("unknown block type {:08x}", type));
  static constexpr const char* kOtherKinds[] = {"LZMA", "bzip2", "LZ4"};
  if (compression >= 3 && compression <= 5)
    throw Error(ErrorKind::Unsupported,
                fmt::format("block is {}-compressed (type {:08x}), which is not supported", kOtherKinds[compression - 3], type));
  if (compression > 5) Damaged(fmt::format("unknown block type {:08x}", type));
  if (cipher != 0) {
    if (!Rules.Key)
      throw Error(ErrorKind::Unsupported, "block is enciphered and the header has no UUID to derive its key from");
    // The copy leaves the caller's Block untouched. The checksum below covers this deciphered,
    // still-compressed payload, so Decompress is given no sum.
    m_deciphered.assign(payload);
    DecipherPayload(type, *Rules.Key, m_deciphered);
    payload = m_deciphered;
  }
  CheckSum(stored, Adler32(payload));
  Decompress(static_cast<TCompression>(compression), payload, DecompressedSize, Out, std::nullopt);
}

void TBlockDecoder::Decompress(TCompression Compression, std::string_view payload, std::uint64_t DecompressedSize,
                               std::string& Out, std::optional<std::uint32_t> StoredSum) {
  switch (Compression) {
    case TCompression::Stored:
      if (payload.size() != DecompressedSize)
        Damaged(fmt::format("stored block holds {} bytes, {} expected", payload.size(), DecompressedSize));
      Out.assign(payload);
      if (StoredSum) CheckSum(*StoredSum, Adler32(Out));
      return;

    case TCompression::Zlib: {
      // Out is sized to the stated length first. A stream that would run past it yields
      // LIBDEFLATE_INSUFFICIENT_SPACE, and a shorter stream fails the produced check.
      Out.resize(DecompressedSize);
      std::size_t consumed = 0;
      std::size_t produced = 0;
      const libdeflate_result rc = libdeflate_zlib_decompress_ex(m_inflater, payload.data(), payload.size(),
                                                                Out.data(), Out.size(), &consumed, &produced);
      if (rc == LIBDEFLATE_INSUFFICIENT_SPACE)
        Damaged(fmt::format("zlib data inflates to more than the stated {} bytes", DecompressedSize));
      if (rc != LIBDEFLATE_SUCCESS) Damaged("zlib data is damaged");
      if (produced != DecompressedSize)
        Damaged(fmt::format("zlib data inflates to {} bytes, {} expected", produced, DecompressedSize));
      // libdeflate has checked the stream's own adler32 trailer; the envelope must carry the same.
      if (StoredSum) CheckSum(*StoredSum, BigEndian32(payload.data() + consumed - 4));
      return;
    }

    case TCompression::Lzo: {
      if (!LzoReady()) throw Error(ErrorKind::Unsupported, "the LZO library cannot be initialised");
      Out.resize(DecompressedSize);
      // produced goes in as the output capacity and comes out as the bytes written.
      // LZO_E_INPUT_NOT_CONSUMED is accepted, so bytes after the LZO stream are ignored.
      lzo_uint produced = DecompressedSize;
      const int rc = lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                                           reinterpret_cast<unsigned char*>(Out.data()), &produced, nullptr);
      if (rc == LZO_E_OUTPUT_OVERRUN)
        Damaged(fmt::format("LZO data decompresses to more than the stated {} bytes", DecompressedSize));
      if (rc != LZO_E_OK && rc != LZO_E_INPUT_NOT_CONSUMED) Damaged(fmt::format("LZO data is damaged (error {})", rc));
      if (produced != DecompressedSize)
        Damaged(fmt::format("LZO data decompresses to {} bytes, {} expected", produced, DecompressedSize));
      if (StoredSum) CheckSum(*StoredSum, Adler32(Out));
      return;
    }
  }
}

}  // namespace lexiscribe::detail
