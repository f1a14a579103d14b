#include "pages/page_resources.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "readers/custom_mdict.h"
#include "readers/mdd_volumes.h"

namespace lexiscribe {

namespace fs = std::filesystem;

namespace {

// The parts of a page's name below a folder; empty when a part is empty, "." or "..", or holds a
// zero byte (none of them names a file inside the folder).
std::vector<std::string> PartsOf(std::string_view UrlPath) {
  const std::string key = ResourceKeyOfUrlPath(UrlPath);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= key.size()) {
    const std::size_t end = std::min(key.find('\\', start), key.size());
    std::string part = key.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return {};
    parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

// Candidate with every link resolved, when it is a regular file inside Root (itself canonical).
std::optional<fs::path> RegularFileInside(const fs::path& Root, const fs::path& Candidate) {
  std::error_code ec;
  const fs::path real = fs::canonical(Candidate, ec);
  if (ec) return std::nullopt;
  const auto [rootEnd, realAt] = std::mismatch(Root.begin(), Root.end(), real.begin(), real.end());
  if (rootEnd != Root.end() || realAt == real.end()) return std::nullopt;
  if (!fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

// The entry of Folder whose name equals Name without regard to letter case; the first by byte order
// when several do, so the answer does not depend on the order the folder lists them in.
std::optional<fs::path> FindFolded(const fs::path& Folder, const std::string& Name) {
  std::error_code ec;
  std::optional<std::string> best;
  for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (EqualsIgnoreCase(candidate, Name) && (!best || candidate < *best)) best = std::move(candidate);
  }
  if (!best) return std::nullopt;
  return Folder / *best;
}

}  // namespace

std::optional<fs::path> FindFolderFile(const fs::path& Folder, std::string_view UrlPath) {
  if (Folder.empty()) return std::nullopt;
  const std::vector<std::string> parts = PartsOf(UrlPath);
  if (parts.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path root = fs::canonical(Folder, ec);
  if (ec) return std::nullopt;
  fs::path exact = root;
  for (const std::string& part : parts) exact /= part;
  if (const auto found = RegularFileInside(root, exact)) return found;
  // Letter case as a fallback, part by part: a part that exists as written is kept.
  fs::path walk = root;
  bool folded = false;
  for (const std::string& part : parts) {
    fs::path next = walk / part;
    if (!fs::exists(fs::symlink_status(next, ec))) {
      const auto match = FindFolded(walk, part);
      if (!match) return std::nullopt;
      next = *match;
      folded = true;
    }
    walk = std::move(next);
  }
  if (!folded) return std::nullopt;
  return RegularFileInside(root, walk);
}

TPageResources::TPageResources(const fs::path& Dictionary, fs::path PageFolder)
    : m_pageFolder(std::move(PageFolder)) {
  if (Dictionary.empty()) return;
  m_folder = Dictionary.parent_path().empty() ? fs::path(".") : Dictionary.parent_path();
  if (DictionaryKindOf(Dictionary) == TDictionaryKind::Resources)
    m_resourceFile = Dictionary;
  else
    m_resourceFile = TMddVolumes::CompanionOf(Dictionary);
}

TPageResources::~TPageResources() = default;

void TPageResources::Open(TProgressProc Progress, void* ProgressData, std::stop_token Stop) {
  m_opened = true;
  m_volumes.reset();
  m_openError.clear();
  m_openFailure = nullptr;
  if (m_resourceFile.empty()) return;
  try {
    auto volumes = std::make_unique<TMddVolumes>();
    volumes->Registration = Registration;
    volumes->Open(m_resourceFile, std::move(Progress), ProgressData, Stop);
    m_volumes = std::move(volumes);
  } catch (const std::exception& error) {
    m_openError = error.what();
    m_openFailure = std::current_exception();
  }
}

bool TPageResources::FindInResourceFile(std::string_view UrlPath, std::string& Data) {
  if (!m_volumes) return false;
  try {
    return m_volumes->FindResource(UrlPath, Data);
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<TPageResource> TPageResources::Find(std::string_view UrlPath) {
  TPageResource resource;
  if (FindInResourceFile(UrlPath, resource.Data)) return resource;
  resource.Data.clear();
  const std::pair<TResourceOrigin, const fs::path*> folders[] = {{TResourceOrigin::DictionaryFolder, &m_folder},
                                                                  {TResourceOrigin::PageFolder, &m_pageFolder}};
  for (const auto& [origin, folder] : folders)
    if (auto file = FindFolderFile(*folder, UrlPath)) {
      resource.Origin = origin;
      resource.File = std::move(*file);
      return resource;
    }
  return std::nullopt;
}

std::string ReadPageResource(const TPageResource& Resource) {
  return Resource.Origin == TResourceOrigin::ResourceFile ? Resource.Data : ReadFileBytes(Resource.File);
}

}  // namespace lexiscribe
