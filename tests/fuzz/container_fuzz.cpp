// libFuzzer target for the MDict container readers: the input is written to a file and opened as an
// .mdx and as an .mdd; some entries and every record block are read. Any Error is fine; crashes,
// sanitizer reports, leaks, hangs and huge allocations are findings.
//
// Checksums guard nearly every byte of a file, so most mutations would stop at the first one. For
// inputs of odd length the target first repairs them (header, key section, stored and LZO blocks;
// zlib envelopes get their stream's trailer; engine 3.0 blocks the checksum of their deciphered
// payload; the key section of a file locked to kFuzzUser with its code in the header is checked
// deciphered) so that mutations reach the parsers behind them.
#include <lzo/lzo1x.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/error.h"
#include "readers/detail/block_codec.h"
#include "readers/detail/dictionary_key.h"
#include "readers/detail/key_index.h"
#include "readers/detail/salsa20.h"
#include "readers/mdd.h"
#include "readers/mdx.h"

namespace {

std::filesystem::path g_dir;

// The user id every run gives, so inputs locked to that user with their code in the header open.
constexpr const char* kFuzzUser = "example@example.com";

void RemoveWorkDir() {
  std::error_code ignored;
  if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ignored);
}

// The scratch folder of this run, removed when the run ends.
std::filesystem::path WorkDir() {
  if (g_dir.empty()) {
    g_dir = std::filesystem::temp_directory_path() / ("lexiscribe-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_dir);
    ::setenv("LEXISCRIBE_CACHE_DIR", (g_dir / "cache").c_str(), 1);
    std::atexit(RemoveWorkDir);
  }
  return g_dir;
}

std::uint32_t Adler(std::string_view data) {
  return static_cast<std::uint32_t>(
      adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

void PutBigEndian32(std::string& bytes, std::uint64_t pos, std::uint32_t value) {
  std::string number;
  lexiscribe::AppendBigEndian(number, value, 4);
  bytes.replace(pos, 4, number);
}

bool Fits(const std::string& bytes, std::uint64_t pos, std::uint64_t size) {
  return pos <= bytes.size() && size <= bytes.size() - pos;
}

// Makes the envelope checksum of the block at Pos match its data where that can be done cheaply.
void RepairBlock(std::string& bytes, std::uint64_t pos, std::uint64_t size, std::uint64_t decompressed) {
  if (size < 8 || !Fits(bytes, pos, size)) return;
  const std::string_view payload(bytes.data() + pos + 8, size - 8);
  switch (static_cast<unsigned char>(bytes[pos])) {
    case 0:
      PutBigEndian32(bytes, pos + 4, Adler(payload));
      break;
    case 1: {
      if (decompressed > (1u << 24)) return;
      std::string out(decompressed, '\0');
      lzo_uint produced = decompressed;
      if (lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                                reinterpret_cast<unsigned char*>(out.data()), &produced, nullptr) == LZO_E_OK)
        PutBigEndian32(bytes, pos + 4, Adler(std::string_view(out).substr(0, produced)));
      break;
    }
    case 2:
      if (payload.size() >= 6) bytes.replace(pos + 4, 4, payload.substr(payload.size() - 4));
      break;
    default:
      break;
  }
}

// The value of attribute Name in header text, or empty.
std::string Attribute(const std::string& text, const std::string& name) {
  const auto start = text.find(name + "=\"");
  if (start == std::string::npos) return {};
  const auto from = start + name.size() + 2;
  const auto end = text.find('"', from);
  return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

// Engine 3.0: every block's checksum is of its deciphered payload; the key comes from the UUID.
void RepairUnits(std::string& b, std::uint64_t pos, const std::string& header) {
  using lexiscribe::BigEndian32;
  using lexiscribe::BigEndian64;
  const auto key = lexiscribe::detail::KeyFromUuid(Attribute(header, "UUID"));
  while (Fits(b, pos, 24)) {
    const std::uint64_t length = BigEndian64(b.data() + pos + 4);
    const std::uint64_t end = pos + 12 + std::min<std::uint64_t>(length, b.size() - pos - 12);
    std::uint64_t block = pos + 24;
    // The blocks, then the unit's description block.
    while (block + 8 + 8 <= end) {
      const std::uint64_t stored = BigEndian32(b.data() + block + 4);
      if (stored < 8 || !Fits(b, block + 8, stored)) break;
      std::string payload = b.substr(block + 16, stored - 8);
      lexiscribe::detail::DecipherPayload(BigEndian32(b.data() + block + 8), key, payload);
      PutBigEndian32(b, block + 12, Adler(payload));
      block += 8 + stored;
    }
    pos = end;
  }
}

void RepairChecksums(std::string& b) {
  using lexiscribe::BigEndian32;
  using lexiscribe::BigEndian64;
  if (b.size() < 8) return;
  const std::uint64_t length = BigEndian32(b.data());
  if (!Fits(b, 4, length + 4)) return;
  const std::uint32_t headerSum = Adler(std::string_view(b.data() + 4, length));
  for (int i = 0; i < 4; ++i) b[4 + length + i] = static_cast<char>(headerSum >> (8 * i));

  const std::uint64_t keySection = 4 + length + 4;
  if (length >= 2 && b[5] != '\0') {  // a UTF-8 header: engine 3.0
    RepairUnits(b, keySection, b.substr(4, length));
    return;
  }
  std::string ascii;
  for (std::uint64_t i = 0; i + 1 < length; i += 2) ascii.push_back(b[4 + i]);
  const auto version = ascii.find("GeneratedByEngineVersion=\"");
  const bool v2 = version != std::string::npos && version + 26 < ascii.size() && ascii[version + 26] >= '2';
  const bool scrambled = ascii.find("Encrypted=\"2\"") != std::string::npos;
  const int w = v2 ? 8 : 4;
  const auto number = [&](std::uint64_t pos) { return w == 8 ? BigEndian64(b.data() + pos) : BigEndian32(b.data() + pos); };

  const std::uint64_t numbers = v2 ? 40 : 16;
  if (!Fits(b, keySection, numbers + (v2 ? 4 : 0))) return;
  // A file locked to its owner (Encrypted bit 1) whose header carries the code, for the user every
  // run gives: its key-section numbers are read deciphered.
  const std::string encrypted = Attribute(ascii, "Encrypted");
  const auto code = lexiscribe::detail::ParseRegistrationCode(Attribute(ascii, "RegCode"));
  std::string plainNumbers = b.substr(keySection, numbers);
  if (encrypted == "1" || encrypted == "3") {
    if (!code) return;
    const auto key = lexiscribe::detail::KeyFromRegistration(kFuzzUser, *code);
    lexiscribe::detail::Salsa20Xor(key, 8, plainNumbers.data(), plainNumbers.size());
  }
  if (v2) PutBigEndian32(b, keySection + 40, Adler(plainNumbers));
  // The key-section numbers, deciphered when the file is locked.
  const auto keyNumber = [&](std::uint64_t pos) {
    const char* p = plainNumbers.data() + (pos - keySection);
    return w == 8 ? BigEndian64(p) : BigEndian32(p);
  };

  const std::uint64_t infoDecompressed = v2 ? keyNumber(keySection + 16) : 0;
  const std::uint64_t infoSize = keyNumber(keySection + (v2 ? 24 : 8));
  const std::uint64_t blocksSize = keyNumber(keySection + (v2 ? 32 : 12));
  const std::uint64_t infoPos = keySection + numbers + (v2 ? 4 : 0);
  if (!Fits(b, infoPos, infoSize) || !Fits(b, infoPos + infoSize, blocksSize)) return;

  std::string info = b.substr(infoPos, infoSize);
  if (v2) {
    if (!scrambled) RepairBlock(b, infoPos, infoSize, infoDecompressed);
    info = b.substr(infoPos, infoSize);
    if (scrambled) lexiscribe::detail::UnscrambleKeyBlockInfo(info);
    if (info.size() < 8 || infoDecompressed > (1u << 24)) return;
    std::string plain(infoDecompressed, '\0');
    uLongf produced = plain.size();
    if (info[0] == 2) {
      if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &produced,
                     reinterpret_cast<const Bytef*>(info.data() + 8), info.size() - 8) != Z_OK)
        return;
      info = plain.substr(0, produced);
    } else if (info[0] == 0) {
      info.erase(0, 8);
    } else {
      return;
    }
  }
  std::vector<lexiscribe::detail::TKeyBlockInfo> blocks;
  std::string problem;
  if (!lexiscribe::detail::ParseKeyBlockInfo(info, v2, true, blocks, problem)) {
    blocks.clear();
    if (!lexiscribe::detail::ParseKeyBlockInfo(info, v2, false, blocks, problem)) blocks.clear();
  }
  std::uint64_t pos = infoPos + infoSize;
  for (const auto& block : blocks) {
    RepairBlock(b, pos, block.CompressedSize, block.DecompressedSize);
    pos += block.CompressedSize;
  }

  const std::uint64_t recordSection = infoPos + infoSize + blocksSize;
  if (!Fits(b, recordSection, 4 * w)) return;
  const std::uint64_t count = number(recordSection);
  std::uint64_t info2 = recordSection + 4 * w;
  std::uint64_t data = info2 + count * 2 * w;
  if (count > b.size() || !Fits(b, info2, count * 2 * w)) return;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t stored = number(info2 + i * 2 * w);
    const std::uint64_t decompressed = number(info2 + i * 2 * w + w);
    if (!Fits(b, data, stored)) return;
    RepairBlock(b, data, stored, decompressed);
    data += stored;
  }
}

