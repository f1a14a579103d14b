#pragma once

// Helpers for tests that take real MDict files apart and put them together again.

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/byte_order.h"
#include "readers/registration.h"
#include "test_support.h"

namespace lexiscribe::test {

// The owner's registration of the real samples locked to their owner whose code we have (a .key
// file beside, or the RegCode attribute): the user "example@example.com". Others get none.
inline TRegistration OwnerOf(const std::string& name) {
  TRegistration registration;
  if (name.find("wm_v2.0_enc1_") != std::string::npos) registration.UserId = "example@example.com";
  return registration;
}

// Whether a real sample opens: everything but the locked one whose code we do not have.
inline bool OpensWithoutGuessing(const std::string& name) { return name.find("enc3") == std::string::npos; }

// The header text of an MDict file whose header is ASCII stored as UTF-16LE (NUL terminator dropped).
inline std::string HeaderText(const std::string& file) {
  const std::uint32_t length = BigEndian32(file.data());
  std::string text;
  for (std::uint32_t i = 0; i + 1 < length; i += 2) {
    if (file[4 + i] == '\0' && file[5 + i] == '\0') break;
    text.push_back(file[4 + i]);
  }
  return text;
}

// The file with its header replaced by the ASCII text Header (stored as UTF-16LE with a NUL), the
// header checksum made to match, and everything after the header kept.
inline std::string WithHeader(const std::string& file, std::string_view header) {
  const std::uint32_t oldLength = BigEndian32(file.data());
  std::string text;
  for (const char c : header) {
    text.push_back(c);
    text.push_back('\0');
  }
  text.append(2, '\0');
  std::string out;
  AppendBigEndian(out, text.size(), 4);
  out += text;
  const auto sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                           static_cast<uInt>(text.size()));
  AppendLittleEndian(out, sum, 4);
  out.append(file, 4 + oldLength + 4);
  return out;
}

// Header text with one attribute's value replaced (or the attribute removed when Value is null).
inline std::string SetAttribute(std::string header, const std::string& name, const char* value) {
  const std::size_t at = header.find(" " + name + "=\"");
  if (at == std::string::npos) throw std::runtime_error("no attribute " + name);
  const std::size_t valueStart = at + name.size() + 3;
  const std::size_t valueEnd = header.find('"', valueStart);
  if (value)
    header.replace(valueStart, valueEnd - valueStart, value);
  else
    header.erase(at, valueEnd + 1 - at);
  return header;
}

}  // namespace lexiscribe::test
