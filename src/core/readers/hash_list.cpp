/*
 * Keeps a headword table as a hash list over keys packed back to back in one string, with parallel
 * offset and size arrays per item and a sparse map for non-zero Reserved values, and saves or
 * loads it as a cache file. Items are numbered in the order they were added; positions equal items
 * until the first Delete, after which m_order maps positions to items. Chains are linked lazily:
 * AddKey only appends, and LinkPending, run by Seal or the first lookup, threads the unlinked
 * items into their buckets. Two file layouts are handled: a streamed older one (SaveToFile,
 * LoadFromBytes) and the checked binary layout below (SaveTable, LoadTable), whose arrays are read
 * in bulk.
 */
#include "readers/hash_list.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/byte_order.h"
#include "common/error.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

// Used by ItemAt for positions outside [0, Count()); the message carries the position asked for
// and the count.
[[noreturn]] void ThrowIndexError(std::int64_t index, std::int64_t count) {
  throw Error(ErrorKind::Index, fmt::format("list index out of bounds ({} of {})", index, count));
}

// The readers' cache layout, all numbers little-endian:
//   0  "LXIX"             magic (the older layout starts with EF BB BF or three zero bytes)
//   4  u32 version        kTableVersion; any other version is rebuilt, never read
//   8  u32 flags          bit 0: the table's Encoding is "UTF-8"
//  12  u32 N              headwords
//  16  u64 K              key bytes
//  24  u32 M              headwords with a non-zero Reserved
//  28  u32 0
//  32  N x u64            end of each key in the key bytes
//      N x i64            Offset of each headword
//      N x i64            Size of each headword
//      M x (u32, u32)     headword number and its Reserved
//      K bytes            the keys, back to back
// The file's size must be exactly 32 + 24 N + 8 M + K.
constexpr char kTableMagic[4] = {'L', 'X', 'I', 'X'};
// A table stored with any other version makes ReadTable return false, so LoadTable refuses it and
// leaves an empty table for a rebuild.
constexpr std::uint32_t kTableVersion = 2;
// Size of the fixed header before the N x u64 key ends; the size check in ReadTable counts from
// it.
constexpr std::size_t kTableHeader = 32;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Sizes a large array about to be filled at once, asking the kernel for huge pages first: faulting
// tens of megabytes in 4 KiB pages costs more than reading them. Advice only; errors are ignored.
template <typename Array>
void SizeLargeArray(Array& array, std::size_t count) {
  // Reserving first makes data() point at the final buffer when the advice is given; the resize
  // below then fills that same buffer.
  array.reserve(count);
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const std::size_t bytes = count * sizeof(array[0]);
  // Only buffers of at least two huge pages (4 MiB) are advised, over their huge-page-aligned
  // interior: begin 0x10001000 with 5 MiB gives first 0x10200000 and last 0x10400000, one 2 MiB
  // page.
  if (bytes >= 2 * kHuge) {
    const auto begin = reinterpret_cast<std::uintptr_t>(array.data());
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  array.resize(count);
}

// Reads Count numbers stored little-endian into Values; false when the file ends first.
template <typename T>
bool ReadNumbers(std::FILE* file, std::vector<T>& values, std::size_t count) {
  SizeLargeArray(values, count);
  // Nothing to read for an empty section, so fread is never asked for zero items.
  if (count == 0) return true;
  // The array is filled straight from the file in its stored little-endian form; a short read
  // (file ended early) makes the caller refuse the cache.
  if (std::fread(values.data(), sizeof(T), count, file) != count) return false;
  // On a big-endian host each number is swapped in place after the bulk read; on little-endian
  // hosts the loop is compiled out.
  if constexpr (std::endian::native == std::endian::big) {
    for (T& v : values) {
      if constexpr (sizeof(T) == 8)
        SwapBytes8(&v);
      else
        SwapBytes4(&v);
    }
  }
  return true;
}

}  // namespace

