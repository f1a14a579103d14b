// The engine 3.0 layout: after the header come four units, each a 4-byte type word, its length
// (u64) and its body. A body holds a block count (u32), the length of the blocks (u64), the blocks
// (each: u32 decompressed size, u32 stored size, the envelope and payload) and a small XML block
// describing the unit. Unit 1 holds the records, 2 the sizes of the record blocks (the content
// index), 3 the keys and 4 the key index (what the key-block info is in older versions).
#include <array>

#include <fmt/format.h>

#include "common/byte_order.h"
#include "common/error.h"
#include "readers/detail/block_codec.h"
#include "readers/detail/key_index.h"
#include "readers/mdict.h"

namespace lexiscribe {

namespace {

constexpr std::uint64_t kUnitHeaderSize = 12;   // type word + length
constexpr std::uint64_t kBlockListHead = 12;    // block count + length of the blocks
constexpr std::uint64_t kBlockSizesSize = 8;    // the two u32 sizes in front of every block

enum TUnit { kContent = 0, kContentIndex = 1, kKeys = 2, kKeyIndex = 3, kUnitCount = 4 };
constexpr const char* kUnitNames[kUnitCount] = {"content", "content index", "key", "key index"};

struct TUnitPlace {
  std::uint64_t Pos = 0;     // the body
  std::uint64_t Length = 0;
  bool Seen = false;
};

}  // namespace

void TMDict::ReadBlock(detail::TBlockDecoder& Decoder, std::uint64_t Pos, std::uint64_t Size,
                       std::uint64_t DecompressedSize, std::string& Out, std::string_view What) const {
  std::string raw;
  if (!m_engine3) {
    ReadAt(Pos, Size, raw, What);
    DecodeBlock(Decoder, raw, DecompressedSize, Out, What, Pos);
    return;
  }
  // The block's own sizes must agree with the index that located it.
  ReadAt(Pos - kBlockSizesSize, Size + kBlockSizesSize, raw, What);
  const std::uint32_t ownDecompressed = BigEndian32(raw.data());
  const std::uint32_t ownStored = BigEndian32(raw.data() + 4);
  if (ownDecompressed != DecompressedSize || ownStored != Size)
    Fail(fmt::format("{}: its sizes ({} stored, {} decompressed) differ from its index ({} stored, {} decompressed)",
                     What, ownStored, ownDecompressed, Size, DecompressedSize),
         Pos - kBlockSizesSize);
  DecodeBlock(Decoder, std::string_view(raw).substr(kBlockSizesSize), DecompressedSize, Out, What, Pos);
}

void TMDict::ReadUnitData(std::uint64_t Pos, std::uint64_t Length, std::string& Out, std::string_view What) {
  std::string bytes;
  ReadAt(Pos, kBlockListHead, bytes, fmt::format("the {} unit", What));
  const std::uint32_t count = BigEndian32(bytes.data());
  const std::uint64_t blocksLength = BigEndian64(bytes.data() + 4);
  if (Length < kBlockListHead || blocksLength > Length - kBlockListHead ||
      count > blocksLength / (kBlockSizesSize + detail::kEnvelopeSize))
    Fail(fmt::format("the {} unit's {} blocks of {} bytes do not fit its {} bytes", What, count, blocksLength, Length),
         Pos);
  Out.clear();
  std::uint64_t pos = Pos + kBlockListHead;
  const std::uint64_t end = pos + blocksLength;
  std::string data;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string what = fmt::format("{} block {}", What, i);
    ReadAt(pos, kBlockSizesSize, bytes, what);
    const std::uint64_t decompressed = BigEndian32(bytes.data());
    const std::uint64_t stored = BigEndian32(bytes.data() + 4);
    if (stored < detail::kEnvelopeSize || stored > end - pos - kBlockSizesSize)
      Fail(fmt::format("{} ({} bytes) does not fit its unit", what, stored), pos);
    ReadBlock(*m_decoder, pos + kBlockSizesSize, stored, decompressed, data, what);
    Out += data;
    pos += kBlockSizesSize + stored;
  }
  if (pos != end)
    Fail(fmt::format("the {} unit's blocks hold {} bytes, the unit says {}", What, pos - Pos - kBlockListHead,
                     blocksLength),
         Pos);
}

