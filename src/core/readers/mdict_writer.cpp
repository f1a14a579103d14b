/*
 * Builds an MDict .mdx or .mdd file from keys and the records they point to. Add collects keys
 * into one string and entries that refer to the caller's records, and Write is then called once.
 * Write optionally sorts the entries, and WriteRecords reads each record through the reader, packs
 * records into compressed blocks in a scratch file, and rewrites each entry's Offset to its place
 * in the record stream. BuildKeySection runs after that and groups the keys with those new offsets
 * into key blocks and their info. Write then writes the header, key section, record index and
 * scratch copy into the target. MemoryRecords keeps records in memory and hands out a reader for
 * them.
 */
#include "readers/mdict_writer.h"
#include "readers/key_order.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/byte_order.h"
#include "common/error.h"
#include "common/text.h"
#include "readers/detail/block_codec.h"
#include "readers/detail/block_encoder.h"
#include "readers/detail/key_info_scramble.h"
#include "readers/detail/spill_file.h"
#include "readers/utf16_encode.h"

namespace lexiscribe {

namespace {

// tm_year counts from 1900 and tm_mon from 0; the parts are written without zero padding.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return fmt::format("{}-{}-{}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// An attribute value for the header: XML-escaped, line breaks stored as LF (as MDict's own builder
// writes them). Control characters other than TAB and line breaks cannot appear in XML and are refused.
std::string HeaderValue(std::string_view name, std::string_view value) {
  // Escapes the four XML specials; a CR LF pair and a lone CR each become one LF, so "a\r\nb" and
  // "a\rb" both give "a\nb".
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r':
        out += '\n';
        if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
        break;
      default:
        // The cast lets bytes 0x80 and up (UTF-8 sequences) through; only 0x00 to 0x1F other than
        // TAB and LF are refused, since CR was handled above.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
          throw Error(ErrorKind::Usage,
                      fmt::format("the {} holds a control character (code {}), which a dictionary header "
                                  "cannot carry",
                                  name, static_cast<int>(c)));
        out += c;
    }
  }
  return out;
}