// Rotates left by 2 and XORs in each byte: "ab" gives 0x61, then rotl(0x61,2) = 0x184 ^ 0x62 =
// 0x1E6. The bucket is this value modulo the bucket count; an empty key hashes to 0.
std::uint32_t THashList::HashOf(std::string_view Key) {
  std::uint32_t h = 0;
  for (const char c : Key) h = std::rotl(h, 2) ^ static_cast<unsigned char>(c);
  return h;
}

void THashList::SetCapacity(std::uint32_t N) {
  // Items added so far keep the bucket count they were added under.
  if (!m_buckets.empty()) LinkPending();
  m_capacity = N;
  // resize sets only the added buckets to kNone; existing heads stay as they are.
  m_buckets.resize(N, kNone);
  m_next.reserve(N);
  m_keyEnds.reserve(N);
  ReserveItems(N);
}

// Without m_order every added item sits at its own position, so the count is the item count; after
// a Delete the order's length leaves out deleted positions.
std::int64_t THashList::Count() const {
  return m_order ? static_cast<std::int64_t>(m_order->size()) : static_cast<std::int64_t>(m_next.size());
}

std::uint32_t THashList::ItemAt(std::int64_t Index) const {
  const std::int64_t count = Count();
  if (Index < 0 || Index >= count) ThrowIndexError(Index, count);
  // After Delete(0) on items 0, 1, 2, m_order is {1, 2}, so position 0 yields item 1.
  return m_order ? (*m_order)[static_cast<std::size_t>(Index)] : static_cast<std::uint32_t>(Index);
}

std::string_view THashList::ItemKey(std::uint32_t Item) const {
  // Key ends are cumulative: keys "ab" and "cde" give m_keys "abcde" and ends {2, 5}; item 1 spans
  // bytes 2 to 5, "cde".
  const std::uint64_t begin = Item == 0 ? 0 : m_keyEnds[Item - 1];
  return std::string_view(m_keys).substr(begin, m_keyEnds[Item] - begin);
}

std::string_view THashList::GetKey(std::int64_t Index) const { return ItemKey(ItemAt(Index)); }

void THashList::Delete(std::int64_t Index) {
  const std::uint32_t item = ItemAt(Index);
  (void)item;
  // The first Delete builds the identity order; from then on Count, ItemAt and IndexOf go through
  // m_order.
  if (!m_order) {
    m_order.emplace(m_next.size());
    for (std::uint32_t i = 0; i < m_next.size(); ++i) (*m_order)[i] = i;
  }
  // Only the position is removed: the item keeps its key bytes, chain link and per-item data, and
  // later positions shift down by one. The erase is linear in the count.
  m_order->erase(m_order->begin() + Index);
}

void THashList::Clear() {
  m_linked = 0;
  m_keys.clear();
  m_keyEnds.clear();
  m_next.clear();
  m_order.reset();
  // The bucket array keeps its size and only gets empty heads, so keys can be added again without
  // SetCapacity.
  std::fill(m_buckets.begin(), m_buckets.end(), kNone);
}

std::uint32_t THashList::AddKey(std::string_view Key) {
  // Buckets must exist first (SetCapacity or AdoptKeys); kNone marks an empty head or chain end,
  // so item numbers stay below it.
  if (m_buckets.empty()) throw Error(ErrorKind::Usage, "hash list has no buckets");
  if (m_next.size() >= kNone - 1) throw Error(ErrorKind::Usage, "hash list is full");
  const auto item = static_cast<std::uint32_t>(m_next.size());
  m_keys.append(Key);
  m_keyEnds.push_back(m_keys.size());
  // The new item is in no chain yet; LinkPending adds it at the next lookup or Seal.
  m_next.push_back(kNone);
  // With an order in place the new item becomes the last position.
  if (m_order) m_order->push_back(item);
  return item;
}

