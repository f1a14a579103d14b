#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/export_walk.h"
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
  TResourceStage(std::filesystem::path folder, std::vector<std::filesystem::path> inputs, bool keepExisting)
      : m_folder(std::move(folder)), m_inputs(std::move(inputs)), m_keepExisting(keepExisting) {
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
    const std::filesystem::path target = m_folder / relative;
    if (std::any_of(m_inputs.begin(), m_inputs.end(),
                    [&target](const std::filesystem::path& input) { return SameFile(target, input); }))
      throw Error(ErrorKind::Usage,
                  fmt::format("resource \"{}\" would replace the resource file being exported ({}); "
                              "export to another folder",
                              key, target.string()),
                  file);
    const std::filesystem::path staged = m_stage / relative;
    // One resource's name may be a folder in another's path ("a" and "a\b"); the file system holds
    // only one of them.
    std::error_code ec;
    for (std::filesystem::path part = relative.parent_path(); !part.empty(); part = part.parent_path())
      if (std::filesystem::is_regular_file(m_stage / part, ec))
        throw Error(ErrorKind::Format,
                    fmt::format("resource \"{}\" needs a folder \"{}\", but a resource of that name was written",
                                key, part.generic_string()),
                    file);
    if (std::filesystem::is_directory(staged, ec))
      throw Error(ErrorKind::Format,
                  fmt::format("resource \"{}\" has the name of a folder that holds other resources", key), file);
    if (m_written.insert(relative.native()).second) m_order.push_back(relative);
    EnsureFolder(staged.parent_path());
    return staged;
  }

  void Commit() {
    for (const std::filesystem::path& relative : m_order) {
      const std::filesystem::path target = m_folder / relative;
      std::error_code ec;
      if (m_keepExisting && std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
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
  std::vector<std::filesystem::path> m_inputs;  // the resource files: never replaced
  std::filesystem::path m_canonical;
  std::filesystem::path m_stage;
  std::unordered_set<std::string> m_written;
  std::vector<std::filesystem::path> m_order;
  bool m_keepExisting = false;  // files already in the folder stay as they are
  bool m_createdFolder = false;
  bool m_committed = false;
};

}  // namespace

void ExportResourceSet(std::span<TMdd* const> Volumes, const std::filesystem::path& Folder,
                       const TReferenceList* RefList, std::string& NotFound, bool IncludeListed,
                       std::stop_token Stop, bool KeepExisting) {
  std::vector<std::filesystem::path> inputs;
  for (const TMdd* volume : Volumes) inputs.push_back(volume->FileName);
  TResourceStage stage(Folder, std::move(inputs), KeepExisting);
  // A list may name resources as pages and `show` do ("/img/a.png"); the keys read "img\a.png".
  std::optional<TReferenceList> keyForms;
  if (RefList && (keyForms = RefList->ForResourceKeys())) RefList = &*keyForms;
  TFoundList found;
  std::int64_t total = 0;
  for (const TMdd* volume : Volumes) total += volume->Count();
  std::int64_t base = 0;
  for (TMdd* volume : Volumes) {
    TWalkOptions options;
    options.ProgressBase = base;
    options.ProgressTotal = total;
    options.Stop = Stop;
    WalkRecords(*volume, RefList, IncludeListed, found,
                        [&](const THeadWord& word, std::string_view record) {
                          const std::filesystem::path relative =
                              detail::ResourceRelativePath(word.Key, volume->FileName);
                          const std::filesystem::path staged = stage.Place(relative, word.Key, volume->FileName);
                          try {
                            volume->WriteResource(staged, record, static_cast<std::int64_t>(record.size()));
                          } catch (const Error& e) {
                            // The scratch folder means nothing to the user: name the resource.
                            throw Error(e.Kind(), fmt::format("resource \"{}\": {}", word.Key, e.Message()),
                                        Folder / relative);
                          }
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
  // Written straight into place: the export's own scratch folder, which nobody else writes into.
  const std::filesystem::path path(StripNulBytes(Path.native()));
  if (path.has_parent_path()) EnsureFolder(path.parent_path());
  const std::string_view bytes = Data.substr(0, Count < 0 ? 0 : std::min(Data.size(), static_cast<std::size_t>(Count)));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) ThrowIoError("cannot create", path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = n < 0 ? errno : ENOSPC;
      ::close(fd);
      errno = code;
      ThrowIoError("cannot write", path);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) ThrowIoError("cannot write", path);
}

void ExportResourcesKeeping(TMdd& Reader, const std::filesystem::path& Folder, bool KeepExisting,
                            std::stop_token Stop) {
  std::string dropped;
  TMdd* const self = &Reader;
  ExportResourceSet(std::span<TMdd* const>(&self, 1), Folder, nullptr, dropped, false, Stop, KeepExisting);
}

std::int64_t CountExistingResources(const TMdd& Reader, const std::filesystem::path& Folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(Folder, ec)) return 0;
  std::unordered_set<std::string> seen;  // a path written twice is one file
  std::int64_t count = 0;
  const std::int64_t total = Reader.HeadWords.Count();
  for (std::int64_t i = 0; i < total; ++i) {
    std::filesystem::path relative;
    try {
      relative = detail::ResourceRelativePath(Reader.HeadWords.GetKey(i), Reader.FileName);
    } catch (const Error&) {
      continue;  // refused by the export itself, with its own message
    }
    if (!seen.insert(relative.native()).second) continue;
    if (std::filesystem::exists(std::filesystem::symlink_status(Folder / relative, ec))) ++count;
  }
  return count;
}

void TMdd::ExportResources(const std::filesystem::path& Folder, std::stop_token Stop) {
  std::string dropped;
  Export(Folder, nullptr, dropped, false, Stop);
}

}  // namespace lexiscribe