// Refuses an extra attribute the writer must set itself, or a name that is no XML name.
void CheckAttributeName(std::string_view name) {
  // Compared ignoring ASCII case, so "encoding" is refused just like "Encoding".
  static constexpr std::pair<std::string_view, std::string_view> kOwn[] = {
      {"GeneratedByEngineVersion", "the file's format"}, {"RequiredEngineVersion", "the file's format"},
      {"Encrypted", "the file's format"},               {"Encoding", "the encoding chosen"},
      {"KeyCaseSensitive", "its own option"},           {"StripKey", "its own option"},
      {"Left2Right", "its own option"},                 {"Title", "its own option"},
      {"Description", "its own option"},                {"StyleSheet", "its own option"},
      {"CreationDate", "the day of writing"},
  };
  for (const auto& [own, by] : kOwn)
    if (EqualsIgnoreAsciiCase(name, own))
      throw Error(ErrorKind::Usage, fmt::format("the attribute {} is set by {}, not as an extra attribute", own, by));
  // A name starts with an ASCII letter or '_' and goes on with those, digits, '-' or '.':
  // "Font-Size" passes, while "1st" or a non-ASCII name is refused.
  const auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  const bool ok = !name.empty() && start(name.front()) && std::all_of(name.begin(), name.end(), [&](char c) {
    return start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
  if (!ok) throw Error(ErrorKind::Usage, fmt::format("{} is not an attribute name", QuoteForMessage(name)));
}

// Returns the header as UTF-16LE XML plus two zero bytes. KeyCaseSensitive and StripKey read "Yes"
// only for .mdx, and Encrypted is "2" when the key info is scrambled.
std::string HeaderText(const MDictWriterOptions& options) {
  const bool mdx = options.Kind == MDictKind::Mdx;
  const char* yesNoCase = options.KeyCaseSensitive && mdx ? "Yes" : "No";
  const char* yesNoStrip = options.StripKey && mdx ? "Yes" : "No";
  const char* encrypted = options.EncryptKeyInfo ? "2" : "0";
  const std::string date = options.CreationDate.empty() ? Today() : options.CreationDate;
  std::string xml;
  if (mdx) {
    std::vector<std::pair<std::string, std::string>> attributes = {
        {"GeneratedByEngineVersion", "2.0"},
        {"RequiredEngineVersion", "2.0"},
        {"Format", "Html"},
        {"KeyCaseSensitive", yesNoCase},
        {"StripKey", yesNoStrip},
        {"Encrypted", encrypted},
        {"RegisterBy", "EMail"},
        {"Description", HeaderValue("description", options.Description)},
        {"Title", HeaderValue("title", options.Title)},
        {"Encoding", HeaderValue("encoding", options.Encoding)},
        {"CreationDate", HeaderValue("creation date", date)},
        {"Compact", "No"},
        {"Compat", "No"},
        {"Left2Right", options.Left2Right ? "Yes" : "No"},
        {"DataSourceFormat", "106"},
        {"StyleSheet", HeaderValue("style sheet", options.StyleSheet)},
    };
    // An extra replaces a built-in attribute of exactly the same name, or else is appended in the
    // given order. CheckAttributeName already refused the writer's own names, so only Format,
    // RegisterBy, Compact, Compat and DataSourceFormat can be replaced.
    for (const auto& given : options.Attributes) {
      // Named references, not a structured binding: clang before 16 cannot capture a binding.
      const std::string& name = given.first;
      const std::string& value = given.second;
      CheckAttributeName(name);
      std::string escaped = HeaderValue(fmt::format("attribute {}", name), value);
      const auto same = std::find_if(attributes.begin(), attributes.end(),
                                     [&name](const auto& attribute) { return attribute.first == name; });
      if (same != attributes.end())
        same->second = std::move(escaped);
      else
        attributes.emplace_back(name, std::move(escaped));
    }
    xml = "<Dictionary";
    for (const auto& [name, value] : attributes) xml += fmt::format(" {}=\"{}\"", name, value);
    xml += "/>\r\n";
  } else {
    // .mdd headers have a fixed attribute set: no extras, no style sheet, empty Format and
    // Encoding.
    xml = fmt::format(
        "<Library_Data GeneratedByEngineVersion=\"2.0\" RequiredEngineVersion=\"2.0\" Format=\"\" "
        "KeyCaseSensitive=\"No\" StripKey=\"No\" Encrypted=\"{}\" RegisterBy=\"EMail\" Description=\"{}\" "
        "Title=\"{}\" Encoding=\"\" CreationDate=\"{}\"/>\r\n",
        encrypted, HeaderValue("description", options.Description), HeaderValue("title", options.Title),
        HeaderValue("creation date", date));
  }
  std::string text;
  // The literal parts are ASCII, so only a user value that is not valid UTF-8 can make this fail.
  if (!AppendUtf16Le(xml, text))
    throw Error(ErrorKind::Usage, "the title, description and style sheet must be UTF-8 text");
  // Two zero bytes end the UTF-16 header text.
  text.append(2, '\0');
  return text;
}

// Appends a key of the key-block info: length in code units (u16), the key, its terminator.
void AppendInfoKey(std::string& info, std::string_view key, bool utf16) {
  // The length counts code units: a 6-byte UTF-16 key gives 3 and a 2-byte terminator, while an
  // 8-bit "abc" gives 3 and one zero byte.
  AppendBigEndian(info, utf16 ? key.size() / 2 : key.size(), 2);
  info.append(key);
  info.append(utf16 ? 2 : 1, '\0');
}

}  // namespace

MDictWriter::MDictWriter(MDictWriterOptions Options) : m_options(std::move(Options)) {
  if (m_options.KeyBlockSize == 0 || m_options.RecordBlockSize == 0)
    throw Error(ErrorKind::Usage, "block sizes must be at least 1 byte");
  if (m_options.Kind == MDictKind::Mdd) {
    m_utf16 = true;
    m_options.Encoding.clear();
    m_options.StripKey = false;
    m_options.KeyCaseSensitive = false;
    m_options.StyleSheet.clear();
  } else {
    if (m_options.Encoding.empty()) throw Error(ErrorKind::Usage, "an .mdx file needs an encoding name");
    m_utf16 = EqualsIgnoreAsciiCase(m_options.Encoding, "UTF-16");
    if (m_utf16) m_options.Encoding = "UTF-16";
  }
}

void MDictWriter::Add(std::string_view Key, RecordRef Record) {
  std::string path;
  // A resource path uses backslashes with its leading ones removed, so "/img/a.png" becomes
  // "img\a.png"; BuildKeySection adds one backslash back. A path of only slashes ends up empty and
  // is refused.
  if (m_options.Kind == MDictKind::Mdd) {
    path.assign(Key);
    std::replace(path.begin(), path.end(), '/', '\\');
    path.erase(0, path.find_first_not_of('\\'));
    if (path.empty()) throw Error(ErrorKind::Format, fmt::format("\"{}\" is not a resource path", Key));
    Key = path;
  }
  if (Key.empty()) throw Error(ErrorKind::Format, "a headword is empty");
  // A zero byte would end the key early in the key block and throw every later entry of the block off.
  if (Key.find('\0') != std::string_view::npos)
    throw Error(ErrorKind::Format, fmt::format("the key \"{}\" holds a zero byte", Key.substr(0, Key.find('\0'))));
  std::size_t units = Key.size();
  if (m_utf16) {
    std::string converted;
    if (!AppendUtf16Le(Key, converted))
      throw Error(ErrorKind::Format, fmt::format("the key \"{}\" is not valid UTF-8", Key));
    // For .mdd the extra unit is the backslash BuildKeySection puts in front; the 65535 limit fits
    // the u16 key length of the key-block info.
    units = converted.size() / 2 + (m_options.Kind == MDictKind::Mdd ? 1 : 0);
  }
  if (units > 0xFFFF)
    throw Error(ErrorKind::Format, fmt::format("the key \"{}...\" is longer than 65535 characters", Key.substr(0, 40)));
  // The key is kept as given (UTF-8), and Offset and Size still name the caller's record until
  // WriteRecords rewrites Offset.
  m_entries.push_back(Entry{m_keys.size(), Record.Offset, Record.Size, static_cast<std::uint32_t>(Key.size())});
  m_keys.append(Key);
}

// Same order as the SortKeys sort in Write.
bool MDictWriter::KeyLess(std::string_view A, std::string_view B) const {
  return TKeyOrder{m_options.KeyCaseSensitive, m_options.StripKey, m_utf16}.Less(A, B);
}

void MDictWriter::Write(const std::filesystem::path& Target, const RecordReader& Reader,
                        const TProgressProc& Progress, void* ProgressData, std::stop_token Stop) {
  if (!Reader) throw Error(ErrorKind::Usage, "no record reader given", Target);
  // One use only: WriteRecords rewrites each entry's Offset, so a second run would read the wrong
  // records.
  if (m_written) throw Error(ErrorKind::Usage, "a writer writes one file only", Target);
  m_written = true;
  const std::string header = HeaderText(m_options);  // refuses bad header values before the long work

  if (m_options.SortKeys) {
    // The sort of millions of keys takes seconds: the comparison looks at the stop request now and
    // then (throwing out of the sort leaves the entries in some order, which no longer matters).
    const TKeyOrder order{m_options.KeyCaseSensitive, m_options.StripKey, m_utf16};
    std::uint32_t compared = 0;
    // A stable sort keeps the Add order of keys that compare equal.
    std::stable_sort(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
      if (++compared % 65536 == 0) ThrowIfStopped(Stop);
      return order.Less(KeyOf(a), KeyOf(b));
    });
  }
  ThrowIfStopped(Stop);

  // The key section precedes the records in the file but needs every record's offset: the record
  // blocks go to a scratch file first and are copied after it.
  const std::filesystem::path folder = Target.has_parent_path() ? Target.parent_path() : ".";
  // The scratch file goes in the target's folder.
  detail::SpillFile spill(folder, Target);
  std::vector<BlockSizes> recordBlocks;
  WriteRecords(Reader, spill, recordBlocks, Progress, ProgressData, Stop);
  std::string keySection;
  BuildKeySection(keySection, Stop);

  AtomicFile out(Target);
  std::string head;
  // The length is big-endian but the header's Adler-32 follows in little-endian.
  AppendBigEndian(head, header.size(), 4);
  head.append(header);
  AppendLittleEndian(head, detail::Adler32(header), 4);
  out.Write(head);
  out.Write(keySection);
  std::string records;
  // Record section head: block count, entry count, bytes of the block index (16 per block) and
  // bytes of the blocks, then each block's compressed and decompressed sizes.
  AppendBigEndian(records, recordBlocks.size(), 8);
  AppendBigEndian(records, m_entries.size(), 8);
  AppendBigEndian(records, recordBlocks.size() * 16, 8);
  AppendBigEndian(records, spill.Size(), 8);
  for (const BlockSizes& block : recordBlocks) {
    AppendBigEndian(records, block.Compressed, 8);
    AppendBigEndian(records, block.Decompressed, 8);
  }
  out.Write(records);
  spill.CopyTo([&](std::string_view chunk) {
    ThrowIfStopped(Stop);
    out.Write(chunk);
  });
  const auto total = static_cast<std::int64_t>(m_entries.size());
  ReportProgress(Progress, ProgressData, total, total);
  out.Commit();
}

