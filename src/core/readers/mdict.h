#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/custom_mdict.h"
#include "readers/detail/block_codec.h"
#include "readers/detail/dictionary_key.h"
#include "readers/detail/key_index.h"
#include "readers/owner_lock.h"

namespace lexiscribe {

namespace detail {
class TBlockCache;
class TRandomAccessFile;
}  // namespace detail

// Compressed size (envelope included) and decompressed size of one record block.
struct TRecordBlock {
  std::uint64_t CompressedSize = 0;
  std::uint64_t DecompressedSize = 0;
};

// Reader of the MDict container (.mdx entry files, .mdd resource files) of engine versions 1.x, 2.0
// and 3.0. Keeps the file open and reads by position, so entry lookups cost one block read.
//
// Engine 3.0 files hold four units after their UTF-8 header (content, content index, key, key
// index) instead of the key and record sections; they fill the same members (the key index stands
// for the key-block info, the content index for the record-block info) and are always UTF-8.
// Dictionaries locked to their owner (Encrypted bit 1, or engine 3.0 blocks keyed to the owner) open
// with Registration (see registration.h).
//
// Text: keys and entries stay in the dictionary's own encoding, except UTF-16 ones, which are
// converted to UTF-8 as they are read; `Header` then says "Encoding=UTF-8" (`StoredHeader()` keeps
// the attributes as the file has them). Resource (.mdd) keys are always UTF-16 and come out as UTF-8.
//
// Errors: every problem with the file (truncated, sizes out of range, damaged blocks, checksum
// mismatches) throws Error(Format) naming the file; a locked dictionary without its owner's code and
// user id, or with a wrong one, throws LockedError (kind Locked), which says what locks it; block kinds we cannot decode throw
// Error(Unsupported). A failed pass over the key blocks fails Open and writes no index cache.
//
// Threads: once Open has returned, every read (GetEntry, GetEntryByIndex/Key, DecodeRecordBlock,
// Export, the table's const members) may run on several threads at once. Open, Clear, LoadHeadWords
// and anything that changes HeadWords (a filter) need the reader to themselves. GetEntry keeps a
// small cache of decoded blocks shared by all threads (see TBlockCache).
class TMDict : public TCustomMDict {
 public:
  TMDict();
  ~TMDict() override;

  // --- section members (all positions are byte offsets from the start of the file) ---
  std::int64_t EntriesRead = 0;      // key entries read by the current pass
  int NumberWidth = 4;               // 8 from engine version 2.0 on
  std::uint64_t KeySectionPos = 0;
  std::uint64_t KeyInfoPos = 0;      // the key-block info (after its 4-byte checksum in 2.0)
  std::uint64_t RecordSectionPos = 0;
  std::int64_t RecordDataPos = -1;   // first record block; -1 until the record section is read
  std::uint64_t KeyInfoSize = 0;     // stored size of the key-block info
  std::uint64_t KeyBlocksSize = 0;
  std::vector<TRecordBlock> RecordBlocks;
  std::uint64_t KeyBlockCount = 0;
  std::uint64_t KeyEntryCount = 0;
  std::uint64_t EntryCount = 0;      // entries stated in the record section
  std::uint64_t RecordInfoSize = 0;
  std::uint64_t RecordBlocksSize = 0;

  void Clear() override;
  // ReadHeadWords, then saves the table as the index cache (THeadWords::SaveTable) and stamps it.
  // Writes nothing on error.
  void BuildIndex(std::stop_token Stop = {}) override;
  // The entry text (.mdx: without its terminator, UTF-8 for UTF-16 files) or the resource bytes
  // (.mdd: whole). Size -1 runs to the end of the record block. An offset past the last record
  // block throws Error(Format).
  void GetEntry(const TEntryPos& Pos, std::string& Text) override;
  // Clear, FileName := Name, ReadSections. Returns false (the table is not touched).
  bool LoadFile(const std::filesystem::path& Name, std::stop_token Stop = {}) override;
  // LoadFile, then LoadHeadWords; HeadWords.Encoding := the reader's encoding.
  void Open(const std::filesystem::path& Name, std::stop_token Stop = {}) override;
  // The table from the index cache when it is current, of the current layout and holds the expected
  // number of words; else rebuilt by BuildIndex.
  void LoadHeadWords(std::stop_token Stop = {}) override;

  // Opens FileName and reads the header and both section headers; checks every size against the file.
  void ReadSections();
  void ReadHeader();
  void ReadKeySectionHeader();
  void ReadRecordSectionHeader();
  // The pass over the key blocks: clears the table and adds every key in file order. Throws on any
  // damage (the table then holds a part); returns true.
  bool ReadHeadWords(std::stop_token Stop = {});
  // Adds the Entries key entries of one decompressed key block (Block is its number, for messages).
  void ParseKeyBlock(std::string_view Data, std::uint64_t Entries, std::size_t Block,
                     const std::stop_token& Stop = {});

  // Receives every key of the pass, already in UTF-8 for UTF-16 files. TMDict adds nothing.
  virtual void AddHeadWord(const THeadWord& Word);
  // Export hook of resource files (the walk lives in TMdd::Export). TMDict does nothing.
  virtual void WriteResource(const std::filesystem::path& Path, std::string_view Data, std::int64_t Count);

