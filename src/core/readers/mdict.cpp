#include "readers/mdict.h"
#include "common/text.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/byte_order.h"
#include "common/charset.h"
#include "common/error.h"
#include "readers/detail/block_cache.h"
#include "readers/detail/block_codec.h"
#include "readers/detail/key_index.h"
#include "readers/detail/mdict_header.h"
#include "readers/detail/random_access_file.h"
#include "readers/detail/salsa20.h"

namespace lexiscribe {

namespace {

bool IsUtf16Name(std::string_view name) { return EqualsIgnoreAsciiCase(name, "UTF-16") || EqualsIgnoreAsciiCase(name, "UTF-16LE"); }

// The Encrypted attribute: a bit mask, or "Yes"/"No". Returns -1 when it is neither.
int ParseEncrypted(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || EqualsIgnoreAsciiCase(text, "No")) return 0;
  if (EqualsIgnoreAsciiCase(text, "Yes")) return 1;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > 1000) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Whether the bytes after the header length open an XML header: "<", as UTF-8 or UTF-16LE, after a
// byte-order mark or not.
bool StartsLikeHeader(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark))
    bytes.remove_prefix(kUtf8Mark.size());
  else if (bytes.starts_with("\xFF\xFE"))
    bytes.remove_prefix(2);
  return !bytes.empty() && bytes.front() == '<';
}

std::uint64_t ReadNumber(const char* p, int width) { return width == 8 ? BigEndian64(p) : BigEndian32(p); }

}  // namespace

namespace {
// Decoded record blocks kept for lookups: a page and the pages it links to usually sit in a few.
constexpr std::size_t kCachedBlocks = 4;
}  // namespace

TMDict::TMDict()
    : m_decoder(std::make_unique<detail::TBlockDecoder>()),
      m_blockCache(std::make_unique<detail::TBlockCache>(kCachedBlocks)) {}

TMDict::~TMDict() = default;

// --- opening ----------------------------------------------------------------------------------------

void TMDict::Clear() {
  TCustomMDict::Clear();
  m_file.reset();
  EntriesRead = 0;
  Header.Clear();
  NumberWidth = 4;
  KeySectionPos = KeyInfoPos = RecordSectionPos = 0;
  RecordDataPos = -1;
  KeyInfoSize = KeyBlocksSize = 0;
  RecordBlocks.clear();
  KeyBlockCount = KeyEntryCount = EntryCount = 0;
  RecordInfoSize = RecordBlocksSize = 0;
  m_storedHeader.Clear();
  m_version.clear();
  m_storedEncoding.clear();
  m_engineVersion = 0;
  m_encrypted = 0;
  m_engine3 = false;
  m_envelope = {};
  m_dictionaryKey.reset();
  m_ownerLock.reset();
  m_unitKeyBlocks.clear();
  m_keyInfoDecompressedSize = 0;
  m_keysUtf16 = m_recordsUtf16 = m_encodingSettled = false;
  m_blockStart.clear();
  m_blockPos.clear();
  m_havePending = false;
  m_blockCache->Clear();
}

bool TMDict::LoadFile(const std::filesystem::path& Name, std::stop_token) {
  Clear();
  FileName = Name;
  ReadSections();
  return false;
}

void TMDict::Open(const std::filesystem::path& Name, std::stop_token Stop) {
  try {
    LoadFile(Name, Stop);
    LoadHeadWords(Stop);
    HeadWords.Encoding = GetEncoding();
  } catch (...) {
    // A half-read dictionary is of no use to anyone: leave the reader empty.
    Clear();
    throw;
  }
}

void TMDict::LoadHeadWords(std::stop_token Stop) {
  ThrowIfStopped(Stop);
  if (IndexIsCurrent()) {
    try {
      // A cache of an older layout, or one that does not hold every key, is rebuilt.
      if (HeadWords.LoadTable(IndexFileName()) && static_cast<std::uint64_t>(HeadWords.Count()) == KeyEntryCount) {
        HeadWords.Encoding = GetEncoding();
        return;
      }
    } catch (const Error&) {
      // An unreadable cache is rebuilt like a stale one.
    }
  }
  BuildIndex(Stop);
}