void MDictWriter::WriteRecords(const RecordReader& Reader, detail::SpillFile& Spill,
                               std::vector<BlockSizes>& Blocks, const TProgressProc& Progress,
                               void* ProgressData, const std::stop_token& Stop) {
  const bool mdx = m_options.Kind == MDictKind::Mdx;
  const bool convert = m_utf16 && mdx;
  // .mdx records end with a zero terminator (two bytes in UTF-16); .mdd resources have none.
  const std::size_t terminator = mdx ? (m_utf16 ? 2 : 1) : 0;
  detail::BlockEncoder encoder(m_options.Compression == BlockCompression::Zlib);
  std::string block, encoded, raw, converted;
  const auto flush = [&] {
    if (block.empty()) return;
    encoded.clear();
    encoder.Encode(block, encoded);
    Spill.Write(encoded);
    Blocks.push_back({encoded.size(), block.size()});
    block.clear();
  };
  const auto checkSize = [](std::size_t got, const RecordRef& ref, std::string_view key) {
    if (got != ref.Size)
      throw Error(ErrorKind::Io, fmt::format("the record of \"{}\" should be {} bytes but {} were read", key,
                                             ref.Size, got));
  };
  const auto total = static_cast<std::int64_t>(m_entries.size());
  std::uint64_t streamPos = 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    Entry& entry = m_entries[i];
    const RecordRef ref{entry.Offset, entry.Size};
    std::uint64_t size;
    if (convert) {
      raw.clear();
      Reader(ref, raw);
      checkSize(raw.size(), ref, KeyOf(entry));
      converted.clear();
      if (!AppendUtf16Le(raw, converted))
        throw Error(ErrorKind::Format, fmt::format("the entry \"{}\" is not valid UTF-8 text", KeyOf(entry)));
      converted.append(terminator, '\0');
      size = converted.size();
      // A block closes before a record that would overflow it, and records are never split. With
      // RecordBlockSize 100, a 60-byte block and a 50-byte record, the block is flushed and the
      // record starts the next one; a record over 100 bytes fills a block alone.
      if (!block.empty() && block.size() + size > m_options.RecordBlockSize) flush();
      block.append(converted);
    } else {
      // Read straight into the block: a large resource is not copied once more.
      size = ref.Size + terminator;
      if (!block.empty() && block.size() + size > m_options.RecordBlockSize) flush();
      const std::size_t before = block.size();
      Reader(ref, block);
      checkSize(block.size() - before, ref, KeyOf(entry));
      block.append(terminator, '\0');
    }
    // streamPos counts decompressed bytes, terminators included, across all blocks: a 10-byte
    // 8-bit .mdx record at 0 puts the next one at 11.
    entry.Offset = streamPos;  // from here on: the record's place in the record stream
    streamPos += size;
    // Progress, and the stop check it is given, come every tenth entry.
    if (i % 10 == 0) ReportProgress(Progress, ProgressData, static_cast<std::int64_t>(i), total, Stop);
  }
  flush();
}

