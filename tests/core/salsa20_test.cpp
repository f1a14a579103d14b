/*
 * Checks the Salsa20 XOR routine and the registration-code parser. Enciphering 512 zero bytes
 * makes the output equal the bare key stream, and 64-byte windows of it are compared with expected
 * uppercase hex for 8 and 20 rounds. A round trip on a text whose length ends inside a block shows
 * that the routine undoes itself. ParseRegistrationCode is fed valid and invalid strings, and the
 * byte order of its result is checked.
 */
#include "readers/detail/salsa20.h"

#include <string>

#include <gtest/gtest.h>

#include "readers/detail/dictionary_key.h"

namespace lexiscribe::detail {
namespace {

// Uses uppercase digits because the expected streams are uppercase, so 0xA9 becomes "A9". Each
// char is cast to unsigned char first, so bytes at or above 0x80 shift as values 0 to 255.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
  }
  return hex;
}

// The ECRYPT (eSTREAM) test vectors of Salsa20 with a 128-bit key, Set 1 vector 0 (key 80 00 .. 00,
// nonce zero): key stream bytes 0-63, 192-255, 256-319 and 448-511, for 8 and for 20 rounds.
TEST(Salsa20Test, PublishedVectors) {
  // Aggregate initialisation sets byte 0 to 0x80 and leaves the other 15 bytes zero.
  const std::array<std::uint8_t, 16> key{0x80};
  const struct {
    int rounds;
    std::size_t offset;
    const char* stream;
  } cases[] = {
      {8, 0, "A9C9F888AB552A2D1BBFF9F36BEBEB337A8B4B107C75B63BAE26CB9A235BBA9D784F38BEFC3ADF4CD3E266687EA7B9F09BA650AE81EAC6063AE31FF12218DDC5"},
      {8, 192, "BB5B6BB2CC8B8A0222DCCC1753ED4AEB23377ACCBD5D4C0B69A8A03BB115EF71871BC10559080ACA7C68F0DEF32A80DDBAF497259BB76A3853A7183B51CC4B9F"},
      {8, 256, "4436CDC0BE39559F5E5A6B79FBDB2CAE4782910F27FFC2391E05CFC78D601AD8CD7D87B074169361D997D1BED9729C0DEB23418E0646B7997C06AA84E7640CE3"},
      {8, 448, "BEE85903BEA506B05FC04795836FAAAC7F93F785D473EB762576D96B4A65FFE463B34AAE696777FC6351B67C3753B89BA6B197BD655D1D9CA86E067F4D770220"},
      {20, 0, "4DFA5E481DA23EA09A31022050859936DA52FCEE218005164F267CB65F5CFD7F2B4F97E0FF16924A52DF269515110A07F9E460BC65EF95DA58F740B7D1DBB0AA"},
      {20, 448, "B375703739DACED4DD4059FD71C3C47FC2F9939670FAD4A46066ADCC6A5645783308B90FFB72BE04A6B147CBE38CC0C3B9267C296A92A7C69873F9F263BE9703"},
  };
  for (const auto& c : cases) {
    // XOR with zero leaves the key stream itself. 512 bytes reach the last window compared, since
    // 448 + 64 = 512.
    std::string data(512, '\0');
    Salsa20Xor(key, c.rounds, data.data(), data.size());
    // Fails when the routine is a no-op or stops early, because the window would then still be
    // zero bytes.
    EXPECT_EQ(Hex(std::string_view(data).substr(c.offset, 64)), c.stream) << c.rounds << " rounds at " << c.offset;
  }
  // Enciphering twice gives the text back, also for lengths that end inside a 64-byte block.
  std::string text = "The quick brown fox jumps over the lazy dog, then over it again and again and again.";
  const std::string original = text;
  // The text is 84 bytes, so the second 64-byte block is used for only 20 bytes.
  Salsa20Xor(key, 8, text.data(), text.size());
  // Guards against a routine that changes nothing, which would also pass the round trip below.
  EXPECT_NE(text, original);
  Salsa20Xor(key, 8, text.data(), text.size());
  // XOR with the same key and round count is its own inverse, so a second pass restores the text.
  EXPECT_EQ(text, original);
}

TEST(RegistrationCodeTest, OnlyThirtyTwoHexDigitsAreACode) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"00112233445566778899aabbccddeeff", true},
      {"  00112233445566778899AABBCCDDEEFF\r\n", true},
      {"00112233445566778899aabbccddeef", false},
      {"00112233445566778899aabbccddeeff00", false},
      {"0011223344556677 8899aabbccddeeff", false},
      {"g0112233445566778899aabbccddeeff", false},
      {"", false},
  };
  // Surrounding blanks and CR LF are accepted, and so are uppercase digits. 31 or 34 digits, an
  // inner blank, a non-hex letter and an empty string all fail.
  for (const auto& c : cases) EXPECT_EQ(ParseRegistrationCode(c.text).has_value(), c.valid) << c.text;
  const auto code = ParseRegistrationCode("00112233445566778899aabbccddeeff");
  ASSERT_TRUE(code);
  // Digit pairs map to bytes in order, so "11" at characters 2 to 3 lands in byte 1, and "ff" at
  // the end lands in byte 15.
  EXPECT_EQ((*code)[1], 0x11);
  EXPECT_EQ((*code)[15], 0xFF);
}

}  // namespace
}  // namespace lexiscribe::detail