void THashList::AdoptKeys(std::string Keys, std::vector<std::uint64_t> KeyEnds) {
  const std::size_t n = KeyEnds.size();
  m_keys = std::move(Keys);
  m_keyEnds = std::move(KeyEnds);
  m_order.reset();
  m_linked = 0;
  // One bucket per key, at least 1 so the modulo in lookups never divides by zero.
  m_capacity = static_cast<std::uint32_t>(std::max<std::size_t>(n, 1));
  // Fresh containers before sizing, so the old buffers are released rather than kept alongside the
  // new ones.
  m_buckets = {};
  m_next = {};
  SizeLargeArray(m_buckets, m_capacity);
  SizeLargeArray(m_next, n);
  std::fill(m_buckets.begin(), m_buckets.end(), kNone);
  // Every item starts unlinked (m_linked 0); Seal or the first lookup chains them.
  std::fill(m_next.begin(), m_next.end(), kNone);
}

void THashList::ReleaseStorage() {
  Clear();
  // Assigning empty containers, unlike clear, also gives back their capacity; with no buckets left
  // AddKey throws until SetCapacity runs.
  m_keys = std::string();
  m_keyEnds = {};
  m_next = {};
  m_buckets = {};
  m_capacity = 0;
}

// Const because lookups call it, yet it writes m_buckets, m_next and m_linked, so a lookup on an
// unsealed list modifies it. Each item is pushed to the front of its chain, so chains run from the
// latest item to the earliest.
void THashList::LinkPending() const {
  const auto count = static_cast<std::uint32_t>(m_next.size());
  for (; m_linked < count; ++m_linked) {
    std::uint32_t& head = m_buckets[HashOf(ItemKey(m_linked)) % m_buckets.size()];
    m_next[m_linked] = head;
    head = m_linked;
  }
}

void THashList::Seal() {
  // Afterwards m_linked equals the item count and lookups only read until more keys are added.
  if (!m_buckets.empty()) LinkPending();
}

std::uint32_t THashList::FindItem(std::string_view Key) const {
  if (m_buckets.empty()) return kNone;
  if (m_linked != m_next.size()) LinkPending();
  // The first match is the latest item added with Key, since chains start with it.
  for (std::uint32_t item = m_buckets[HashOf(Key) % m_buckets.size()]; item != kNone; item = m_next[item])
    if (ItemKey(item) == Key) return item;
  return kNone;
}

std::vector<std::uint32_t> THashList::FindItems(std::string_view Key) const {
  std::vector<std::uint32_t> items;
  if (m_buckets.empty()) return items;
  if (m_linked != m_next.size()) LinkPending();
  // Chains hold the latest item first.
  for (std::uint32_t item = m_buckets[HashOf(Key) % m_buckets.size()]; item != kNone; item = m_next[item])
    if (ItemKey(item) == Key) items.push_back(item);
  // Reversed so matches come back in the order they were added, duplicates included.
  std::reverse(items.begin(), items.end());
  return items;
}

std::vector<std::optional<std::int64_t>> THashList::PositionsOf(const std::vector<std::uint32_t>& Items) const {
  std::vector<std::optional<std::int64_t>> positions(Items.size());
  // Without deletions an item's position is its number.
  if (!m_order) {
    for (std::size_t i = 0; i < Items.size(); ++i) positions[i] = static_cast<std::int64_t>(Items[i]);
    return positions;
  }
  // Each order position is compared with every requested item, stopping once all are placed; items
  // whose position was deleted stay nullopt.
  std::size_t left = Items.size();
  for (std::size_t at = 0; at < m_order->size() && left > 0; ++at)
    for (std::size_t i = 0; i < Items.size(); ++i)
      if ((*m_order)[at] == Items[i] && !positions[i]) {
        positions[i] = static_cast<std::int64_t>(at);
        --left;
      }
  return positions;
}

