/*
 * Packs a dictionary source text into an .mdx or a resource folder into an .mdd through
 * MDictWriter, in two passes. The first pass hands the writer every key with a RecordRef: for a
 * text, the body's offset and size in the file; for a folder, an index into the list of files and
 * the file's size. Write then calls back for each record's bytes, through WindowedReader or by
 * opening the listed file. The scan takes the first kScanShare percent of the progress bar and
 * WritingPhase maps the writer's percentages onto the rest.
 */
#include "readers/mdict_pack.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"
#include "readers/detail/random_access_file.h"
#include "readers/detail/resource_path.h"
#include "readers/utf16_encode.h"
#include "readers/source_text_scan.h"

namespace lexiscribe {

namespace {

// Share of the progress bar given to scanning the input; writing takes the rest.
constexpr int kScanShare = 20;

// Reads records of one file by position. Records that follow one another in the file (a sorted
// text) are served from a 1 MiB window, one read per window; a record elsewhere (the text was not
// in key order) is read on its own, so scattered records cost one small read each.
class WindowedReader {
 public:
  explicit WindowedReader(const std::filesystem::path& name) : m_file(name) {}

  void Append(const RecordRef& ref, std::string& out) {
    if (ref.Offset > m_file.Size() || ref.Size > m_file.Size() - ref.Offset)
      throw Error(ErrorKind::Format, "the file became shorter while it was packed");
    // While the window is still empty, only an empty record at offset 0 counts as inside it.
    const bool inWindow = ref.Offset >= m_windowPos && ref.Offset + ref.Size <= m_windowPos + m_window.size();
    const bool sequential = ref.Offset == m_lastEnd;
    // Set before branching, so the next call compares with this record whichever way it was read.
    m_lastEnd = ref.Offset + ref.Size;
    if (inWindow) {
      out.append(m_window, ref.Offset - m_windowPos, ref.Size);
    } else if (sequential && ref.Size < kWindow) {
      m_windowPos = ref.Offset;
      m_file.ReadAt(m_windowPos, std::min<std::uint64_t>(kWindow, m_file.Size() - m_windowPos), m_window);
      out.append(m_window, 0, ref.Size);
    } else {
      m_file.ReadAt(ref.Offset, ref.Size, m_scratch);
      out.append(m_scratch);
    }
  }