void TMDict::BuildIndex(std::stop_token Stop) {
  ReadHeadWords(Stop);
  HeadWords.Encoding = GetEncoding();
  SaveIndex([this](const std::filesystem::path& Name) { HeadWords.SaveTable(Name); });
}

std::uint64_t TMDict::FileSize() const { return m_file ? m_file->Size() : 0; }

void TMDict::Fail(const std::string& Message, std::optional<std::uint64_t> Pos) const {
  throw Error(ErrorKind::Format, Message, FileName, Pos);
}

void TMDict::ReadAt(std::uint64_t Pos, std::uint64_t Size, std::string& Out, std::string_view What) const {
  const std::uint64_t fileSize = FileSize();
  if (Pos > fileSize || Size > fileSize - Pos)
    Fail(fmt::format("{} runs past the end of the file ({} bytes needed, the file has {})", What, Size,
                     Pos > fileSize ? 0 : fileSize - Pos),
         Pos);
  m_file->ReadAt(Pos, static_cast<std::size_t>(Size), Out);
}

void TMDict::DecodeBlock(detail::TBlockDecoder& Decoder, std::string_view Block, std::uint64_t DecompressedSize,
                         std::string& Out, std::string_view What, std::uint64_t Pos) const {
  try {
    Decoder.Decode(Block, DecompressedSize, Out, m_envelope);
  } catch (const Error& e) {
    throw Error(e.Kind(), fmt::format("{}: {}", What, e.Message()), FileName, Pos);
  }
}

void TMDict::ReadSections() {
  m_file = std::make_unique<detail::TRandomAccessFile>(FileName);
  ReadHeader();
  if (m_engine3) {
    ReadUnits();
  } else {
    ReadKeySectionHeader();
    ReadRecordSectionHeader();
  }
  // Files that do not say how their keys are stored are settled by the key-block info now, because
  // the record texts depend on it too and a current cache skips the pass.
  if (!m_encodingSettled) {
    std::vector<detail::TKeyBlockInfo> blocks;
    ReadKeyBlockInfo(blocks);
  }
  // KeyEntryCount has been checked against the key blocks' size; EntryCount is only a hint.
  const std::uint64_t capacity = std::max<std::uint64_t>(1, std::min(EntryCount, KeyEntryCount));
  HeadWords.SetCapacity(static_cast<std::uint32_t>(capacity));
}

void TMDict::ReadHeader() {
  const std::uint64_t fileSize = FileSize();
  if (fileSize == 0) Fail("the file is empty", 0);
  std::string bytes;
  ReadAt(0, 4, bytes, "the header length");
  const std::uint64_t length = BigEndian32(bytes.data());
  if (length == 0) Fail("the header is empty", 0);
  // The header's XML follows its length at once. A file that has no "<" there (a text file given the
  // extension, say) is not an MDict file, whatever its first four bytes make as a length.
  if (fileSize > 4) {
    ReadAt(4, std::min<std::uint64_t>(fileSize - 4, 4), bytes, "the header");
    if (!StartsLikeHeader(bytes)) Fail("not an MDict file: it does not start with a dictionary header", 0);
  }
  ReadAt(4, length + 4, bytes, fmt::format("the header ({} bytes)", length));

  const std::string_view text(bytes.data(), length);
  const std::uint32_t storedSum = LittleEndian32(bytes.data() + length);
  try {
    detail::ParseHeaderText(text, m_storedHeader);
  } catch (const Error& e) {
    throw Error(e.Kind(), e.Message(), FileName, 4);
  }
  Header = m_storedHeader;

  if (!Header.Has("GeneratedByEngineVersion")) Fail("the header has no GeneratedByEngineVersion", 4);
  m_version = Header.Value("GeneratedByEngineVersion");
  if (!detail::ParseEngineVersion(m_version, m_engineVersion))
    Fail(fmt::format("GeneratedByEngineVersion \"{}\" is not a number", m_version), 4);
  if (storedSum != detail::Adler32(text))
    Fail(fmt::format("header checksum mismatch (stored {:08x}, computed {:08x})", storedSum, detail::Adler32(text)),
         4 + length);

  m_encrypted = ParseEncrypted(Header.Value("Encrypted"));
  if (m_encrypted < 0) Fail(fmt::format("unknown Encrypted value \"{}\"", Header.Value("Encrypted")), 4);
  if (m_encrypted & 1)
    m_dictionaryKey = RegistrationKey(m_engineVersion >= 3.0 ? TLockedPart::Blocks : TLockedPart::KeySection);

  NumberWidth = m_engineVersion >= 2.0 ? 8 : 4;
  KeySectionPos = 4 + length + 4;

  if (m_engineVersion >= 3.0) {
    // Always UTF-8; blocks are enciphered with a key from the UUID (or, when the file is locked to
    // its owner, with the owner's key).
    m_engine3 = true;
    m_envelope.Engine3 = true;
    if (m_dictionaryKey)
      m_envelope.Key = m_dictionaryKey;
    else if (Header.Has("UUID"))
      m_envelope.Key = detail::KeyFromUuid(Header.Value("UUID"));
    m_storedEncoding.clear();
    SettleEncoding(false);
    return;
  }

  // Entry files say how their text is stored; missing or empty means UTF-16 unless the key-block
  // info shows otherwise. Resource files store their keys as UTF-16 whatever they say.
  m_storedEncoding = Header.Value("Encoding");
  if (IsResourceFile()) {
    SettleEncoding(true);
    m_encodingSettled = true;  // provisionally; the pass may still find 8-bit keys
  } else if (!m_storedEncoding.empty()) {
    SettleEncoding(IsUtf16Name(m_storedEncoding));
    m_encodingSettled = true;
  }
}