void TMDict::SettleBlockKey(std::uint64_t Pos, std::uint64_t Length) {
  // Encrypted bit 1: the owner's key from the start. A file that names nothing it is registered by
  // cannot be keyed to an owner: its blocks are damaged, and ReadUnitData says so.
  if (m_dictionaryKey || !m_storedHeader.Has("RegisterBy")) return;
  // Sizes that do not fit are left for ReadUnitData to report.
  std::string bytes;
  ReadAt(Pos, kBlockListHead, bytes, "the key index unit");
  if (BigEndian32(bytes.data()) == 0 || Length < kBlockListHead + kBlockSizesSize) return;
  ReadAt(Pos + kBlockListHead, kBlockSizesSize, bytes, "key index block 0");
  const std::uint64_t decompressed = BigEndian32(bytes.data());
  const std::uint64_t stored = BigEndian32(bytes.data() + 4);
  if (stored < detail::kEnvelopeSize || stored > Length - kBlockListHead - kBlockSizesSize) return;
  std::string block;
  ReadAt(Pos + kBlockListHead + kBlockSizesSize, stored, block, "key index block 0");
  if (BigEndian32(block.data()) >> 28 == 0) return;  // not enciphered: no key to choose

  // Only the checksum and the decompression depend on the key; anything else is the block's own fault.
  std::string data;
  const auto opens = [&](const detail::TEnvelopeRules& rules) {
    try {
      m_decoder->Decode(block, decompressed, data, rules);
      return true;
    } catch (const Error& e) {
      if (e.Kind() != ErrorKind::Format) throw;
      return false;
    }
  };
  if (m_envelope.Key && opens(m_envelope)) return;
  // The file's own key does not open it: it is keyed to its owner (RegistrationKey refuses it
  // without the owner's code and user id).
  detail::TEnvelopeRules owner = m_envelope;
  owner.Key = RegistrationKey(TLockedPart::Blocks);
  if (!opens(owner))
    RefuseLock(TLockProblem::WrongRegistration,
               "the registration code or the user id is wrong (or the file is damaged): the first block of the "
               "key index deciphers with neither the file's own key nor the owner's");
  m_envelope = owner;
}