 private:
  static constexpr std::uint64_t kWindow = 1 << 20;
  detail::TRandomAccessFile m_file;
  std::string m_window;
  std::uint64_t m_windowPos = 0;
  std::uint64_t m_lastEnd = 0;
  std::string m_scratch;
};

// Uppercases only the name's characters, so the literals must be uppercase, and the lengths must
// match: "utf-16" is Unicode, "UTF8" is not.
bool IsUnicodeEncoding(std::string_view name) {
  const auto equals = [name](std::string_view other) {
    return std::equal(name.begin(), name.end(), other.begin(), other.end(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
  };
  return equals("UTF-8") || equals("UTF-16");
}

// An empty callback stays empty. Otherwise 0..100 maps to 20..100: the writer's 50 becomes 20 + 50
// * 80 / 100 = 60.
TProgressProc WritingPhase(const TProgressProc& progress) {
  if (!progress) return {};
  return [progress](void* data, int percent, bool& abort) {
    progress(data, kScanShare + percent * (100 - kScanShare) / 100, abort);
  };
}

// Messages from the writer about keys and records carry no file name: they are about the source.
[[noreturn]] void Rethrow(const Error& error, const std::filesystem::path& source) {
  if (error.File().empty()) throw error.WithFile(source);
  throw error;
}

// Why a file cannot be packed under Key (its path below the folder, '/' separators), or nullopt.
std::optional<std::string> KeyProblem(std::string_view key) {
  // The UTF-16 text is built only to test that the key converts and is then dropped.
  std::string utf16;
  if (!AppendUtf16Le(key, utf16)) return "the name is not UTF-8 text, which an .mdd needs for its names";
  if (key.find_first_of("\r\n") != std::string_view::npos) return "the name holds a line break";
  if (std::optional<std::string> problem = detail::ResourceKeyProblem(key))
    return fmt::format("the name {}; an export would refuse it", *problem);
  return std::nullopt;
}

}  // namespace

bool IsHiddenName(std::string_view Name) {
  return Name.starts_with('.') || EqualsIgnoreAsciiCase(Name, "Thumbs.db") || EqualsIgnoreAsciiCase(Name, "desktop.ini");
}

// One item reads "1 file cannot be packed under its name; nothing was written"; three read "3
// files ... under their names".
TPackRefusedError::TPackRefusedError(std::vector<TSkippedItem> Items, const std::filesystem::path& Folder)
    : Error(ErrorKind::Format,
            fmt::format("{} file{} cannot be packed under {} name{}; nothing was written", Items.size(),
                        Items.size() == 1 ? "" : "s", Items.size() == 1 ? "its" : "their",
                        Items.size() == 1 ? "" : "s"),
            Folder),
      m_items(std::move(Items)) {}

void PackSourceText(const std::filesystem::path& Source, const std::filesystem::path& Target,
                    MDictWriterOptions Options, const TProgressProc& Progress, void* ProgressData,
                    std::stop_token Stop, std::string* OrderWarning) {
  Options.Kind = MDictKind::Mdx;
  // Copied before Options is moved into the writer.
  const std::string encoding = Options.Encoding;
  const bool unicode = IsUnicodeEncoding(encoding);
  const bool sortKeys = Options.SortKeys;
  MDictWriter writer(std::move(Options));
  try {
    SourceTextScanner scanner(Source);
    // A header saying UTF-8 over bytes of another encoding would make every reader show garbage.
    if (unicode) scanner.CheckUtf8(true, encoding);
    SourceTextEntry entry;
    std::uint64_t count = 0;
    std::string previous;  // the headword before, while the order is still unbroken
    bool ordered = true;
    while (scanner.Next(entry)) {
      writer.Add(entry.HeadWord, RecordRef{entry.BodyOffset, entry.BodySize});
      // Checked only when the writer keeps the text's order and a warning is wanted, and only
      // until the first break, so only that one is reported. KeyLess is the writer's own order.
      if (!sortKeys && ordered && OrderWarning) {
        if (count > 0 && writer.KeyLess(entry.HeadWord, previous)) {
          ordered = false;
          *OrderWarning = fmt::format(
              "line {}: the headword {} comes after {} but sorts before it: the entries are kept in the text's "
              "order, and readers, which find keys by binary search, will miss some of them",
              entry.Line, QuoteForMessage(entry.HeadWord), QuoteForMessage(previous));
        }
        previous = entry.HeadWord;
      }
      // Every 1024 entries. A position halfway through a 10 MB text reports 1 MB of 10 MB, that is
      // 10%. The max(…, 1) keeps the total above zero for an empty file.
      if (++count % 1024 == 0)
        ReportProgress(Progress, ProgressData,
                       static_cast<std::int64_t>(scanner.Position()) * kScanShare / 100,
                       static_cast<std::int64_t>(std::max<std::uint64_t>(scanner.FileSize(), 1)), Stop);
    }
    if (writer.Count() == 0) throw Error(ErrorKind::Format, "the source text holds no entry", Source);
    if (scanner.HasByteOrderMark() && !unicode)
      throw Error(ErrorKind::Format,
                  fmt::format("the text starts with a UTF-8 byte-order mark, but the encoding chosen is {}", encoding),
                  Source);
    // Opened after the scan. Append compares each record with the file's size, so a text cut short
    // in between throws.
    WindowedReader reader(Source);
    writer.Write(
        Target, [&reader](const RecordRef& ref, std::string& out) { reader.Append(ref, out); },
        WritingPhase(Progress), ProgressData, Stop);
  } catch (const Error& error) {
    Rethrow(error, Source);
  }
}

std::vector<TSkippedItem> PackResourceFolder(const std::filesystem::path& Folder, const std::filesystem::path& Target,
                                             MDictWriterOptions Options, const TProgressProc& Progress,
                                             void* ProgressData, std::stop_token Stop, bool IncludeHidden) {
  Options.Kind = MDictKind::Mdd;
  MDictWriter writer(std::move(Options));
  std::vector<TSkippedItem> skipped;
  std::vector<TSkippedItem> refused;
  // Two files whose paths give one stored key are refused.
  std::unordered_map<std::string, std::filesystem::path> keys;  // key as stored ('\\') -> its file
  try {
    std::error_code error;
    if (!std::filesystem::is_directory(Folder, error))
      throw Error(ErrorKind::Io, "not a folder", Folder);
    // The containment test for links compares resolved paths against this resolved root.
    const std::filesystem::path root = std::filesystem::canonical(Folder, error);
    if (error) throw Error(ErrorKind::Io, "cannot read the folder: " + error.message(), Folder);
    // On failure the path is empty, and the test that leaves the target out is then skipped.
    const std::filesystem::path target = std::filesystem::weakly_canonical(Target, error);
    std::vector<std::filesystem::path> files;  // RecordRef.Offset is the index in this list
    // Links to folders are not followed (the iterator's default): a folder link could lead anywhere,
    // or back up into the folder itself.
    std::filesystem::recursive_directory_iterator it(Folder, error), end;
    if (error) throw Error(ErrorKind::Io, "cannot read the folder: " + error.message(), Folder);
    for (; it != end; it.increment(error)) {
      if (error) throw Error(ErrorKind::Io, "cannot read the folder: " + error.message(), Folder);
      // The entry's own status, so links are not followed.
      const std::filesystem::file_status own = it->symlink_status(error);
      // Tested before the type, so a hidden folder can be pruned instead of walked.
      if (!IncludeHidden && IsHiddenName(it->path().filename().string())) {
        // A hidden folder (.git) is left out whole, not looked into.
        if (std::filesystem::is_directory(own)) it.disable_recursion_pending();
        skipped.push_back({it->path(), "hidden: left out"});
        continue;
      }
      // Real folders add nothing themselves; their contents come through the iterator.
      if (std::filesystem::is_directory(own)) continue;
      std::filesystem::path source = it->path();
      if (std::filesystem::is_symlink(own)) {
        const std::filesystem::path real = std::filesystem::canonical(it->path(), error);
        if (error) {
          skipped.push_back({it->path(), "a dangling symbolic link"});
          error.clear();
          continue;
        }
        // Compares path components, not strings: a root of /d/res and a link into /d/resources/x
        // differ at "res" versus "resources", so the link leads out.
        const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
        // Tested first, so a link to any folder, inside or out, is skipped as a folder link.
        if (std::filesystem::is_directory(real, error)) {
          skipped.push_back({it->path(), "a symbolic link to a folder (not followed)"});
          continue;
        }
        if (mismatch.first != root.end()) {
          skipped.push_back({it->path(), "a symbolic link that leads out of the folder"});
          continue;
        }
        if (!std::filesystem::is_regular_file(real, error)) {
          skipped.push_back({it->path(), "a symbolic link to a special file"});
          continue;
        }
        // Bytes come from the resolved file, but the key below is still taken from the link's own
        // path.
        source = real;
      } else if (!std::filesystem::is_regular_file(own)) {
        skipped.push_back({it->path(), "not a regular file (a FIFO, socket or device)"});
        continue;
      }
      // The target is left out silently, not listed as skipped.
      if (!target.empty() && std::filesystem::weakly_canonical(source, error) == target) continue;
      const std::uint64_t size = std::filesystem::file_size(source, error);
      if (error) throw Error(ErrorKind::Io, "cannot read the size: " + error.message(), it->path());
      const std::string key = it->path().lexically_relative(Folder).generic_string();
      if (std::optional<std::string> problem = KeyProblem(key)) {
        refused.push_back({it->path(), std::move(*problem)});
        continue;
      }
      // "img/a.png" is stored as "\img\a.png"; a file literally named "img\a.png" maps to the same
      // key.
      std::string stored = "\\" + key;
      std::replace(stored.begin(), stored.end(), '/', '\\');
      if (const auto [first, added] = keys.emplace(stored, it->path()); !added) {
        refused.push_back({it->path(), fmt::format("its key {} is also the key of {}", QuoteForMessage(stored),
                                                   first->second.string())});
        continue;
      }
      try {
        // A key the writer rejects is gathered with the others instead of ending the walk. Offset
        // is the index the file gets in the push_back below, reached only when Add succeeds, so
        // indices stay aligned.
        writer.Add(key, RecordRef{files.size(), size});
      } catch (const Error& e) {
        refused.push_back({it->path(), e.Message()});
        continue;
      }
      files.push_back(source);
      // Reports 0 of 100 with Stop every 1024 files, because the walk has no known total.
      if (files.size() % 1024 == 0) ReportProgress(Progress, ProgressData, 0, 100, Stop);
    }
    // Checked before anything is written, and before the empty-folder check, so every refusal is
    // reported.
    if (!refused.empty()) throw TPackRefusedError(std::move(refused), Folder);
    if (files.empty()) throw Error(ErrorKind::Format, "the folder holds no file", Folder);
    std::string bytes;
    writer.Write(
        Target,
        [&](const RecordRef& ref, std::string& out) {
          const std::filesystem::path& name = files[ref.Offset];
          detail::TRandomAccessFile file(name);
          // A size other than the one recorded in the walk means the file changed, and the pack
          // throws.
          if (file.Size() != ref.Size) throw Error(ErrorKind::Format, "the file changed while it was packed", name);
          file.ReadAt(0, ref.Size, bytes);
          out.append(bytes);
        },
        WritingPhase(Progress), ProgressData, Stop);
  } catch (const TPackRefusedError&) {
    throw;
  } catch (const Error& error) {
    Rethrow(error, Folder);
  }
  // In the order the walk met them; refused names are never in this list.
  return skipped;
}

}  // namespace lexiscribe