void TMDict::SettleEncoding(bool Utf16) {
  m_keysUtf16 = Utf16;
  m_recordsUtf16 = Utf16 && !IsResourceFile();
  m_encodingSettled = true;
  // Converted (or, for files without an Encoding, UTF-8) text is what the reader hands out.
  if (Utf16 || IsResourceFile() || m_storedEncoding.empty()) Header.Set("Encoding", "UTF-8");
}

void TMDict::ReadKeySectionHeader() {
  const int w = NumberWidth;
  const bool version2 = w == 8;
  const std::uint64_t numbersSize = version2 ? 5 * 8 : 4 * 4;
  std::string bytes;
  ReadAt(KeySectionPos, numbersSize + (version2 ? 4 : 0), bytes, "the key section header");
  // A file locked to its owner enciphers these numbers with the owner's key.
  if (m_dictionaryKey) detail::Salsa20Xor(*m_dictionaryKey, 8, bytes.data(), numbersSize);
  const char* p = bytes.data();
  KeyBlockCount = ReadNumber(p, w);
  KeyEntryCount = ReadNumber(p + w, w);
  std::size_t next = 2 * w;
  if (version2) {
    m_keyInfoDecompressedSize = ReadNumber(p + next, w);
    next += w;
  }
  KeyInfoSize = ReadNumber(p + next, w);
  KeyBlocksSize = ReadNumber(p + next + w, w);
  KeyInfoPos = KeySectionPos + numbersSize;
  if (version2) {
    const std::uint32_t stored = BigEndian32(p + numbersSize);
    const std::uint32_t computed = detail::Adler32(std::string_view(p, numbersSize));
    if (stored != computed && m_dictionaryKey)
      RefuseLock(TLockProblem::WrongRegistration,
                 "the registration code or the user id is wrong: the key section does not decipher (its "
                 "checksum does not match)");
    if (stored != computed)
      Fail(fmt::format("key section header checksum mismatch (stored {:08x}, computed {:08x})", stored, computed),
           KeySectionPos);
    KeyInfoPos += 4;
  }

  const std::uint64_t fileSize = FileSize();
  // Below version 2.0 there is no checksum: numbers that do not fit the file are all that shows a
  // wrong code.
  if (m_dictionaryKey && !version2 &&
      (KeyInfoSize > fileSize - KeyInfoPos || KeyBlocksSize > fileSize - KeyInfoPos - KeyInfoSize))
    RefuseLock(TLockProblem::WrongRegistration,
               "the registration code or the user id is wrong (or the file is damaged): the deciphered key "
               "section does not fit the file");
  if (KeyInfoSize > fileSize - KeyInfoPos)
    Fail(fmt::format("the key-block info size {} runs past the end of the file", KeyInfoSize), KeySectionPos);
  if (KeyBlocksSize > fileSize - KeyInfoPos - KeyInfoSize)
    Fail(fmt::format("the key blocks size {} runs past the end of the file", KeyBlocksSize), KeySectionPos);
  if (KeyBlockCount > KeyBlocksSize / detail::kEnvelopeSize)
    Fail(fmt::format("{} key blocks cannot fit in {} bytes", KeyBlockCount, KeyBlocksSize), KeySectionPos);
  if (KeyEntryCount > detail::MaxDecompressedSize(KeyBlocksSize) / static_cast<std::uint64_t>(w + 1) ||
      KeyEntryCount >= 0xFFFFFFFEu)
    Fail(fmt::format("{} key entries cannot fit in {} bytes of key blocks", KeyEntryCount, KeyBlocksSize),
         KeySectionPos);
  if (version2 && m_keyInfoDecompressedSize > detail::MaxDecompressedSize(KeyInfoSize))
    Fail(fmt::format("the key-block info claims {} decompressed bytes from {}", m_keyInfoDecompressedSize,
                     KeyInfoSize),
         KeySectionPos);
  RecordSectionPos = KeyInfoPos + KeyInfoSize + KeyBlocksSize;
}

