#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/progress.h"

namespace lexiscribe {

namespace detail {
class SpillFile;
}  // namespace detail

enum class MDictKind { Mdx, Mdd };
enum class BlockCompression { Stored, Zlib };

// What MDictWriter writes. Text values (Title, Description, StyleSheet) are UTF-8.
struct MDictWriterOptions {
  MDictKind Kind = MDictKind::Mdx;
  // .mdx only: "UTF-8", "UTF-16" (keys and records are converted from UTF-8 to UTF-16LE), or the name
  // of an 8-bit encoding whose bytes the keys and records already are. .mdd keys are always UTF-16LE.
  std::string Encoding = "UTF-8";
  BlockCompression Compression = BlockCompression::Zlib;
  // Target uncompressed bytes per block; a block is closed before it would grow past this, but a
  // single record (or key) larger than it gets a block of its own: records are never split.
  std::size_t KeyBlockSize = 32 * 1024;
  std::size_t RecordBlockSize = 64 * 1024;
  std::string Title;
  std::string Description;
  std::string StyleSheet;  // line breaks are stored as LF
  bool KeyCaseSensitive = false;
  bool StripKey = true;  // .mdx only; .mdd keys are never stripped
  bool Left2Right = true;  // .mdx only: the text runs left to right (false: right to left)
  // .mdx only: further header attributes (name, value), in order. One the writer names itself
  // (Format, RegisterBy, Compact, ...) takes the value given; a new name is added at the end. Names
  // the file's make-up depends on (Encoding, Encrypted, KeyCaseSensitive, StripKey, the engine
  // versions) and those with options of their own (Title, Description, StyleSheet, CreationDate,
  // Left2Right) are refused with Error(Usage), as are names that are no XML names.
  std::vector<std::pair<std::string, std::string>> Attributes;
  // false: keep the order in which entries were added. Only for entries that already stand in the
  // order a dictionary's builder chose (a text exported from that dictionary); MDict looks keys up by
  // binary search and misses keys stored out of its order.
  bool SortKeys = true;
  // Scrambles the key-block info (Encrypted="2"), as some dictionaries in the wild do.
  bool EncryptKeyInfo = false;
  // "YYYY-M-D"; empty: today's date.
  std::string CreationDate;
};

// Where the bytes of one record are found; the writer hands it back to a RecordReader.
struct RecordRef {
  std::uint64_t Offset = 0;
  std::uint64_t Size = 0;
};

// Appends the Size bytes of a record to Out (or throws). Called once per entry, in key order.
using RecordReader = std::function<void(const RecordRef& Ref, std::string& Out)>;

// Writes a version 2.0 .mdx or .mdd file. Entries are added in any order; Write sorts them by key
// (see KeyLess; unless SortKeys is false) keeping equal keys in the order added, and only then reads
// every record through the RecordReader, so memory holds the keys but never the records.
//
// .mdx: keys and records are given in UTF-8 (or the declared 8-bit encoding); every record gets its
// terminator (one zero byte, two for UTF-16). .mdd: keys are relative paths with '\' or '/'
// separators, stored as UTF-16LE "\dir\name"; records are raw bytes without terminator.
class MDictWriter {
 public:
  explicit MDictWriter(MDictWriterOptions Options);

  // Throws Error(Format) for an empty key, a key holding a zero byte, a key that is not UTF-8 where it
  // must be converted, or a key longer than 65535 characters.
  void Add(std::string_view Key, RecordRef Record);
  std::size_t Count() const { return m_entries.size(); }

  // Writes Target through a temporary file beside it and renames it into place: on any error, or
  // when Progress sets Abort or Stop is requested (Error(Cancelled): checked in the sort, the records,
  // the key section and the final copy), the previous Target stays as it was. Record blocks are
  // spilled to an unlinked scratch file in Target's folder while the key section is assembled. A
  // writer writes one file: a second call throws Error(Usage).
  void Write(const std::filesystem::path& Target, const RecordReader& Reader, const TProgressProc& Progress = {},
             void* ProgressData = nullptr, std::stop_token Stop = {});

  // The order of keys in the written file (TKeyOrder): ASCII letters folded unless KeyCaseSensitive
  // (always for .mdd), ASCII characters other than letters and digits dropped when StripKey (.mdx
  // only), then compared byte by byte, or by UTF-16 code unit when the keys are stored as UTF-16.
  bool KeyLess(std::string_view A, std::string_view B) const;

 private:
  struct Entry {
    std::uint64_t KeyPos;  // in m_keys
    std::uint64_t Offset;  // RecordRef.Offset; after the records are written, the record's offset
    std::uint64_t Size;
    std::uint32_t KeyLen;
  };
  struct BlockSizes {
    std::uint64_t Compressed;  // envelope included
    std::uint64_t Decompressed;
  };
  std::string_view KeyOf(const Entry& E) const { return std::string_view(m_keys).substr(E.KeyPos, E.KeyLen); }
  // Reads every record in entry order into record blocks written to Spill; sets each entry's Offset
  // to its place in the record stream.
  void WriteRecords(const RecordReader& Reader, detail::SpillFile& Spill, std::vector<BlockSizes>& Blocks,
                    const TProgressProc& Progress, void* ProgressData, const std::stop_token& Stop);
  // The key section: numbers and their checksum, the key-block info, the key blocks.
  void BuildKeySection(std::string& Section, const std::stop_token& Stop) const;

  MDictWriterOptions m_options;
  bool m_utf16 = false;  // keys (and .mdx records) are converted to UTF-16LE
  bool m_written = false;
  std::string m_keys;
  std::vector<Entry> m_entries;
};

// Records kept in memory, for small dictionaries and tests: Add returns the RecordRef to give to
// MDictWriter::Add, Reader() reads them back.
class MemoryRecords {
 public:
  RecordRef Add(std::string_view Record);
  RecordReader Reader() const;

 private:
  std::string m_bytes;
};

}  // namespace lexiscribe
