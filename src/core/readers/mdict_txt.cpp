#include "readers/mdict_txt.h"

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/byte_order.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/detail/random_access_file.h"
#include "readers/source_text_scan.h"
#include "readers/reference_list.h"

namespace lexiscribe {

namespace {

constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;  // report every 4 MiB of text

// Serves byte ranges of a file through one large window, so entries read in file order cost one
// read per window rather than one per entry.
class WindowReader {
 public:
  explicit WindowReader(const detail::TRandomAccessFile& file) : m_file(file) {}

  // The bytes of [offset, offset + length), cut at the end of the file.
  std::string_view Get(std::uint64_t offset, std::uint64_t length) {
    const std::uint64_t size = m_file.Size();
    if (offset >= size) return {};
    length = std::min(length, size - offset);
    if (offset < m_start || offset + length > m_start + m_window.size()) {
      const std::uint64_t want = std::max<std::uint64_t>(length, kWindow);
      m_start = offset;
      m_file.ReadAt(offset, static_cast<std::size_t>(std::min(want, size - offset)), m_window);
      length = std::min<std::uint64_t>(length, m_window.size());
    }
    return std::string_view(m_window).substr(static_cast<std::size_t>(offset - m_start),
                                              static_cast<std::size_t>(length));
  }

 private:
  static constexpr std::uint64_t kWindow = std::uint64_t{4} << 20;
  const detail::TRandomAccessFile& m_file;
  std::string m_window;
  std::uint64_t m_start = 0;
};

// Length of the entry at Pos in a text of fileSize bytes; Error(Format) for an impossible place.
std::uint64_t EntryLength(const TEntryPos& Pos, std::uint64_t fileSize, const std::filesystem::path& name) {
  if (Pos.Offset < 0 || static_cast<std::uint64_t>(Pos.Offset) > fileSize)
    throw Error(ErrorKind::Format,
                fmt::format("entry at offset {} lies past the end of the text ({} bytes); the text has changed",
                            Pos.Offset, fileSize),
                name);
  const std::uint64_t rest = fileSize - static_cast<std::uint64_t>(Pos.Offset);
  if (Pos.Size == -1) return rest;
  if (Pos.Size < 0)
    throw Error(ErrorKind::Format, fmt::format("entry at offset {} has a negative size", Pos.Offset), name);
  return std::min<std::uint64_t>(static_cast<std::uint64_t>(Pos.Size), rest);
}

void AppendRecord(std::string& out, std::uint64_t offset, std::string_view key) {
  AppendLittleEndian(out, offset, 8);
  AppendLittleEndian(out, key.size(), 4);
  AppendLittleEndian(out, 0, 4);
  out.append(key);
}

}  // namespace

void TMDictTxt::Clear() {
  TCustomMDict::Clear();
  std::string().swap(m_index);
  Header.Clear();
  HeadWords.Encoding.clear();
}

void TMDictTxt::BuildIndex(std::stop_token Stop) {
  ThrowIfStopped(Stop);
  // The scanner pack uses: a text is read as a dictionary by the same rules it is packed by.
  SourceTextScanner scanner(FileName);
  const std::uint64_t fileSize = scanner.FileSize();
  Header.Clear();

  // The table is built in the cache's layout in memory, loaded from there, and saved as the cache
  // when a cache folder is in use. The signature is settled once the first line is read.
  std::string& out = m_index;
  out.assign(7, '\0');
  std::uint32_t count = 0;
  std::uint64_t nextReport = kProgressStep;
  SourceTextEntry entry;
  while (scanner.Next(entry)) {
    AppendRecord(out, entry.HeadOffset, entry.HeadWord);
    ++count;
    if (scanner.Position() >= nextReport) {
      nextReport = scanner.Position() + kProgressStep;
      Progress(static_cast<std::int64_t>(scanner.Position()), static_cast<std::int64_t>(fileSize), Stop);
    }
  }
  if (scanner.HasByteOrderMark()) {
    Header.Set("Encoding", "UTF-8");
    out.replace(0, kUtf8Mark.size(), kUtf8Mark);
  }
  for (int i = 0; i < 4; ++i) out[3 + i] = static_cast<char>(count >> (8 * i));
  SaveIndex([&out](const std::filesystem::path& Name) {
    AtomicFile cache(Name);
    cache.Write(out);
    cache.Commit();
  });
}

void TMDictTxt::GetEntry(const TEntryPos& Pos, std::string& Text) {
  const detail::TRandomAccessFile file(FileName);
  const std::uint64_t length = EntryLength(Pos, file.Size(), FileName);
  std::string bytes;
  file.ReadAt(static_cast<std::uint64_t>(Pos.Offset), static_cast<std::size_t>(length), bytes);
  // Everything after the headword line; an entry without any line break is all text.
  const std::size_t brk = bytes.find_first_of("\r\n");
  if (brk == std::string::npos) {
    Text = std::move(bytes);
    return;
  }
  const std::size_t skip = (bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n') ? 2 : 1;
  Text.assign(bytes, brk + skip);
}

bool TMDictTxt::LoadFile(const std::filesystem::path& Name, std::stop_token Stop) {
  Clear();
  // Checked before any cache is consulted: a device or FIFO could hold a text that never ends.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(Name, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw Error(ErrorKind::Io,
                std::filesystem::is_directory(status) ? "cannot read: it is a folder"
                                                      : "cannot read: not a regular file (a device, FIFO or socket)",
                Name);
  FileName = Name;
  return CheckIndex(Stop);
}

void TMDictTxt::LoadHeadWords(std::stop_token Stop) {
  ThrowIfStopped(Stop);
  HeadWords.Encoding.clear();
  // A table just built is taken from memory; otherwise the cache when it is current and readable.
  bool loaded = false;
  if (m_index.empty() && IndexIsCurrent()) {
    try {
      HeadWords.LoadFromFile(IndexFileName());
      loaded = true;
    } catch (const Error&) {
      // rebuilt below
    }
  }
  if (!loaded) {
    if (m_index.empty()) BuildIndex(Stop);
    HeadWords.LoadFromBytes(m_index);
    std::string().swap(m_index);
  }
  // The cache's signature tells whether the text (as indexed) begins with the mark.
  Header.Clear();
  if (HeadWords.Encoding == "UTF-8") Header.Set("Encoding", "UTF-8");
  HeadWords.Encoding = Header.Value("Encoding");
}

void TMDictTxt::Open(const std::filesystem::path& Name, std::stop_token Stop) {
  LoadFile(Name, Stop);
  LoadHeadWords(Stop);
  // An empty table would read as a dictionary without entries, and every export of it as an empty
  // success: a text without any end line is no source text.
  if (HeadWords.Count() == 0)
    throw Error(ErrorKind::Format,
                "no entry: no line \"</>\" ends an entry, so this is not a dictionary source text", Name);
}

void TMDictTxt::Export(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
                       bool IncludeListed, std::stop_token Stop) {
  Status("Export to file");
  if (Target.empty()) throw Error(ErrorKind::Usage, "no output file named for the export of a source text", FileName);
  const std::filesystem::path input[] = {FileName};
  CheckNotAnInput(Target, input);
  const detail::TRandomAccessFile file(FileName);
  AtomicFile out(Target);
  if (GetEncoding() == "UTF-8") out.Write(kUtf8Mark);

  WindowReader reader(file);
  TFoundList found;
  const std::int64_t count = HeadWords.Count();
  THeadWord word;
  for (std::int64_t i = 0; i < count; ++i) {
    HeadWords.GetWord(i, word);
    if (RefList && ShouldSkip(word, RefList, IncludeListed, found)) continue;
    const TEntryPos pos{word.Offset, word.Size, word.Reserved};
    std::uint64_t offset = static_cast<std::uint64_t>(word.Offset);
    std::uint64_t length = EntryLength(pos, file.Size(), FileName);
    while (length > 0) {
      const std::string_view piece = reader.Get(offset, std::min<std::uint64_t>(length, std::uint64_t{64} << 20));
      if (piece.empty()) break;
      out.Write(piece);
      offset += piece.size();
      length -= piece.size();
    }
    if (i % 10 == 0) Progress(i, count, Stop);
  }
  std::string notFound;
  CollectNotFound(RefList, found, notFound);
  out.Commit();
  NotFound += notFound;
}

}  // namespace lexiscribe