void TMDict::ReadRecordSectionHeader() {
  const int w = NumberWidth;
  std::string bytes;
  ReadAt(RecordSectionPos, 4 * static_cast<std::uint64_t>(w), bytes, "the record section header");
  const std::uint64_t blockCount = ReadNumber(bytes.data(), w);
  EntryCount = ReadNumber(bytes.data() + w, w);
  RecordInfoSize = ReadNumber(bytes.data() + 2 * w, w);
  RecordBlocksSize = ReadNumber(bytes.data() + 3 * w, w);
  const std::uint64_t infoPos = RecordSectionPos + 4 * static_cast<std::uint64_t>(w);
  const std::uint64_t fileSize = FileSize();

  if (blockCount > (fileSize - infoPos) / (2 * static_cast<std::uint64_t>(w)) ||
      RecordInfoSize != blockCount * 2 * static_cast<std::uint64_t>(w))
    Fail(fmt::format("the record-block info ({} bytes for {} blocks) does not fit the file", RecordInfoSize,
                     blockCount),
         RecordSectionPos);
  ReadAt(infoPos, RecordInfoSize, bytes, "the record-block info");
  RecordDataPos = static_cast<std::int64_t>(infoPos + RecordInfoSize);

  RecordBlocks.resize(static_cast<std::size_t>(blockCount));
  m_blockStart.assign(1, 0);
  m_blockPos.assign(1, static_cast<std::uint64_t>(RecordDataPos));
  m_blockStart.reserve(RecordBlocks.size() + 1);
  m_blockPos.reserve(RecordBlocks.size() + 1);
  const std::uint64_t dataRoom = fileSize - static_cast<std::uint64_t>(RecordDataPos);
  std::uint64_t stored = 0;
  for (std::size_t i = 0; i < RecordBlocks.size(); ++i) {
    TRecordBlock& block = RecordBlocks[i];
    block.CompressedSize = ReadNumber(bytes.data() + i * 2 * w, w);
    block.DecompressedSize = ReadNumber(bytes.data() + i * 2 * w + w, w);
    if (block.CompressedSize < detail::kEnvelopeSize || block.CompressedSize > dataRoom - stored)
      Fail(fmt::format("record block {} ({} bytes) does not fit the file", i, block.CompressedSize),
           infoPos + i * 2 * w);
    if (block.DecompressedSize > detail::MaxDecompressedSize(block.CompressedSize))
      Fail(fmt::format("record block {} claims {} decompressed bytes from {}", i, block.DecompressedSize,
                       block.CompressedSize),
           infoPos + i * 2 * w);
    stored += block.CompressedSize;
    m_blockStart.push_back(m_blockStart.back() + block.DecompressedSize);
    m_blockPos.push_back(m_blockPos.back() + block.CompressedSize);
  }
  if (stored != RecordBlocksSize)
    Fail(fmt::format("the record blocks hold {} bytes, the record section says {}", stored, RecordBlocksSize),
         RecordSectionPos);
}

