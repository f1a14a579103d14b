/*
 * Gathers the volumes of an MDict resource set, a file and its numbered siblings, into one store
 * and finds resources in it by URL path. Open lists the volumes with VolumeNames and opens each as
 * a TMdd, and indexes given to GetKey and GetEntryByIndex run across the volumes in that order.
 * ResourceKeyOfUrlPath turns a URL path into a backslash-separated key. LocateResource then tries
 * each key form in every volume, first exactly and then folded for ASCII case through FindFolded.
 * FindResource and HasResource share LocateResource, and Export hands all volumes to
 * ExportResourceSet at once.
 */
#include "readers/mdd_volumes.h"

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"
#include "readers/head_word_search.h"
#include "readers/key_order.h"

namespace lexiscribe {

namespace {

// The value of one hex digit in either case, or -1 for any other character, which leaves that %
// escape undecoded.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The row of Key in a resource table without regard to ASCII letter case: a binary search in the key
// order (letters folded), then, for files not stored in that order, a walk over the table.
std::optional<TEntryPos> FindFolded(const TMdd& volume, std::string_view key) {
  const THeadWords& table = volume.HeadWords;
  const TKeyOrder order = KeyOrderOf(volume.Header, true, true);
  // Keys that are equal once folded compare neither less nor greater, so the walk from the lower
  // bound passes over all of them and stops at the first key ordered after Key.
  for (std::int64_t row = LowerBound(table, key, order); row < table.Count(); ++row) {
    const std::string_view candidate = table.GetKey(row);
    if (order.Less(key, candidate)) break;
    if (EqualsIgnoreAsciiCase(candidate, key)) return table.GetPos(row);
  }
  // This full scan covers tables not stored in the folded order, and it runs whenever the search
  // above finds nothing.
  for (std::int64_t row = 0; row < table.Count(); ++row)
    if (EqualsIgnoreAsciiCase(table.GetKey(row), key)) return table.GetPos(row);
  return std::nullopt;
}

}  // namespace

std::string ResourceKeyOfUrlPath(std::string_view UrlPath, bool DecodeEscapes) {
  std::string key;
  key.reserve(UrlPath.size());
  // Components are collected one at a time: empty ones ("//") and "." ones ("./") are dropped.
  std::string part;
  const auto endPart = [&] {
    if (!part.empty() && part != ".") {
      if (!key.empty()) key.push_back('\\');
      key += part;
    }
    part.clear();
  };
  // Example: "/img/./a%20b.png" gives img\a b.png. The separator test comes after decoding, so a
  // decoded %2F or %5C splits components like a written separator.
  for (std::size_t i = 0; i < UrlPath.size(); ++i) {
    char c = UrlPath[i];
    if (DecodeEscapes && c == '%' && i + 2 < UrlPath.size() && HexValue(UrlPath[i + 1]) >= 0 &&
        HexValue(UrlPath[i + 2]) >= 0) {
      c = static_cast<char>(HexValue(UrlPath[i + 1]) * 16 + HexValue(UrlPath[i + 2]));
      i += 2;
    }
    if (c == '/' || c == '\\')
      endPart();
    else
      part.push_back(c);
  }
  endPart();
  return key;
}

std::filesystem::path TMddVolumes::CompanionOf(const std::filesystem::path& EntryFile) {
  // The lower-case extension is tried first, and a name equal to EntryFile is skipped. An empty
  // path means there is no companion.
  for (const char* extension : {".mdd", ".MDD"}) {
    std::filesystem::path name = EntryFile;
    name.replace_extension(extension);
    std::error_code ec;
    if (name != EntryFile && std::filesystem::is_regular_file(name, ec)) return name;
  }
  return {};
}

std::pair<TMdd*, TEntryPos> TMddVolumes::LocateResource(std::string_view UrlPath) const {
  // The path with its escapes decoded, then as written (a stored name may hold "%20" itself).
  std::vector<std::string> keys{ResourceKeyOfUrlPath(UrlPath)};
  if (std::string literal = ResourceKeyOfUrlPath(UrlPath, false); literal != keys.front()) keys.push_back(std::move(literal));
  // A path with no components, such as "/" or "./", names no resource.
  if (keys.front().empty()) return {};
  for (const std::string& key : keys)
    for (const auto& volume : m_volumes)
      if (const auto pos = volume->HeadWords.FindRecord(key)) return {volume.get(), *pos};
  // Folded matching runs only after every key form missed exactly in every volume, so an exact
  // match in a later volume wins over a folded match in the first.
  for (const std::string& key : keys)
    for (const auto& volume : m_volumes)
      if (const auto pos = FindFolded(*volume, key)) return {volume.get(), *pos};
  return {};
}

bool TMddVolumes::FindResource(std::string_view UrlPath, std::string& Data) {
  const auto [volume, pos] = LocateResource(UrlPath);
  if (!volume) return false;
  volume->GetEntry(pos, Data);
  return true;
}

bool TMddVolumes::HasResource(std::string_view UrlPath) const { return LocateResource(UrlPath).first != nullptr; }

std::vector<std::filesystem::path> TMddVolumes::VolumeNames(const std::filesystem::path& Name) {
  std::vector<std::filesystem::path> names{Name};
  const std::filesystem::path stem = std::filesystem::path(Name).replace_extension();
  const std::string extension = Name.extension().string();
  // Example: dict.mdd is followed by dict.1.mdd, dict.2.mdd and so on, and the first missing
  // number ends the list.
  for (int i = 1;; ++i) {
    std::filesystem::path next = stem;
    next += fmt::format(".{}{}", i, extension);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(next, ec)) break;
    names.push_back(std::move(next));
  }
  return names;
}