  // --- the record stream, for the export walk ---
  std::size_t RecordBlockCount() const { return RecordBlocks.size(); }
  // Start of every record block in the decompressed record stream, plus the stream's total size as
  // the last element (RecordBlockCount() + 1 values, never decreasing).
  const std::vector<std::uint64_t>& RecordBlockOffsets() const { return m_blockStart; }
  // Reads record block Block, checks its envelope and checksum and decompresses it into Data
  // (exactly RecordBlocks[Block].DecompressedSize bytes). Not cached. Safe to call from several
  // threads at once, and alongside GetEntry, as long as the reader is not opened or cleared meanwhile.
  void DecodeRecordBlock(std::size_t Block, std::string& Data) const;
  // The entry text of one raw record (bytes sliced from a decoded block): entry files drop the
  // record's terminator when it is there (one zero byte, two for UTF-16) and convert UTF-16 to UTF-8;
  // resource files hand the bytes over whole.
  void RecordToText(std::string_view Record, std::string& Text) const;
  // The same text appended to Out (no copy in between, for exports that gather many entries).
  void AppendRecordText(std::string_view Record, std::string& Out) const;

  // The header attributes exactly as stored in the file (Header may differ in "Encoding").
  const THeader& StoredHeader() const { return m_storedHeader; }
  // The file's "GeneratedByEngineVersion" text.
  const std::string& EngineVersion() const { return m_version; }
  // Whether keys (and, for entry files, records) are stored as UTF-16LE and converted on reading.
  bool StoredAsUtf16() const { return m_keysUtf16; }
  // Whether the file has the engine 3.0 layout.
  bool IsEngine3() const { return m_engine3; }
  // Whether this is a resource file (.mdd): records have no terminator.
  virtual bool IsResourceFile() const { return false; }
  // What locks the open dictionary to its owner, and where its code came from; none when the file
  // is not locked. (A refused dictionary's lock comes with its LockedError.)
  const std::optional<TOwnerLock>& OwnerLock() const { return m_ownerLock; }
  TDictionaryKind Kind() const override { return IsResourceFile() ? TDictionaryKind::Resources : TDictionaryKind::Entries; }

 protected:
  // Reads Size bytes at Pos, throwing Error(Format) naming What when they lie past the end of the file.
  void ReadAt(std::uint64_t Pos, std::uint64_t Size, std::string& Out, std::string_view What) const;

 private:
  void ReadKeyBlockInfo(std::vector<detail::TKeyBlockInfo>& Blocks);
  // Engine 3.0: finds the four units and reads the key index and the content index.
  void ReadUnits();
  // Decodes every block of the unit whose blocks start at Pos (its block count and data length
  // first) and appends their data to Out.
  void ReadUnitData(std::uint64_t Pos, std::uint64_t Length, std::string& Out, std::string_view What);
  // Reads the block of Size stored bytes at Pos (engine 3.0: checking the two sizes in front of it)
  // and decodes it into Out.
  void ReadBlock(detail::TBlockDecoder& Decoder, std::uint64_t Pos, std::uint64_t Size,
                 std::uint64_t DecompressedSize, std::string& Out, std::string_view What) const;
  // The dictionary key of a locked file from Registration (sets m_ownerLock); throws LockedError
  // without one.
  detail::TBlockKey RegistrationKey(TLockedPart Part);
  // Throws LockedError with m_ownerLock and Problem.
  [[noreturn]] void RefuseLock(TLockProblem Problem, const std::string& Message) const;
  // Engine 3.0: keeps the UUID key when it opens the first block of the unit at Pos, else takes
  // the owner's key (a file keyed to its owner says so nowhere else).
  void SettleBlockKey(std::uint64_t Pos, std::uint64_t Length);
  bool TryReadKeyBlockInfo(bool Utf16, std::vector<detail::TKeyBlockInfo>& Blocks, std::string& Problem);
  void DecodeBlock(detail::TBlockDecoder& Decoder, std::string_view Block, std::uint64_t DecompressedSize,
                   std::string& Out, std::string_view What, std::uint64_t Pos) const;
  [[noreturn]] void Fail(const std::string& Message, std::optional<std::uint64_t> Pos) const;
  void SettleEncoding(bool Utf16);
  std::uint64_t FileSize() const;
  std::shared_ptr<const std::string> CachedBlock(std::size_t Block) const;

  std::unique_ptr<detail::TRandomAccessFile> m_file;
  std::unique_ptr<detail::TBlockDecoder> m_decoder;  // for the header and the key pass
  THeader m_storedHeader;
  std::string m_version;
  std::string m_storedEncoding;
  double m_engineVersion = 0;
  int m_encrypted = 0;
  bool m_engine3 = false;
  detail::TEnvelopeRules m_envelope;
  std::optional<detail::TBlockKey> m_dictionaryKey;  // a locked file's key, from its owner's code
  std::optional<TOwnerLock> m_ownerLock;
  std::vector<detail::TKeyBlockInfo> m_unitKeyBlocks;  // engine 3.0: the key blocks, from the key index
  std::uint64_t m_keyInfoDecompressedSize = 0;
  bool m_keysUtf16 = false;
  bool m_recordsUtf16 = false;
  bool m_encodingSettled = false;  // the UTF-16/UTF-8 guess for files without an Encoding is made
  std::vector<std::uint64_t> m_blockStart;  // decompressed starts, plus the total
  std::vector<std::uint64_t> m_blockPos;    // file positions of the record blocks, plus the end

  // The pass over the key blocks: the word waiting for the next entry's offset, and scratch space.
  THeadWord m_pending;
  bool m_havePending = false;
  std::string m_keyScratch;

  // The last decoded record blocks, so neighbouring lookups do not decode again.
  std::unique_ptr<detail::TBlockCache> m_blockCache;
  std::string m_keyInfo;  // the decoded key-block info while it is parsed
};

}  // namespace lexiscribe
