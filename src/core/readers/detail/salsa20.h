#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lexiscribe::detail {

// Salsa20 (D. J. Bernstein) with a 128-bit key ("expand 16-byte k") and an all-zero 8-byte nonce,
// the form MDict uses: XORs the key stream, from its first byte, into Size bytes at Data. Rounds is
// 8 for MDict's Salsa20/8; 20 is the standard cipher. Enciphering and deciphering are the same.
void Salsa20Xor(const std::array<std::uint8_t, 16>& Key, int Rounds, char* Data, std::size_t Size);

}  // namespace lexiscribe::detail
