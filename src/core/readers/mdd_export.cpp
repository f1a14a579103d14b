#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include <fmt/format.h>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/detail/export_walk.h"
#include "readers/detail/resource_path.h"
#include "readers/mdd.h"
#include "readers/mdd_volumes.h"
#include "readers/reference_list.h"

namespace lexiscribe {

namespace {

// The scratch folder inside the target that an export writes into, moved into place by Commit and
// removed (with Folder itself when this export created it and it stayed empty) otherwise.
class TResourceStage {
 public:
  explicit TResourceStage(std::filesystem::path folder) : m_folder(std::move(folder)) {
    std::error_code ec;
    m_createdFolder = !std::filesystem::exists(m_folder, ec);
    EnsureFolder(m_folder);
    std::string pattern = (m_folder / ".lexiscribe-export-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ThrowIoError("cannot create a scratch folder", m_folder);
    m_stage = pattern;
  }
  ~TResourceStage() {
    std::error_code ignored;
    if (!m_stage.empty()) std::filesystem::remove_all(m_stage, ignored);
    if (m_createdFolder && !m_committed) std::filesystem::remove(m_folder, ignored);  // only when empty
  }
  TResourceStage(const TResourceStage&) = delete;
  TResourceStage& operator=(const TResourceStage&) = delete;

  // Where the resource of Relative is written now; remembers it for Commit. A folder of the path
  // that is a symbolic link leading out of the target (made by someone before the export) would
  // carry the resource out of it: such a resource is refused.
  std::filesystem::path Place(const std::filesystem::path& relative, std::string_view key,
                              const std::filesystem::path& file) {
    if (relative.has_parent_path() && !Within(m_folder / relative.parent_path()))
      throw Error(ErrorKind::Format,
                  fmt::format("resource \"{}\" would be written outside the target folder through a symbolic "
                              "link; nothing of it was written",
                              key),
                  file);
    if (m_written.insert(relative.native()).second) m_order.push_back(relative);
    const std::filesystem::path staged = m_stage / relative;
    EnsureFolder(staged.parent_path());
    return staged;
  }

  void Commit() {
    for (const std::filesystem::path& relative : m_order) {
      const std::filesystem::path target = m_folder / relative;
      EnsureFolder(target.parent_path());
      if (std::rename((m_stage / relative).c_str(), target.c_str()) != 0) ThrowIoError("cannot write", target);
    }
    m_committed = true;
  }

 private:
  // Whether a folder, its symbolic links followed as far as it exists, lies inside the target.
  bool Within(const std::filesystem::path& folder) {
    std::error_code ec;
    if (m_canonical.empty()) m_canonical = std::filesystem::canonical(m_folder, ec);
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, ec);
    if (ec || m_canonical.empty()) return false;
    const auto mismatch = std::mismatch(m_canonical.begin(), m_canonical.end(), real.begin(), real.end());
    return mismatch.first == m_canonical.end();
  }

  std::filesystem::path m_folder;
  std::filesystem::path m_canonical;
  std::filesystem::path m_stage;
  std::unordered_set<std::string> m_written;
  std::vector<std::filesystem::path> m_order;
  bool m_createdFolder = false;
  bool m_committed = false;
};

}  // namespace

void ExportResourceSet(std::span<TMdd* const> Volumes, const std::filesystem::path& Folder,
                       const TReferenceList* RefList, std::string& NotFound, bool IncludeListed,
                       std::stop_token Stop) {
  TResourceStage stage(Folder);
  TFoundList found;
  std::int64_t total = 0;
  for (const TMdd* volume : Volumes) total += volume->Count();
  std::int64_t base = 0;
  for (TMdd* volume : Volumes) {
    detail::TWalkOptions options;
    options.ProgressBase = base;
    options.ProgressTotal = total;
    options.Stop = Stop;
    detail::WalkRecords(*volume, RefList, IncludeListed, found,
                        [&](const THeadWord& word, std::string_view record) {
                          const std::filesystem::path relative =
                              detail::ResourceRelativePath(word.Key, volume->FileName);
                          volume->WriteResource(stage.Place(relative, word.Key, volume->FileName), record,
                                                static_cast<std::int64_t>(record.size()));
                        },
                        options);
    base += volume->Count();
  }
  std::string notFound;
  CollectNotFound(RefList, found, notFound);
  stage.Commit();
  NotFound += notFound;
}

void TMdd::Export(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
                  bool IncludeListed, std::stop_token Stop) {
  Status("Export to file");
  const std::filesystem::path folder = Target.empty() ? FileName.parent_path() / "data" : Target;
  TMdd* const self = this;
  ExportResourceSet(std::span<TMdd* const>(&self, 1), folder, RefList, NotFound, IncludeListed, Stop);
}

void TMdd::WriteResource(const std::filesystem::path& Path, std::string_view Data, std::int64_t Count) {
  const std::filesystem::path path(StripNulBytes(Path.native()));
  if (path.has_parent_path()) EnsureFolder(path.parent_path());
  WriteBufferToFile(Data, path, Count < 0 ? 0 : static_cast<std::size_t>(Count));
}

void TMdd::ExportResources(const std::filesystem::path& Folder, std::stop_token Stop) {
  std::string dropped;
  Export(Folder, nullptr, dropped, false, Stop);
}

}  // namespace lexiscribe