void Exercise(lexiscribe::TMDict& reader, const std::filesystem::path& file) {
  reader.Registration.UserId = kFuzzUser;
  try {
    reader.Open(file);
    std::string text;
    const std::int64_t count = reader.Count();
    const std::int64_t step = count > 64 ? count / 64 : 1;
    for (std::int64_t i = 0; i < count; i += step) {
      try {
        reader.GetEntryByIndex(i, text);
      } catch (const lexiscribe::Error&) {
      }
    }
    if (count > 0) {
      try {
        reader.GetEntryByIndex(count - 1, text);
      } catch (const lexiscribe::Error&) {
      }
    }
    for (std::size_t b = 0; b < reader.RecordBlockCount() && b < 16; ++b) {
      try {
        reader.DecodeRecordBlock(b, text);
      } catch (const lexiscribe::Error&) {
      }
    }
  } catch (const lexiscribe::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto dir = WorkDir();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size % 2 == 1) RepairChecksums(bytes);
  for (const char* name : {"input.mdx", "input.mdd"}) {
    const auto file = dir / name;
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (name[6] == 'x') {
      lexiscribe::TMdx reader;
      Exercise(reader, file);
    } else {
      lexiscribe::TMdd reader;
      Exercise(reader, file);
    }
  }
  return 0;
}