void TMddVolumes::Open(const std::filesystem::path& Name, TProgressProc Progress, void* ProgressData,
                       std::stop_token Stop) {
  // Reopening drops the volumes already held, and each volume gets Registration and the progress
  // handler before its own Open.
  m_volumes.clear();
  for (const std::filesystem::path& name : VolumeNames(Name)) {
    auto volume = std::make_unique<TMdd>();
    volume->Registration = Registration;
    volume->SetProgressHandler(Progress, ProgressData);
    volume->Open(name, Stop);
    m_volumes.push_back(std::move(volume));
  }
}

std::int64_t TMddVolumes::Count() const {
  std::int64_t count = 0;
  for (const auto& volume : m_volumes) count += volume->Count();
  return count;
}

void TMddVolumes::GetEntryByIndex(std::int64_t Index, std::string& Data) {
  std::int64_t index = Index;
  for (const auto& volume : m_volumes) {
    // Volumes hold consecutive index ranges: with 100 and 50 entries, Index 120 reaches the second
    // volume as 20. A negative or too large Index passes every volume and ends in the throw.
    if (index >= 0 && index < volume->Count()) {
      volume->GetEntryByIndex(index, Data);
      return;
    }
    index -= volume->Count();
  }
  throw Error(ErrorKind::Index, fmt::format("list index out of bounds ({} of {})", Index, Count()),
              m_volumes.empty() ? std::filesystem::path() : m_volumes.front()->FileName);
}

std::string TMddVolumes::GetKey(std::int64_t Index) const {
  std::int64_t index = Index;
  for (const auto& volume : m_volumes) {
    if (index >= 0 && index < volume->Count()) return std::string(volume->HeadWords.GetKey(index));
    index -= volume->Count();
  }
  throw Error(ErrorKind::Index, fmt::format("list index out of bounds ({} of {})", Index, Count()),
              m_volumes.empty() ? std::filesystem::path() : m_volumes.front()->FileName);
}

// This matches the key exactly, with no URL decoding and no case folding, and the first volume
// that holds the key wins.
bool TMddVolumes::FindEntry(std::string_view Key, std::string& Data) {
  for (const auto& volume : m_volumes)
    if (const auto pos = volume->HeadWords.FindRecord(Key)) {
      volume->GetEntry(*pos, Data);
      return true;
    }
  return false;
}

void TMddVolumes::Export(const std::filesystem::path& Folder, const TReferenceList* RefList, std::string& NotFound,
                         bool IncludeListed, std::stop_token Stop) {
  if (m_volumes.empty()) throw Error(ErrorKind::Usage, "no resource file is open");
  // With no Folder, resources go to a data folder beside the first volume.
  const std::filesystem::path folder = Folder.empty() ? m_volumes.front()->FileName.parent_path() / "data" : Folder;
  std::vector<TMdd*> volumes;
  for (const auto& volume : m_volumes) volumes.push_back(volume.get());
  ExportResourceSet(volumes, folder, RefList, NotFound, IncludeListed, Stop);
}

}  // namespace lexiscribe
