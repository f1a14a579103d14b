/*
 * Derives the 16-byte keys for enciphered blocks, either from a header UUID through two XXH64
 * digests, or from an owner's user id and registration code through RIPEMD-128 and Salsa20/8. It
 * also parses the hexadecimal text of a registration code.
 */
#include "readers/detail/dictionary_key.h"

#include <xxhash.h>

#include "readers/detail/ripemd128.h"
#include "readers/detail/salsa20.h"

namespace lexiscribe::detail {

namespace {

void PutDigest(std::string_view text, std::uint8_t* out) {
  XXH64_canonical_t canonical;
  // The canonical form puts the hash in big-endian byte order, so the key bytes are the same on
  // every host.
  XXH64_canonicalFromHash(&canonical, XXH64(text.data(), text.size(), 0));
  for (std::size_t i = 0; i < sizeof canonical.digest; ++i) out[i] = canonical.digest[i];
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TBlockKey KeyFromUuid(std::string_view Uuid) {
  // The first half gets the extra byte when the length is odd: a 5-character UUID splits into 3 +
  // 2 characters.
  const std::size_t middle = (Uuid.size() + 1) / 2;
  TBlockKey key{};
  PutDigest(Uuid.substr(0, middle), key.data());
  PutDigest(Uuid.substr(middle), key.data() + 8);
  return key;
}

TBlockKey KeyFromRegistration(std::string_view UserId, const TBlockKey& Code) {
  const TBlockKey userKey = Ripemd128(UserId);
  TBlockKey key = Code;
  // Key is a copy of Code, so the enciphering runs over the copy and Code is left unchanged.
  Salsa20Xor(userKey, 8, reinterpret_cast<char*>(key.data()), key.size());
  return key;
}

std::optional<TBlockKey> ParseRegistrationCode(std::string_view Text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!Text.empty() && blank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && blank(Text.back())) Text.remove_suffix(1);
  // After trimming, exactly 32 characters are required; each byte is formed from two digits, with
  // the high nibble first.
  if (Text.size() != 32) return std::nullopt;
  TBlockKey code{};
  for (std::size_t i = 0; i < code.size(); ++i) {
    const int high = HexDigit(Text[2 * i]);
    const int low = HexDigit(Text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    code[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return code;
}

}  // namespace lexiscribe::detail