std::optional<std::int64_t> THashList::IndexOf(std::string_view Key) const {
  const std::uint32_t item = FindItem(Key);
  if (item == kNone) return std::nullopt;
  if (!m_order) return static_cast<std::int64_t>(item);
  // An item found by key but removed by Delete is absent from the order and gives nullopt; the
  // search is linear in Count().
  const auto found = std::find(m_order->begin(), m_order->end(), item);
  if (found == m_order->end()) return std::nullopt;
  return static_cast<std::int64_t>(found - m_order->begin());
}

// ---------------------------------------------------------------------------------------------------

void THeadWords::ReserveItems(std::size_t N) {
  m_offsets.reserve(N);
  m_sizes.reserve(N);
}

std::int64_t THeadWords::AddRecord(std::string_view Key, const TEntryPos& Pos) {
  const std::uint32_t item = AddKey(Key);
  m_offsets.push_back(Pos.Offset);
  m_sizes.push_back(Pos.Size);
  // Only non-zero Reserved values are stored; lookups give 0 for the rest.
  if (Pos.Reserved != 0) m_reserved[item] = Pos.Reserved;
  // The new word's position is the last one, with or without an order, since AddKey appends to
  // both.
  return Count() - 1;
}

std::int64_t THeadWords::AddWord(const THeadWord& Word) {
  return AddRecord(Word.Key, TEntryPos{Word.Offset, Word.Size, Word.Reserved});
}

std::optional<TEntryPos> THeadWords::FindRecord(std::string_view Key) const {
  const std::uint32_t item = FindItem(Key);
  if (item == kNone) return std::nullopt;
  const auto reserved = m_reserved.find(item);
  // The word is the latest one added with Key; Reserved comes from the sparse map, 0 when absent.
  return TEntryPos{m_offsets[item], m_sizes[item], reserved == m_reserved.end() ? 0u : reserved->second};
}

std::vector<TKeyRecord> THeadWords::FindRecords(std::string_view Key) const {
  const std::vector<std::uint32_t> items = FindItems(Key);
  // Positions are nullopt for words whose position was deleted.
  const std::vector<std::optional<std::int64_t>> positions = PositionsOf(items);
  std::vector<TKeyRecord> records;
  records.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto reserved = m_reserved.find(items[i]);
    records.push_back({TEntryPos{m_offsets[items[i]], m_sizes[items[i]], reserved == m_reserved.end() ? 0u : reserved->second},
                       positions[i]});
  }
  return records;
}

TEntryPos THeadWords::GetPos(std::int64_t Index) const {
  const std::uint32_t item = ItemAt(Index);
  // No word has a non-zero Reserved, so the map lookup is skipped.
  if (m_reserved.empty()) return TEntryPos{m_offsets[item], m_sizes[item], 0};
  const auto reserved = m_reserved.find(item);
  return TEntryPos{m_offsets[item], m_sizes[item], reserved == m_reserved.end() ? 0u : reserved->second};
}

void THeadWords::GetWord(std::int64_t Index, THeadWord& Word) const {
  const TEntryPos pos = GetPos(Index);
  Word.Key = GetKey(Index);
  Word.Offset = pos.Offset;
  Word.Size = pos.Size;
  Word.Reserved = pos.Reserved;
}

THeadWord THeadWords::GetWord(std::int64_t Index) const {
  THeadWord word;
  GetWord(Index, word);
  return word;
}

void THeadWords::GetRecord(std::string_view Key, TEntryPos& Pos) const {
  const auto found = FindRecord(Key);
  // A missing key throws NotFound naming the key instead of leaving Pos unchanged.
  if (!found) throw Error(ErrorKind::NotFound, fmt::format("no headword \"{}\"", Key));
  Pos = *found;
}

void THeadWords::Clear() {
  THashList::Clear();
  m_offsets.clear();
  m_sizes.clear();
  m_reserved.clear();
}

