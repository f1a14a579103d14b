// The pass over the key blocks: the key-block info says where every block lies and how many entries
// it holds; every block is decoded and its entries are added to the headword table in file order.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "common/byte_order.h"
#include "common/charset.h"
#include "common/error.h"
#include "common/text.h"
#include "readers/detail/block_codec.h"
#include "readers/detail/key_index.h"
#include "readers/mdict.h"

namespace lexiscribe {

namespace {


std::uint64_t ReadNumber(const char* p, int width) { return width == 8 ? BigEndian64(p) : BigEndian32(p); }

}  // namespace

bool TMDict::TryReadKeyBlockInfo(bool Utf16, std::vector<detail::TKeyBlockInfo>& Blocks, std::string& Problem) {
  Blocks.clear();
  if (!detail::ParseKeyBlockInfo(std::string_view(m_keyInfo), NumberWidth == 8, Utf16, Blocks, Problem))
    return false;
  std::uint64_t stored = 0;
  std::uint64_t entries = 0;
  for (detail::TKeyBlockInfo& block : Blocks) {
    block.Pos = KeyInfoPos + KeyInfoSize + stored;
    stored += block.CompressedSize;
    entries += block.EntryCount;
  }
  if (Blocks.size() != KeyBlockCount || stored != KeyBlocksSize || entries != KeyEntryCount) {
    Problem = fmt::format(
        "the key-block info lists {} blocks of {} bytes with {} entries; the key section says {} blocks of {} "
        "bytes with {} entries",
        Blocks.size(), stored, entries, KeyBlockCount, KeyBlocksSize, KeyEntryCount);
    return false;
  }
  return true;
}

void TMDict::ReadKeyBlockInfo(std::vector<detail::TKeyBlockInfo>& Blocks) {
  if (m_engine3) {  // read with the units
    Blocks = m_unitKeyBlocks;
    return;
  }
  std::string raw;
  ReadAt(KeyInfoPos, KeyInfoSize, raw, "the key-block info");
  if (NumberWidth == 8) {
    if (m_encrypted & 2) detail::UnscrambleKeyBlockInfo(raw);
    DecodeBlock(*m_decoder, raw, m_keyInfoDecompressedSize, m_keyInfo, "the key-block info", KeyInfoPos);
  } else {
    m_keyInfo = std::move(raw);  // stored as it is below version 2.0
  }

  // Try the way the header says the keys are stored first; files that leave it open (and resource
  // files, in case a writer used 8-bit keys) get the other way as well.
  const bool first = m_encodingSettled ? m_keysUtf16 : true;
  const bool mayFallBack = IsResourceFile() || m_storedEncoding.empty();
  std::string problem;
  if (!TryReadKeyBlockInfo(first, Blocks, problem)) {
    std::string other;
    if (!mayFallBack || !TryReadKeyBlockInfo(!first, Blocks, other)) Fail(problem, KeyInfoPos);
    SettleEncoding(!first);
  } else if (!m_encodingSettled || m_keysUtf16 != first) {
    SettleEncoding(first);
  }
  m_keyInfo = std::string();
}

bool TMDict::ReadHeadWords(std::stop_token Stop) {
  ThrowIfStopped(Stop);
  Status("Reading headwords list");
  HeadWords.Clear();
  EntriesRead = 0;
  m_havePending = false;

  std::vector<detail::TKeyBlockInfo> blocks;
  ReadKeyBlockInfo(blocks);
  HeadWords.Encoding = GetEncoding();
  HeadWords.SetCapacity(static_cast<std::uint32_t>(std::max<std::uint64_t>(1, KeyEntryCount)));
  // The key bytes are the key blocks less each entry's number and terminator (UTF-16 keys shrink to
  // about half as UTF-8).
  const std::uint64_t terminator = StoredAsUtf16() ? 2 : 1;
  std::uint64_t keyBytes = 0;
  for (const detail::TKeyBlockInfo& block : blocks) {
    const std::uint64_t overhead = block.EntryCount * (static_cast<std::uint64_t>(NumberWidth) + terminator);
    keyBytes += block.DecompressedSize > overhead ? block.DecompressedSize - overhead : 0;
  }
  HeadWords.ReserveKeyBytes(static_cast<std::size_t>(StoredAsUtf16() ? keyBytes / 2 : keyBytes));

  std::string data;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const detail::TKeyBlockInfo& block = blocks[i];
    const std::string what = fmt::format("key block {}", i);
    ReadBlock(*m_decoder, block.Pos, block.CompressedSize, block.DecompressedSize, data, what);
    ParseKeyBlock(data, block.EntryCount, i, Stop);
  }
  if (m_havePending) {
    m_pending.Size = -1;
    AddHeadWord(m_pending);
    m_havePending = false;
  }
  HeadWords.Seal();
  return true;
}

void TMDict::ParseKeyBlock(std::string_view Data, std::uint64_t Entries, std::size_t Block,
                           const std::stop_token& Stop) {
  const auto w = static_cast<std::size_t>(NumberWidth);
  const char* const data = Data.data();
  const std::size_t size = Data.size();
  const bool stripBom = m_keysUtf16 || GetEncoding() == "UTF-8";
  std::size_t pos = 0;
  for (std::uint64_t entry = 0; entry < Entries; ++entry) {
    if (size - pos < w) Fail(fmt::format("key block {}: entry {} is cut short", Block, entry), std::nullopt);
    const std::uint64_t offset = ReadNumber(data + pos, NumberWidth);
    pos += w;

    std::string_view key;
    if (!m_keysUtf16) {
      const void* end = std::memchr(data + pos, 0, size - pos);
      if (!end) Fail(fmt::format("key block {}: key {} has no terminator", Block, entry), std::nullopt);
      const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - (data + pos));
      key = std::string_view(data + pos, length);
      pos += length + 1;
    } else {
      std::size_t end = pos;
      while (end + 1 < size && (data[end] != 0 || data[end + 1] != 0)) end += 2;
      if (end + 1 >= size) Fail(fmt::format("key block {}: key {} has no terminator", Block, entry), std::nullopt);
      m_keyScratch.clear();
      if (!AppendUtf16LeAsUtf8(std::string_view(data + pos, end - pos), m_keyScratch))
        Fail(fmt::format("key block {}: key {} is not valid UTF-16", Block, entry), std::nullopt);
      key = m_keyScratch;
      pos = end + 2;
    }
    // A byte-order mark left at the start of a key by the dictionary's source text is not part of it.
    if (stripBom) key = WithoutUtf8Mark(key);

    if (m_havePending) {
      m_pending.Size = static_cast<std::int64_t>(offset) - m_pending.Offset;
      AddHeadWord(m_pending);
    }
    m_pending.Key.assign(key);
    m_pending.Offset = static_cast<std::int64_t>(offset);
    m_pending.Reserved = 0;
    m_havePending = true;
    ++EntriesRead;
    if (EntriesRead % 10 == 0) Progress(EntriesRead, static_cast<std::int64_t>(KeyEntryCount), Stop);
  }
  if (pos != size)
    Fail(fmt::format("key block {}: {} bytes left after its {} entries", Block, size - pos, Entries), std::nullopt);
}

}  // namespace lexiscribe
