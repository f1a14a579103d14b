#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lexiscribe::detail {

using TBlockKey = std::array<std::uint8_t, 16>;

// The key of an engine 3.0 file's enciphered blocks: the XXH64 digests (seed 0, big-endian bytes) of
// the first and the second half of the header's UUID text (the first half takes the middle byte of
// an odd length).
TBlockKey KeyFromUuid(std::string_view Uuid);

// The dictionary key of a file locked to its owner: Salsa20/8 keyed with RIPEMD-128 of the user id
// (its bytes as typed) over the 16 registration-code bytes.
TBlockKey KeyFromRegistration(std::string_view UserId, const TBlockKey& Code);

// The 16 bytes of a registration code written as 32 hexadecimal digits (either case; blanks and
// line breaks around them ignored); nullopt when the text is anything else.
std::optional<TBlockKey> ParseRegistrationCode(std::string_view Text);

}  // namespace lexiscribe::detail