void MDictWriter::BuildKeySection(std::string& Section, const std::stop_token& Stop) const {
  const bool mdd = m_options.Kind == MDictKind::Mdd;
  const std::size_t keyTerminator = m_utf16 ? 2 : 1;
  detail::BlockEncoder encoder(m_options.Compression == BlockCompression::Zlib);
  // Key blocks are kept in memory (they hold the keys, compressed) until the info before them is known.
  std::string keyBlocks, info, block, encoded, key, firstKey, lastKey;
  std::uint64_t blockCount = 0, blockEntries = 0;
  const auto flush = [&] {
    if (blockEntries == 0) return;
    ThrowIfStopped(Stop);
    encoded.clear();
    encoder.Encode(block, encoded);
    AppendBigEndian(info, blockEntries, 8);
    AppendInfoKey(info, firstKey, m_utf16);
    AppendInfoKey(info, lastKey, m_utf16);
    AppendBigEndian(info, encoded.size(), 8);
    AppendBigEndian(info, block.size(), 8);
    keyBlocks.append(encoded);
    ++blockCount;
    blockEntries = 0;
    block.clear();
  };
  for (const Entry& entry : m_entries) {
    key.clear();
    if (m_utf16) {
      // .mdd keys are stored with a leading UTF-16 backslash.
      if (mdd) key.append("\\\0", 2);
      AppendUtf16Le(KeyOf(entry), key);  // checked by Add
    } else {
      key.append(KeyOf(entry));
    }
    // The 8 is the record offset in front of each key; as with records, a lone oversized key still
    // gets a block of its own.
    if (blockEntries > 0 && block.size() + 8 + key.size() + keyTerminator > m_options.KeyBlockSize) flush();
    if (blockEntries == 0) firstKey = key;
    AppendBigEndian(block, entry.Offset, 8);
    block.append(key);
    block.append(keyTerminator, '\0');
    ++blockEntries;
    // Swapping avoids a copy; key is cleared at the next entry anyway.
    lastKey.swap(key);
  }
  flush();

  std::string infoBlock;
  // The info is compressed with zlib even when the blocks are stored, and scrambling, when asked,
  // comes after compression.
  detail::BlockEncoder infoEncoder(true);  // the info is zlib-compressed even in stored files
  infoEncoder.Encode(info, infoBlock);
  if (m_options.EncryptKeyInfo) detail::ScrambleKeyInfo(infoBlock);

  // Five u64 numbers, then their Adler-32 in big-endian. info.size() is the decompressed size of
  // the info, and infoBlock.size() is its stored size.
  std::string numbers;
  AppendBigEndian(numbers, blockCount, 8);
  AppendBigEndian(numbers, m_entries.size(), 8);
  AppendBigEndian(numbers, info.size(), 8);
  AppendBigEndian(numbers, infoBlock.size(), 8);
  AppendBigEndian(numbers, keyBlocks.size(), 8);
  Section = numbers;
  AppendBigEndian(Section, detail::Adler32(numbers), 4);
  Section += infoBlock;
  Section += keyBlocks;
}

RecordRef MemoryRecords::Add(std::string_view Record) {
  // The record's place in the one buffer that keeps all records in Add order.
  const RecordRef ref{m_bytes.size(), Record.size()};
  m_bytes.append(Record);
  return ref;
}

RecordReader MemoryRecords::Reader() const {
  // The reader holds this pointer, so the MemoryRecords must outlive every call to it.
  return [this](const RecordRef& ref, std::string& out) {
    // The check is written as two comparisons, so Offset plus Size is never summed and cannot
    // overflow.
    if (ref.Offset > m_bytes.size() || ref.Size > m_bytes.size() - ref.Offset)
      throw Error(ErrorKind::Usage, "record reference outside the records held");
    out.append(m_bytes, ref.Offset, ref.Size);
  };
}

}  // namespace lexiscribe
