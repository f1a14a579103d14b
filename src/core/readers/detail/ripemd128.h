#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lexiscribe::detail {

// RIPEMD-128 (ISO/IEC 10118-3), the hash MDict uses to derive the key that scrambles the key-block info.
std::array<std::uint8_t, 16> Ripemd128(std::string_view Data);

}  // namespace lexiscribe::detail
