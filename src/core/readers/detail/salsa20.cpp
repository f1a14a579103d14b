/*
 * Produces the Salsa20 key stream and XORs it over a buffer. The 16-word state holds the constant
 * words at positions 0, 5, 10 and 15, the 16-byte key twice (words 1 to 4 and 11 to 14), a zero
 * nonce in words 6 and 7, and a 64-bit block counter in words 8 and 9. Block turns the state into
 * 64 bytes of stream, and Salsa20Xor steps the counter once per 64 bytes of data.
 */
#include "readers/detail/salsa20.h"

#include <bit>

namespace lexiscribe::detail {

namespace {

// Reads a little-endian word whatever the host byte order.
std::uint32_t Load32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void QuarterRound(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d) {
  // The additions wrap modulo 2^32, as uint32_t arithmetic does.
  b ^= std::rotl(a + d, 7);
  c ^= std::rotl(b + a, 9);
  d ^= std::rotl(c + b, 13);
  a ^= std::rotl(d + c, 18);
}

// One 64-byte block of key stream from the 16-word input state.
void Block(const std::array<std::uint32_t, 16>& in, int rounds, std::array<std::uint8_t, 64>& out) {
  std::array<std::uint32_t, 16> x = in;
  // Each pass makes two rounds, so Rounds 8 gives four passes; an odd number is rounded up.
  for (int i = 0; i < rounds; i += 2) {
    // Column round, then row round.
    QuarterRound(x[0], x[4], x[8], x[12]);
    QuarterRound(x[5], x[9], x[13], x[1]);
    QuarterRound(x[10], x[14], x[2], x[6]);
    QuarterRound(x[15], x[3], x[7], x[11]);
    QuarterRound(x[0], x[1], x[2], x[3]);
    QuarterRound(x[5], x[6], x[7], x[4]);
    QuarterRound(x[10], x[11], x[8], x[9]);
    QuarterRound(x[15], x[12], x[13], x[14]);
  }
  for (std::size_t i = 0; i < 16; ++i) {
    // The input word is added back to the mixed word, and the sum is written out little-endian.
    const std::uint32_t word = x[i] + in[i];
    for (std::size_t b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
}

}  // namespace

void Salsa20Xor(const std::array<std::uint8_t, 16>& Key, int Rounds, char* Data, std::size_t Size) {
  // "expand 16-byte k" as four little-endian words.
  constexpr std::uint32_t kTau[4] = {0x61707865, 0x3120646e, 0x79622d36, 0x6b206574};
  std::array<std::uint32_t, 16> state{};
  state[0] = kTau[0];
  state[5] = kTau[1];
  state[10] = kTau[2];
  state[15] = kTau[3];
  // The 128-bit key fills both key halves of the state.
  for (std::size_t i = 0; i < 4; ++i) state[1 + i] = state[11 + i] = Load32(Key.data() + 4 * i);
  // Words 6 and 7 are the nonce (zero); 8 and 9 the block counter.
  std::array<std::uint8_t, 64> stream{};
  std::uint64_t counter = 0;
  for (std::size_t done = 0; done < Size; done += 64, ++counter) {
    state[8] = static_cast<std::uint32_t>(counter);
    state[9] = static_cast<std::uint32_t>(counter >> 32);
    Block(state, Rounds, stream);
    // The last block may be partial. For example, Size 100 uses 64 bytes of the first block and 36
    // of the second, and the rest of the stream is unused.
    const std::size_t n = Size - done < 64 ? Size - done : 64;
    for (std::size_t i = 0; i < n; ++i) Data[done + i] = static_cast<char>(static_cast<std::uint8_t>(Data[done + i]) ^ stream[i]);
  }
}

}  // namespace lexiscribe::detail
