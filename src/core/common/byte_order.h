/*
 * Reads and writes fixed-width unsigned integers in a chosen byte order through byte-by-byte
 * shifts, so results depend neither on the host's order nor on the pointer's alignment. The 64-bit
 * readers build on the 32-bit ones, and the swaps reverse a value's bytes in place.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace lexiscribe {

// Big-endian numbers of MDict files and little-endian numbers of index cache files.

inline std::uint32_t BigEndian32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

inline std::uint64_t BigEndian64(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  // The first four bytes form the high word: 00 00 00 01 00 00 00 02 gives 0x0000000100000002.
  return (std::uint64_t{BigEndian32(b)} << 32) | BigEndian32(b + 4);
}

inline std::uint16_t BigEndian16(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  // Bytes promote to int before shifting, so b[0] = 0x12 and b[1] = 0x34 give 0x1234 without loss.
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

inline std::uint32_t LittleEndian32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[1]} << 8) | b[0];
}

inline std::uint64_t LittleEndian64(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  // In little-endian order the high word comes from bytes 4 to 7.
  return (std::uint64_t{LittleEndian32(b + 4)} << 32) | LittleEndian32(b);
}

inline void SwapBytes4(void* p) {
  auto* b = static_cast<unsigned char*>(p);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

inline void SwapBytes8(void* p) {
  auto* b = static_cast<unsigned char*>(p);
  for (int i = 0; i < 4; ++i) std::swap(b[i], b[7 - i]);
}

inline void AppendBigEndian(std::string& out, std::uint64_t value, int width) {
  // Most significant byte first; bits above width bytes are dropped: 0x010203 with width 2 appends
  // 02 03.
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void AppendLittleEndian(std::string& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace lexiscribe
