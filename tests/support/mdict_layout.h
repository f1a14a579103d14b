/*
 * ParseMDictLayout walks a file strictly in order: header, key-section numbers, key-block info,
 * key blocks, record-section numbers, record info and record blocks. Every block goes through
 * DecodeBlock. Keys, offsets and the concatenated records are gathered into an MDictLayout. Each
 * inconsistency throws std::runtime_error with a "layout: " message. Record then slices one entry
 * out of Records using consecutive offsets.
 */
#pragma once

// An independent, minimal parser of version 2.0 MDict files for tests of the writer: it checks the
// layout (lengths, block tags, every adler32) and returns the pieces, without using the readers.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe::test {

struct LayoutBlock {
  // 0 for a stored payload, 2 for zlib; DecodeBlock rejects any other tag.
  std::uint8_t Tag = 0;
  std::uint64_t CompressedSize = 0;
  std::uint64_t DecompressedSize = 0;
};

struct LayoutKeyInfo {
  // How many keys the info says its block holds; checked against the keys actually found.
  std::uint64_t Entries = 0;
  std::string FirstKey;  // raw bytes, terminator dropped
  std::string LastKey;
};

struct MDictLayout {
  std::string HeaderUtf16;  // header text as stored (UTF-16LE)
  std::string HeaderAscii;  // the same with every second byte dropped (fine for ASCII checks)
  // Read from the key section and checked against both Keys.size() and the record section's count.
  std::uint64_t EntryCount = 0;
  std::vector<LayoutKeyInfo> KeyInfo;
  std::vector<LayoutBlock> KeyBlocks;
  std::vector<std::string> Keys;  // raw key bytes in file order
  // One per key, into Records; checked never to decrease across all blocks.
  std::vector<std::uint64_t> Offsets;
  std::vector<LayoutBlock> RecordBlocks;
  std::string Records;  // the decompressed record stream

  // The record of key i: from its offset to the next key's (the end of the stream for the last).
  std::string Record(std::size_t i) const {
    // Requires i < Offsets.size(). With offsets {0, 5} and 9 bytes of records, record 0 is bytes
    // 0–4 and record 1 is bytes 5–8.
    const std::uint64_t end = i + 1 < Offsets.size() ? Offsets[i + 1] : Records.size();
    return Records.substr(Offsets[i], end - Offsets[i]);
  }
};

namespace layout_detail {

inline void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("layout: " + what);
}

// Big-endian number of Width bytes at Pos; throws instead of reading past the end.
inline std::uint64_t Be(std::string_view bytes, std::size_t pos, int width) {
  Require(pos + width <= bytes.size(), "number past the end");
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[pos + i]);
  return value;
}

// zlib defines 1 as adler32's starting value.
inline std::uint32_t Adler(std::string_view bytes) {
  return static_cast<std::uint32_t>(adler32(1, reinterpret_cast<const Bytef*>(bytes.data()),
                                            static_cast<uInt>(bytes.size())));
}

// Decodes one block (envelope + payload) of a known decompressed size, checking tag and adler32.
inline std::string DecodeBlock(std::string_view block, std::uint64_t size, std::uint8_t& tag) {
  Require(block.size() >= 8, "block shorter than its envelope");
  tag = static_cast<std::uint8_t>(block[0]);
  // Envelope layout: tag byte, three zero bytes, then the big-endian adler32 of the decompressed
  // data at bytes 4–7.
  Require(block[1] == 0 && block[2] == 0 && block[3] == 0, "envelope bytes 1-3 not zero");
  std::string data;
  if (tag == 0) {
    data.assign(block.substr(8));
  } else {
    Require(tag == 2, "unknown block tag");
    data.resize(size);
    uLongf length = static_cast<uLongf>(size);
    Require(uncompress(reinterpret_cast<Bytef*>(data.data()), &length,
                       reinterpret_cast<const Bytef*>(block.data() + 8), block.size() - 8) == Z_OK,
            "zlib stream does not inflate");
    data.resize(length);
  }
  Require(data.size() == size, "block size differs from its info");
  Require(Adler(data) == Be(block, 4, 4), "block adler32 mismatch");
  return data;
}

}  // namespace layout_detail

