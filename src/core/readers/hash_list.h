#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lexiscribe {

// The place of an entry: a byte offset in the decompressed record stream (container) or in the
// source text, and its length; Size -1 means "to the end of its record block / of the file".
struct TEntryPos {
  std::int64_t Offset = 0;
  std::int64_t Size = 0;
  std::uint32_t Reserved = 0;  // carried into the index cache; 0 for every word the readers make
  friend bool operator==(const TEntryPos&, const TEntryPos&) = default;
};

// A headword and the place of its entry.
struct THeadWord {
  std::string Key;
  std::int64_t Offset = 0;
  std::int64_t Size = 0;
  std::uint32_t Reserved = 0;
  friend bool operator==(const THeadWord&, const THeadWord&) = default;
};

// A hash list of byte-string keys in order of addition. Items are numbered in the order they were
// added; subclasses keep their values in arrays indexed by item number. Keys live in one byte arena,
// chains are item numbers, so an item costs 16 bytes plus its key.
//
// Behaviour callers rely on: a key added twice is listed twice and found as the later one; Delete
// removes a position from the ordered list only (the key stays findable until Clear); Clear keeps the
// bucket count; lookups compare bytes exactly (letter case matters).
//
// Threads: once the table is filled and sealed (Seal; the readers seal their table when they have
// filled it), every const member may be called from several threads at once. Adding, deleting or
// clearing needs the table to itself. An unsealed table links its chains on the first lookup, so
// lookups on it are not safe to run concurrently.
class THashList {
 public:
  THashList() = default;
  virtual ~THashList() = default;
  THashList(const THashList&) = delete;
  THashList& operator=(const THashList&) = delete;
  THashList(THashList&&) = default;
  THashList& operator=(THashList&&) = default;

  // h := rotl32(h, 2) XOR byte, over the key's bytes; the empty key hashes to 0.
  static std::uint32_t HashOf(std::string_view Key);

  // Sets the bucket count to N (no rehash of existing items) and reserves room for N items.
  void SetCapacity(std::uint32_t N);
  std::uint32_t Capacity() const { return m_capacity; }
  std::size_t BucketCount() const { return m_buckets.size(); }

  // Number of positions in the ordered list.
  std::int64_t Count() const;
  // Key at a position of the ordered list; throws Error(Index) outside 0..Count-1.
  std::string_view GetKey(std::int64_t Index) const;
  void GetKey(std::int64_t Index, std::string& Key) const { Key = GetKey(Index); }
  // Position in the ordered list of the latest-added item with this key; nullopt when the key is
  // not in the table or its item was deleted from the list. Constant time on a whole table, a pass
  // over the kept positions on a filtered one.
  std::optional<std::int64_t> IndexOf(std::string_view Key) const;
  // Removes a position from the ordered list only.
  void Delete(std::int64_t Index);
  // Brings every item back into the ordered list, in the order added (undoes Delete and Retain).
  void RestoreOrder() { m_order.reset(); }
  // Keeps the positions for which keep(position) is true, in order; like Delete on all others.
  template <typename Pred>
  void Retain(Pred keep);
  // Empties the table; the bucket count stays.
  virtual void Clear();
  // Links every item added so far into its chain, so lookups change nothing and may run concurrently.
  // Cheap when nothing was added since the last call.
  void Seal();

  // Reserves room for the key bytes about to be added (readers know it from the file).
  void ReserveKeyBytes(std::size_t Bytes) { m_keys.reserve(Bytes); }

 protected:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // Adds the key as a new item and returns its item number. Throws Error(Usage) without buckets.
  std::uint32_t AddKey(std::string_view Key);
  // Item number of the latest-added item with this key, or kNone.
  std::uint32_t FindItem(std::string_view Key) const;
  // Item numbers of every item with this key, in the order added.
  std::vector<std::uint32_t> FindItems(std::string_view Key) const;
  // Positions in the ordered list of the given items (nullopt for one deleted from the list).
  std::vector<std::optional<std::int64_t>> PositionsOf(const std::vector<std::uint32_t>& Items) const;
  // Item number at a position of the ordered list (bounds checked).
  std::uint32_t ItemAt(std::int64_t Index) const;
  std::uint32_t ItemCount() const { return static_cast<std::uint32_t>(m_next.size()); }
  std::string_view ItemKey(std::uint32_t Item) const;
  // Called with the reserve count so subclasses can size their arrays alike.
  virtual void ReserveItems(std::size_t) {}
  // Replaces the contents with KeyEnds.size() items whose keys lie back to back in Keys (item i ends
  // at KeyEnds[i]; the caller has checked that the ends rise and the last is Keys.size()). The bucket
  // count becomes the item count (at least 1); chains are linked on the first lookup or Seal.
  void AdoptKeys(std::string Keys, std::vector<std::uint64_t> KeyEnds);
  // Clear, and gives back the memory reserved for items (before a load that brings its own arrays).
  void ReleaseStorage();
  const std::string& KeyBytes() const { return m_keys; }
  const std::vector<std::uint64_t>& KeyEnds() const { return m_keyEnds; }