void THeadWords::SaveToFile(const std::filesystem::path& Name) const {
  AtomicFile out(Name);
  std::string buffer;
  buffer.reserve(1 << 16);
  // Older layout: a 3-byte mark (UTF-8 byte-order mark or three zero bytes), u32 count, then per
  // word u64 offset, u32 key length, u32 Reserved and the key. Sizes are not stored; LoadFromBytes
  // derives them from the next offset.
  if (Encoding == "UTF-8")
    buffer.append(kUtf8Mark);
  else
    buffer.append(3, '\0');
  const std::int64_t count = Count();
  AppendLittleEndian(buffer, static_cast<std::uint32_t>(count), 4);
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string_view key = GetKey(i);
    const TEntryPos pos = GetPos(i);
    AppendLittleEndian(buffer, static_cast<std::uint64_t>(pos.Offset), 8);
    AppendLittleEndian(buffer, key.size(), 4);
    AppendLittleEndian(buffer, pos.Reserved, 4);
    buffer.append(key);
    // Flushed at 64 KiB so memory stays flat; AtomicFile replaces the target only at Commit.
    if (buffer.size() >= (1 << 16)) {
      out.Write(buffer);
      buffer.clear();
    }
  }
  out.Write(buffer);
  out.Commit();
}

void THeadWords::LoadFromFile(const std::filesystem::path& Name) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(Name.c_str(), "rb"));
  if (!file) ThrowIoError("cannot open index cache", Name);
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(Name, ec);
  // When the size cannot be had the buffer is empty, nothing is read, and LoadFromBytes leaves the
  // table empty.
  std::string data(ec ? 0 : fileSize, '\0');
  // Trimmed to the bytes actually read, in case the file is shorter than its reported size.
  data.resize(std::fread(data.data(), 1, data.size(), file.get()));
  if (std::ferror(file.get())) ThrowIoError("cannot read index cache", Name);
  LoadFromBytes(data);
}

void THeadWords::LoadFromBytes(std::string_view data) {
  Clear();
  // Fewer than 7 bytes (mark and count) leaves an empty table.
  if (data.size() < 7) return;
  if (HasUtf8Mark(data)) Encoding = "UTF-8";
  const std::uint32_t n = LittleEndian32(data.data() + 3);
  if (n == 0) return;
  // N sets the bucket count; a damaged N must not make us allocate beyond what the file can hold.
  const std::size_t maxRecords = (data.size() - 7) / 16;
  // Each record needs at least 16 bytes: a 167-byte file claiming a billion words gets (167 - 7) /
  // 16 = 10 buckets.
  SetCapacity(static_cast<std::uint32_t>(std::min<std::size_t>(n, std::max<std::size_t>(maxRecords, 1))));
  ReserveKeyBytes(data.size() - 7 - std::min<std::size_t>(n, maxRecords) * 16);

  std::size_t p = 7;
  bool havePending = false;
  std::string_view pendingKey;
  TEntryPos pending;
  // N only sizes the buckets: records are read until fewer than 16 bytes remain, however many N
  // claims.
  while (data.size() - p >= 16) {
    TEntryPos pos;
    pos.Offset = static_cast<std::int64_t>(LittleEndian64(data.data() + p));
    const std::uint32_t keyLength = LittleEndian32(data.data() + p + 8);
    pos.Reserved = LittleEndian32(data.data() + p + 12);
    p += 16;
    // A key running past the end of the data is cut to the bytes present.
    const std::size_t available = std::min<std::size_t>(keyLength, data.size() - p);
    const std::string_view key(data.data() + p, available);
    p += available;
    // A word's size is known only from the next offset: offsets 0, 120, 300 give sizes 120, 180,
    // and -1 for the last.
    if (havePending) {
      pending.Size = pos.Offset - pending.Offset;
      AddRecord(pendingKey, pending);
    }
    pending = pos;
    pendingKey = key;
    havePending = true;
  }
  if (havePending) {
    pending.Size = -1;
    // The last word, with size -1 (to the end of its block), is dropped when its key is empty.
    if (!pendingKey.empty()) AddRecord(pendingKey, pending);
  }
  Seal();
}