void TMDict::AddHeadWord(const THeadWord&) {}

void TMDict::WriteResource(const std::filesystem::path&, std::string_view, std::int64_t) {}

// --- records -----------------------------------------------------------------------------------------

void TMDict::DecodeRecordBlock(std::size_t Block, std::string& Data) const {
  if (Block >= RecordBlocks.size())
    throw Error(ErrorKind::Index, fmt::format("record block {} of {}", Block, RecordBlocks.size()), FileName);
  // Own buffer and decoder: several threads may decode at once.
  const std::string what = fmt::format("record block {}", Block);
  detail::TBlockDecoder decoder;
  ReadBlock(decoder, m_blockPos[Block], RecordBlocks[Block].CompressedSize, RecordBlocks[Block].DecompressedSize,
            Data, what);
}

std::shared_ptr<const std::string> TMDict::CachedBlock(std::size_t Block) const {
  if (auto cached = m_blockCache->Find(Block)) return cached;
  // Decoded outside the cache's lock, so lookups in other blocks go on meanwhile.
  auto decoded = std::make_shared<std::string>();
  DecodeRecordBlock(Block, *decoded);
  m_blockCache->Put(Block, decoded);
  return decoded;
}

void TMDict::RecordToText(std::string_view Record, std::string& Text) const {
  Text.clear();
  AppendRecordText(Record, Text);
}

void TMDict::AppendRecordText(std::string_view Record, std::string& Out) const {
  if (IsResourceFile()) {
    Out.append(Record);
    return;
  }
  if (m_recordsUtf16) {
    if (Record.size() >= 2 && Record.size() % 2 == 0 && Record[Record.size() - 1] == '\0' &&
        Record[Record.size() - 2] == '\0')
      Record.remove_suffix(2);
    std::string converted;
    Utf16LeToUtf8Lenient(Record, converted);
    Out.append(converted);
    return;
  }
  if (!Record.empty() && Record.back() == '\0') Record.remove_suffix(1);
  Out.append(Record);
}

void TMDict::GetEntry(const TEntryPos& Pos, std::string& Text) {
  if (!m_file) throw Error(ErrorKind::Usage, "no dictionary is open");
  const std::uint64_t total = m_blockStart.empty() ? 0 : m_blockStart.back();
  if (Pos.Offset < 0 || static_cast<std::uint64_t>(Pos.Offset) > total ||
      (static_cast<std::uint64_t>(Pos.Offset) == total && Pos.Size > 0))
    throw Error(ErrorKind::Format,
                fmt::format("entry offset {} lies past the last record block (the records hold {} bytes)",
                            Pos.Offset, total),
                FileName);
  if (Pos.Size < -1)
    throw Error(ErrorKind::Format,
                fmt::format("entry at offset {} has a negative size (the key offsets decrease)", Pos.Offset),
                FileName);
  const auto offset = static_cast<std::uint64_t>(Pos.Offset);
  if (offset == total) {  // an empty last record (an empty resource file)
    Text.clear();
    return;
  }
  const std::size_t block =
      static_cast<std::size_t>(std::upper_bound(m_blockStart.begin(), m_blockStart.end(), offset) - m_blockStart.begin()) -
      1;
  const std::uint64_t blockEnd = m_blockStart[block + 1];
  const std::uint64_t room = blockEnd - offset;
  // A record never crosses its block; a size that says otherwise gets only what the block holds.
  const std::uint64_t length = Pos.Size == -1 ? room : std::min<std::uint64_t>(static_cast<std::uint64_t>(Pos.Size), room);
  const std::shared_ptr<const std::string> data = CachedBlock(block);
  RecordToText(std::string_view(*data).substr(offset - m_blockStart[block], length), Text);
}

}  // namespace lexiscribe
