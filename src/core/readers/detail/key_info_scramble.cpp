/*
 * Enciphers the payload of a key-block info block in place and leaves its 8-byte envelope as it
 * is. Each byte is XORed with the previous cipher byte, the low byte of its position and a key
 * byte, and then has its two nibbles swapped.
 */
#include "readers/detail/key_info_scramble.h"

#include <array>
#include <cstdint>

#include "common/error.h"
#include "readers/detail/ripemd128.h"

namespace lexiscribe::detail {

void ScrambleKeyInfo(std::string& Block) {
  if (Block.size() < 8) throw Error(ErrorKind::Usage, "key-block info block without its envelope");
  // Key := RIPEMD-128 of the stored checksum bytes followed by 95 36 00 00.
  std::string seed = Block.substr(4, 4);
  seed.append("\x95\x36\x00\x00", 4);
  const std::array<std::uint8_t, 16> key = Ripemd128(seed);
  // The chain starts from 0x36 before the first payload byte.
  std::uint8_t previous = 0x36;
  for (std::size_t i = 8; i < Block.size(); ++i) {
    const std::size_t n = i - 8;
    const auto plain = static_cast<std::uint8_t>(Block[i]);
    const auto mixed = static_cast<std::uint8_t>(plain ^ previous ^ (n & 0xFF) ^ key[n % 16]);
    const auto cipher = static_cast<std::uint8_t>((mixed >> 4) | (mixed << 4));
    Block[i] = static_cast<char>(cipher);
    // The chain runs on cipher bytes, so each output byte depends on every byte before it.
    previous = cipher;
  }
}

}  // namespace lexiscribe::detail