void THeadWords::SaveTable(const std::filesystem::path& Name) const {
  const std::int64_t count = Count();
  // kNone marks empty links and the header holds the count as a u32.
  if (count >= static_cast<std::int64_t>(kNone)) throw Error(ErrorKind::Usage, "headword table too large to cache");
  const auto n = static_cast<std::size_t>(count);
  // No position deleted: items and positions coincide and the arrays are written as they are.
  const bool whole = ItemCount() == n;
  // Without deletions position i is item i; otherwise positions go through the order.
  auto itemAt = [&](std::size_t i) { return whole ? static_cast<std::uint32_t>(i) : ItemAt(static_cast<std::int64_t>(i)); };

  std::uint64_t keyBytes = whole ? KeyBytes().size() : 0;
  std::vector<std::uint32_t> reserved;  // position, value: only the non-zero ones
  // The loop runs when key bytes must be summed over live positions or Reserved values collected;
  // a whole table without Reserved skips it. Pairs are keyed by position, which is the item number
  // the loaded table will have.
  for (std::size_t i = 0; i < n && (!whole || !m_reserved.empty()); ++i) {
    const std::uint32_t item = itemAt(i);
    if (!whole) keyBytes += ItemKey(item).size();
    if (const auto r = m_reserved.find(item); r != m_reserved.end()) {
      reserved.push_back(static_cast<std::uint32_t>(i));
      reserved.push_back(r->second);
    }
  }

  AtomicFile out(Name);
  std::string buffer(kTableMagic, sizeof kTableMagic);
  buffer.reserve(std::size_t{1} << 16);
  AppendLittleEndian(buffer, kTableVersion, 4);
  AppendLittleEndian(buffer, Encoding == "UTF-8" ? 1 : 0, 4);
  AppendLittleEndian(buffer, n, 4);
  AppendLittleEndian(buffer, keyBytes, 8);
  AppendLittleEndian(buffer, reserved.size() / 2, 4);
  // The zero word at offset 28 pads the header to 32 bytes.
  AppendLittleEndian(buffer, 0, 4);
  auto flush = [&](bool always) {
    if (always || buffer.size() >= (std::size_t{1} << 16)) {
      out.Write(buffer);
      buffer.clear();
    }
  };
  // One section of n numbers, streamed through the buffer (memory stays flat).
  auto section = [&](const auto& array, auto value) {
    // A whole table on a little-endian host writes each array in one piece, as its elements
    // already are the file's 8-byte little-endian values. Otherwise each value is converted; for
    // key ends, value re-accumulates them over live positions, so live keys "cde" and "f" give
    // ends 3 and 4.
    if (whole && std::endian::native == std::endian::little) {
      flush(true);
      out.Write(array.data(), array.size() * sizeof(array[0]));
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      AppendLittleEndian(buffer, static_cast<std::uint64_t>(value(itemAt(i))), 8);
      flush(false);
    }
  };
  std::uint64_t end = 0;
  section(KeyEnds(), [&](std::uint32_t item) { return end += ItemKey(item).size(); });
  section(m_offsets, [&](std::uint32_t item) { return m_offsets[item]; });
  section(m_sizes, [&](std::uint32_t item) { return m_sizes[item]; });
  // Two u32 per pair, 8 bytes each, as the size check expects.
  for (const std::uint32_t v : reserved) AppendLittleEndian(buffer, v, 4);
  flush(true);
  if (whole) {
    // The keys follow the arrays; a whole table writes its key string in one piece, otherwise keys
    // are appended position by position.
    out.Write(KeyBytes());
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      buffer.append(ItemKey(itemAt(i)));
      flush(false);
    }
    flush(true);
  }
  out.Commit();
}

