/*
 * Checks Ripemd128 against known digests. Each 16-byte result is turned into lowercase hex and
 * compared with the listed string. Repeat builds the longer inputs, and one case runs a million
 * bytes through the hash.
 */
#include "readers/detail/ripemd128.h"

#include <string>

#include <gtest/gtest.h>

namespace lexiscribe::detail {
namespace {

// Writes the high nibble first, so byte 0x4a becomes "4a". The digits are lowercase because the
// expected strings are lowercase.
std::string Hex(const std::array<std::uint8_t, 16>& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t b : digest) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

// Concatenates piece `times` times, so "1234567890" repeated 8 times gives 80 bytes; a zero count
// gives an empty string.
std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The published test vectors of RIPEMD-128 (Dobbertin, Bosselaers, Preneel).
TEST(Ripemd128Test, PublishedVectors) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "cdf26213a150dc3ecb610f18f6b38b46"},
      {"a", "86be7afa339d0fc7cfc785e72f578d33"},
      {"abc", "c14a12199c66e4ba84636b0f69144c77"},
      {"message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
      {"abcdefghijklmnopqrstuvwxyz", "fd2aa607f71dc8f510714922b371834e"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "a1aa0689d0fafa2ddc22e88b49133a06"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d1e959eb179c911faea4624c60c5c702"},
      {Repeat("1234567890", 8), "3f45ef194732c2dbb2c4a2c769795fa3"},
      {std::string(1000000, 'a'), "4a7f5723f954eba1216c9d8f6320431f"},
  };
  // Reports the input size rather than the input, so a failure on the million-byte case prints a
  // short message.
  for (const auto& c : cases) EXPECT_EQ(Hex(Ripemd128(c.input)), c.digest) << "input of " << c.input.size() << " bytes";
}

}  // namespace
}  // namespace lexiscribe::detail