// Parses a whole version 2.0 file whose key-block info is not scrambled. utf16: keys are UTF-16LE.
inline MDictLayout ParseMDictLayout(std::string_view file, bool utf16) {
  using namespace layout_detail;
  MDictLayout out;
  // The big-endian length precedes the header and a 4-byte checksum follows it, hence the 8 +
  // headerSize bound.
  const std::uint64_t headerSize = Be(file, 0, 4);
  Require(8 + headerSize <= file.size(), "header past the end");
  out.HeaderUtf16.assign(file.substr(4, headerSize));
  // The even-index bytes are the low bytes of the UTF-16LE units.
  for (std::size_t i = 0; i < out.HeaderUtf16.size(); i += 2) out.HeaderAscii.push_back(out.HeaderUtf16[i]);
  // Little-endian, unlike every other number in the file.
  const std::uint32_t headerSum = static_cast<unsigned char>(file[4 + headerSize]) |
                                  static_cast<unsigned char>(file[5 + headerSize]) << 8 |
                                  static_cast<unsigned char>(file[6 + headerSize]) << 16 |
                                  static_cast<std::uint32_t>(static_cast<unsigned char>(file[7 + headerSize])) << 24;
  Require(headerSum == Adler(out.HeaderUtf16), "header adler32 (little-endian) mismatch");

  std::size_t pos = 8 + headerSize;
  // Five 8-byte numbers, 40 bytes in all, followed by the adler32 of those 40 bytes, hence pos +=
  // 44.
  const std::uint64_t keyBlockCount = Be(file, pos, 8);
  out.EntryCount = Be(file, pos + 8, 8);
  // infoSize is the decompressed size of the info block; infoStored is its size in the file.
  const std::uint64_t infoSize = Be(file, pos + 16, 8);
  const std::uint64_t infoStored = Be(file, pos + 24, 8);
  const std::uint64_t keyBlocksSize = Be(file, pos + 32, 8);
  Require(Be(file, pos + 40, 4) == Adler(file.substr(pos, 40)), "key section adler32 mismatch");
  pos += 44;
  std::uint8_t tag = 0;
  const std::string info = DecodeBlock(file.substr(pos, infoStored), infoSize, tag);
  Require(tag == 2, "key-block info not zlib");
  pos += infoStored;

  const std::size_t unit = utf16 ? 2 : 1;
  std::size_t ip = 0;
  // An info key is a 2-byte unit count, the units, and one zero unit. A UTF-16 key of 3 units
  // takes 2 + 6 + 2 = 10 bytes.
  const auto infoKey = [&] {
    const std::uint64_t units = Be(info, ip, 2);
    ip += 2;
    std::string key = info.substr(ip, units * unit);
    ip += units * unit;
    Require(Be(info, ip, static_cast<int>(unit)) == 0, "info key without terminator");
    ip += unit;
    return key;
  };
  std::uint64_t blockPos = pos;
  // Each info entry describes the next key block, and the blocks lie back to back from pos.
  while (ip < info.size()) {
    LayoutKeyInfo entry;
    entry.Entries = Be(info, ip, 8);
    ip += 8;
    entry.FirstKey = infoKey();
    entry.LastKey = infoKey();
    LayoutBlock block;
    block.CompressedSize = Be(info, ip, 8);
    block.DecompressedSize = Be(info, ip + 8, 8);
    ip += 16;
    const std::string data =
        DecodeBlock(file.substr(blockPos, block.CompressedSize), block.DecompressedSize, block.Tag);
    blockPos += block.CompressedSize;
    std::size_t kp = 0;
    std::uint64_t count = 0;
    std::string first, last;
    // A key-block entry is an 8-byte record offset, then the key up to a zero unit.
    while (kp < data.size()) {
      out.Offsets.push_back(Be(data, kp, 8));
      kp += 8;
      std::size_t end = kp;
      while (end + unit <= data.size() && Be(data, end, static_cast<int>(unit)) != 0) end += unit;
      Require(end + unit <= data.size(), "key without terminator");
      out.Keys.push_back(data.substr(kp, end - kp));
      kp = end + unit;
      if (count++ == 0) first = out.Keys.back();
      last = out.Keys.back();
    }
    Require(count == entry.Entries, "key block entry count differs from its info");
    Require(first == entry.FirstKey && last == entry.LastKey, "info first/last key differ from the block");
    out.KeyInfo.push_back(entry);
    out.KeyBlocks.push_back(block);
  }
  Require(out.KeyBlocks.size() == keyBlockCount, "key block count");
  Require(blockPos == pos + keyBlocksSize, "key blocks size");
  Require(out.Keys.size() == out.EntryCount, "entry count");
  pos = blockPos;

  // The record section opens with four 8-byte numbers: block count, entry count, info size (16
  // bytes per block) and total block size. Then comes a compressed/decompressed size pair per
  // block.
  const std::uint64_t recordBlockCount = Be(file, pos, 8);
  Require(Be(file, pos + 8, 8) == out.EntryCount, "record section entry count");
  Require(Be(file, pos + 16, 8) == recordBlockCount * 16, "record info size");
  const std::uint64_t recordBlocksSize = Be(file, pos + 24, 8);
  pos += 32;
  std::size_t dataPos = pos + recordBlockCount * 16;
  for (std::uint64_t i = 0; i < recordBlockCount; ++i) {
    LayoutBlock block;
    block.CompressedSize = Be(file, pos + 16 * i, 8);
    block.DecompressedSize = Be(file, pos + 16 * i + 8, 8);
    out.Records += DecodeBlock(file.substr(dataPos, block.CompressedSize), block.DecompressedSize, block.Tag);
    dataPos += block.CompressedSize;
    out.RecordBlocks.push_back(block);
  }
  Require(dataPos == pos + recordBlockCount * 16 + recordBlocksSize, "record blocks size");
  // The file must end exactly after the last record block.
  Require(dataPos == file.size(), "bytes after the record blocks");
  for (std::size_t i = 0; i + 1 < out.Offsets.size(); ++i)
    Require(out.Offsets[i] <= out.Offsets[i + 1], "record offsets decrease");
  return out;
}

}  // namespace lexiscribe::test