bool THeadWords::LoadTable(const std::filesystem::path& Name) {
  FilePtr file(std::fopen(Name.c_str(), "rb"));
  if (!file) ThrowIoError("cannot open index cache", Name);
  // Kept so a refused cache leaves the table with the bucket count it had.
  const std::uint32_t capacity = Capacity();
  // The arrays come from the file: room reserved beforehand would only raise the peak.
  Clear();
  ReleaseStorage();
  m_offsets = {};
  m_sizes = {};
  // ReadTable returns false for a cache to rebuild and throws only on I/O errors.
  if (ReadTable(file.get(), Name)) return true;
  // Refused: an empty table with its bucket count, ready to be filled by a rebuild.
  Clear();
  SetCapacity(std::max<std::uint32_t>(capacity, 1));
  return false;
}

bool THeadWords::ReadTable(std::FILE* File, const std::filesystem::path& Name) {
  // The size of the open file itself, so a cache replaced meanwhile cannot pass for this one.
  struct stat st {};
  if (::fstat(::fileno(File), &st) != 0) ThrowIoError("cannot read index cache", Name);
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);
  // Shorter than the header: not this layout, refused.
  if (fileSize < kTableHeader) return false;
  char head[kTableHeader];
  if (std::fread(head, 1, kTableHeader, File) != kTableHeader) {
    if (std::ferror(File)) ThrowIoError("cannot read index cache", Name);
    return false;
  }
  // A magic or version mismatch (the older layout included) refuses the cache.
  if (std::string_view(head, 4) != std::string_view(kTableMagic, 4) || LittleEndian32(head + 4) != kTableVersion)
    return false;
  const std::uint32_t flags = LittleEndian32(head + 8);
  const std::uint64_t n = LittleEndian32(head + 12);
  const std::uint64_t keyBytes = LittleEndian64(head + 16);
  // The size check below needs, for n = 2, m = 1, K = 5, exactly 32 + 48 + 8 + 5 = 93 bytes; any
  // other size is refused.
  const std::uint64_t m = LittleEndian32(head + 24);
  // Checked before anything is allocated: a damaged count must not make us allocate beyond the file.
  if (n >= kNone || m > n || keyBytes > fileSize || fileSize - keyBytes != kTableHeader + 24 * n + 8 * m)
    return false;

  std::vector<std::uint64_t> keyEnds;
  std::vector<std::int64_t> offsets, sizes;
  std::vector<std::uint32_t> reserved;
  std::string keys;
  SizeLargeArray(keys, keyBytes);
  // Sections are read in file order, stopping at the first short read.
  const bool complete = ReadNumbers(File, keyEnds, n) && ReadNumbers(File, offsets, n) &&
                        ReadNumbers(File, sizes, n) && ReadNumbers(File, reserved, 2 * m) &&
                        std::fread(keys.data(), 1, keys.size(), File) == keys.size();
  if (std::ferror(File)) ThrowIoError("cannot read index cache", Name);
  if (!complete) return false;
  // Key ends must not decrease and the last must equal K, so every ItemKey span lies inside the
  // key bytes; an empty table needs K = 0.
  std::uint64_t previous = 0;
  for (const std::uint64_t end : keyEnds) {
    if (end < previous) return false;
    previous = end;
  }
  if (previous != keyBytes) return false;
  // Each pair must name a position below n and a non-zero value, the only values SaveTable writes.
  for (std::size_t i = 0; i < reserved.size(); i += 2)
    if (reserved[i] >= n || reserved[i + 1] == 0) return false;

  // Nothing is deleted in a loaded table, so position i is item i and the pairs' positions index
  // m_reserved directly.
  AdoptKeys(std::move(keys), std::move(keyEnds));
  m_offsets = std::move(offsets);
  m_sizes = std::move(sizes);
  for (std::size_t i = 0; i < reserved.size(); i += 2) m_reserved[reserved[i]] = reserved[i + 1];
  // The flag only ever sets Encoding to UTF-8; without it Encoding is left as it was.
  if (flags & 1) Encoding = "UTF-8";
  // Links every chain under n buckets, so later lookups only read.
  Seal();
  return true;
}

}  // namespace lexiscribe