 private:
  std::string m_keys;                        // all keys, back to back
  std::vector<std::uint64_t> m_keyEnds;      // end of item i's key in m_keys
  // Chains are linked after filling (Seal), or lazily on the first lookup of an unsealed table:
  // filling a table (a pass over the key blocks, a cache load) then costs no random bucket accesses.
  // Items are linked in the order they were added, so the chains are the same as if each had been
  // linked at once.
  void LinkPending() const;
  mutable std::vector<std::uint32_t> m_next;     // next item in the same chain
  mutable std::vector<std::uint32_t> m_buckets;  // first item of each chain
  mutable std::uint32_t m_linked = 0;            // items 0..m_linked-1 are in their chains
  std::optional<std::vector<std::uint32_t>> m_order;  // positions -> items, once something is deleted
  std::uint32_t m_capacity = 0;
};

template <typename Pred>
void THashList::Retain(Pred keep) {
  std::vector<std::uint32_t> kept;
  const std::int64_t n = Count();
  for (std::int64_t i = 0; i < n; ++i)
    if (keep(i)) kept.push_back(ItemAt(i));
  m_order = std::move(kept);
}

// One record stored under a key: the place of its entry, and its position in the table's ordered
// list (nullopt when a filter left it out).
struct TKeyRecord {
  TEntryPos Pos;
  std::optional<std::int64_t> Index;
};

// The headword table of a reader: headwords in file order with the place of each entry.
class THeadWords : public THashList {
 public:
  // The encoding name carried by the index cache signature ("UTF-8" or whatever the header says).
  std::string Encoding;

  std::int64_t AddRecord(std::string_view Key, const TEntryPos& Pos);
  std::int64_t AddWord(const THeadWord& Word);
  // Position of the latest-added word with this key, or nullopt.
  std::optional<TEntryPos> FindRecord(std::string_view Key) const;
  // Every record stored under Key, in the order added (file order); empty when the key is absent.
  // Records a filter left out are included, as FindRecord finds them. Constant time per record on a
  // whole table, a pass over the kept positions on a filtered one.
  std::vector<TKeyRecord> FindRecords(std::string_view Key) const;
  void GetWord(std::int64_t Index, THeadWord& Word) const;
  THeadWord GetWord(std::int64_t Index) const;
  TEntryPos GetPos(std::int64_t Index) const;
  // Position of Key; throws Error(NotFound) when the table does not hold it.
  void GetRecord(std::string_view Key, TEntryPos& Pos) const;

  void Clear() override;

  // The index cache file (layout: 3-byte signature, u32 count, records of i64 offset, u32 key length,
  // u32 reserved, key bytes; little-endian). SaveToFile writes through a temporary file and renames.
  void SaveToFile(const std::filesystem::path& Name) const;
  // Replaces the contents with the cache's records; sizes are recomputed from the offsets, the last
  // one -1. A cache cut short loads the records before the cut.
  void LoadFromFile(const std::filesystem::path& Name);
  // The same from the bytes of a cache held in memory (a table built without a cache folder).
  void LoadFromBytes(std::string_view Data);

  // The readers' own cache layout: the table's arrays as they lie in memory, so loading is a few
  // bulk reads with no work per headword. Holds exactly the table (sizes and reserved values too)
  // and starts with a magic and a layout version. SaveTable writes through a temporary file and renames.
  void SaveTable(const std::filesystem::path& Name) const;
  // Replaces the contents with the file's table and returns true. Returns false, leaving the table
  // empty, when the file has another layout or version or its parts do not add up (a file cut short,
  // say): the caller then rebuilds it. Throws Error(Io) when the file cannot be opened or read.
  bool LoadTable(const std::filesystem::path& Name);

 protected:
  void ReserveItems(std::size_t N) override;

 private:
  // LoadTable's reading, into an emptied table; false when the file is refused.
  bool ReadTable(std::FILE* File, const std::filesystem::path& Name);
  std::vector<std::int64_t> m_offsets;
  std::vector<std::int64_t> m_sizes;
  std::unordered_map<std::uint32_t, std::uint32_t> m_reserved;  // only the non-zero ones
};

}  // namespace lexiscribe