void TMDict::ReadUnits() {
  const std::uint64_t fileSize = FileSize();
  std::array<TUnitPlace, kUnitCount> units;
  std::string bytes;
  for (std::uint64_t pos = KeySectionPos; pos < fileSize;) {
    ReadAt(pos, kUnitHeaderSize, bytes, "a unit header");
    const std::uint32_t type = BigEndian32(bytes.data());
    const std::uint64_t length = BigEndian64(bytes.data() + 4);
    const std::uint32_t kind = type >> 24;
    if ((type & 0x00FFFFFFu) != 0 || kind < 1 || kind > kUnitCount)
      Fail(fmt::format("unknown unit type {:08x}", type), pos);
    TUnitPlace& unit = units[kind - 1];
    if (unit.Seen) Fail(fmt::format("the file holds a second {} unit", kUnitNames[kind - 1]), pos);
    if (length > fileSize - pos - kUnitHeaderSize)
      Fail(fmt::format("the {} unit ({} bytes) runs past the end of the file", kUnitNames[kind - 1], length), pos);
    unit = {pos + kUnitHeaderSize, length, true};
    pos += kUnitHeaderSize + length;
  }
  for (int i = 0; i < kUnitCount; ++i)
    if (!units[i].Seen) Fail(fmt::format("the file has no {} unit", kUnitNames[i]), std::nullopt);

  // Where the key and content blocks start, and how many bytes they take.
  const auto blockList = [&](const TUnitPlace& unit, const char* name, std::uint32_t& count, std::uint64_t& length) {
    ReadAt(unit.Pos, kBlockListHead, bytes, fmt::format("the {} unit", name));
    count = BigEndian32(bytes.data());
    length = BigEndian64(bytes.data() + 4);
    if (unit.Length < kBlockListHead || length > unit.Length - kBlockListHead ||
        count > length / (kBlockSizesSize + detail::kEnvelopeSize))
      Fail(fmt::format("the {} unit's {} blocks of {} bytes do not fit its {} bytes", name, count, length, unit.Length),
           unit.Pos);
  };
  std::uint32_t keyBlocks = 0;
  std::uint32_t contentBlocks = 0;
  blockList(units[kKeys], kUnitNames[kKeys], keyBlocks, KeyBlocksSize);
  blockList(units[kContent], kUnitNames[kContent], contentBlocks, RecordBlocksSize);

  // The key index: one entry per key block, with its entry count and sizes. It is the first unit
  // decoded, so its first block settles which key opens the file.
  KeyInfoPos = units[kKeyIndex].Pos;
  KeyInfoSize = units[kKeyIndex].Length;
  SettleBlockKey(units[kKeyIndex].Pos, units[kKeyIndex].Length);
  std::string info;
  ReadUnitData(units[kKeyIndex].Pos, units[kKeyIndex].Length, info, kUnitNames[kKeyIndex]);
  std::string problem;
  if (!detail::ParseKeyIndex3(info, m_unitKeyBlocks, problem)) Fail(problem, KeyInfoPos);
  std::uint64_t pos = units[kKeys].Pos + kBlockListHead;
  KeyEntryCount = 0;
  for (detail::TKeyBlockInfo& block : m_unitKeyBlocks) {
    block.Pos = pos + kBlockSizesSize;
    pos += kBlockSizesSize + block.CompressedSize;
    KeyEntryCount += block.EntryCount;
  }
  KeyBlockCount = m_unitKeyBlocks.size();
  if (KeyBlockCount != keyBlocks || pos - units[kKeys].Pos - kBlockListHead != KeyBlocksSize)
    Fail(fmt::format("the key index lists {} blocks of {} bytes; the key unit holds {} blocks of {} bytes",
                     KeyBlockCount, pos - units[kKeys].Pos - kBlockListHead, keyBlocks, KeyBlocksSize),
         KeyInfoPos);
  if (KeyEntryCount >= 0xFFFFFFFEu) Fail(fmt::format("{} key entries are too many", KeyEntryCount), KeyInfoPos);
  EntryCount = KeyEntryCount;

  // The content index: the stored size (with the two sizes in front) and decompressed size of every
  // content block.
  RecordSectionPos = units[kContentIndex].Pos;
  RecordInfoSize = units[kContentIndex].Length;
  ReadUnitData(units[kContentIndex].Pos, units[kContentIndex].Length, info, kUnitNames[kContentIndex]);
  if (info.size() % 16 != 0 || info.size() / 16 != contentBlocks)
    Fail(fmt::format("the content index ({} bytes) does not describe the content unit's {} blocks", info.size(),
                     contentBlocks),
         RecordSectionPos);
  RecordDataPos = static_cast<std::int64_t>(units[kContent].Pos + kBlockListHead);
  RecordBlocks.resize(contentBlocks);
  m_blockStart.assign(1, 0);
  m_blockPos.assign(1, static_cast<std::uint64_t>(RecordDataPos) + kBlockSizesSize);
  m_blockStart.reserve(RecordBlocks.size() + 1);
  m_blockPos.reserve(RecordBlocks.size() + 1);
  std::uint64_t stored = 0;
  for (std::size_t i = 0; i < RecordBlocks.size(); ++i) {
    TRecordBlock& block = RecordBlocks[i];
    const std::uint64_t withSizes = BigEndian64(info.data() + 16 * i);
    block.DecompressedSize = BigEndian64(info.data() + 16 * i + 8);
    if (withSizes < kBlockSizesSize + detail::kEnvelopeSize || withSizes > RecordBlocksSize - stored)
      Fail(fmt::format("content block {} ({} bytes) does not fit the content unit", i, withSizes), RecordSectionPos);
    block.CompressedSize = withSizes - kBlockSizesSize;
    if (block.DecompressedSize > detail::MaxDecompressedSize(block.CompressedSize))
      Fail(fmt::format("content block {} claims {} decompressed bytes from {}", i, block.DecompressedSize,
                       block.CompressedSize),
           RecordSectionPos);
    stored += withSizes;
    m_blockStart.push_back(m_blockStart.back() + block.DecompressedSize);
    m_blockPos.push_back(m_blockPos.back() + withSizes);
  }
  if (stored != RecordBlocksSize)
    Fail(fmt::format("the content blocks hold {} bytes, the content unit says {}", stored, RecordBlocksSize),
         RecordSectionPos);
}

}  // namespace lexiscribe
