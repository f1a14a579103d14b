#include "readers/mdd_volumes.h"

#include <fmt/format.h>

#include "common/error.h"

namespace lexiscribe {

std::vector<std::filesystem::path> TMddVolumes::VolumeNames(const std::filesystem::path& Name) {
  std::vector<std::filesystem::path> names{Name};
  const std::filesystem::path stem = std::filesystem::path(Name).replace_extension();
  const std::string extension = Name.extension().string();
  for (int i = 1;; ++i) {
    std::filesystem::path next = stem;
    next += fmt::format(".{}{}", i, extension);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(next, ec)) break;
    names.push_back(std::move(next));
  }
  return names;
}

void TMddVolumes::Open(const std::filesystem::path& Name, TProgressProc Progress, void* ProgressData) {
  m_volumes.clear();
  for (const std::filesystem::path& name : VolumeNames(Name)) {
    auto volume = std::make_unique<TMdd>();
    volume->SetProgressHandler(Progress, ProgressData);
    volume->Open(name);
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

bool TMddVolumes::FindEntry(std::string_view Key, std::string& Data) {
  for (const auto& volume : m_volumes)
    if (const auto pos = volume->HeadWords.FindRecord(Key)) {
      volume->GetEntry(*pos, Data);
      return true;
    }
  return false;
}

void TMddVolumes::Export(const std::filesystem::path& Folder, const TReferenceList* RefList, std::string& NotFound,
                         bool IncludeListed) {
  if (m_volumes.empty()) throw Error(ErrorKind::Usage, "no resource file is open");
  const std::filesystem::path folder = Folder.empty() ? m_volumes.front()->FileName.parent_path() / "data" : Folder;
  std::vector<TMdd*> volumes;
  for (const auto& volume : m_volumes) volumes.push_back(volume.get());
  ExportResourceSet(volumes, folder, RefList, NotFound, IncludeListed);
}

}  // namespace lexiscribe
