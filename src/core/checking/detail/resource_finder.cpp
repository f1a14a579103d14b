/*
 * Answers whether a resource path exists by searching each opened resource file's volumes and then
 * each folder, in list order. Each answer, found or not, is remembered in a per-path map. Open
 * must run before Has for the files to be searched; until then only the folders are consulted.
 * SetFolders forgets remembered answers when the folder list changes, because an earlier "missing"
 * may no longer hold. Places renders the same search list for messages.
 */
#include "checking/detail/resource_finder.h"

#include "pages/page_resources.h"
#include "readers/mdd_volumes.h"

namespace lexiscribe::check_detail {

namespace {
// Cap on remembered answers; on reaching it the whole map is dropped rather than one entry
// evicted.
constexpr std::size_t kMaxKnown = 65536;
}

TResourceFinder::TResourceFinder(std::vector<std::filesystem::path> Files, std::vector<std::filesystem::path> Folders)
    : m_files(std::move(Files)), m_folders(std::move(Folders)) {}

TResourceFinder::~TResourceFinder() = default;

void TResourceFinder::Open(const TProgressProc& Progress, void* ProgressData, std::stop_token Stop) {
  // Reopening replaces any earlier volumes and forgets answers that came from them.
  m_sets.clear();
  m_known.clear();
  for (const std::filesystem::path& file : m_files) {
    auto set = std::make_unique<TMddVolumes>();
    set->Open(file, Progress, ProgressData, Stop);
    m_sets.push_back(std::move(set));
  }
  m_opened = true;
}

void TResourceFinder::SetFolders(std::vector<std::filesystem::path> Folders) {
  // An unchanged list keeps the remembered answers, so checking several texts with the same
  // folders reuses them.
  if (Folders == m_folders) return;
  m_folders = std::move(Folders);
  m_known.clear();
}

bool TResourceFinder::Has(std::string_view UrlPath) {
  const std::string key(UrlPath);
  if (const auto known = m_known.find(key); known != m_known.end()) return known->second;
  bool found = false;
  // Files come before folders; once found is set, the remaining places are not asked.
  for (const auto& set : m_sets)
    if (!found && set->HasResource(UrlPath)) found = true;
  for (const std::filesystem::path& folder : m_folders)
    if (!found && FindFolderFile(folder, UrlPath)) found = true;
  // Bounded: a text naming a picture per entry must not grow the answers without end.
  if (m_known.size() >= kMaxKnown) m_known.clear();
  m_known.emplace(key, found);
  return found;
}

std::string TResourceFinder::Places() const {
  std::string text;
  for (const std::filesystem::path& file : m_files) {
    if (!text.empty()) text += ", ";
    text += file.filename().string();
  }
  for (const std::filesystem::path& folder : m_folders) {
    if (!text.empty()) text += ", ";
    text += "the folder " + folder.string();
  }
  // With no file and no folder this fallback text is returned, which Has matches by never finding
  // anything.
  return text.empty() ? "no resource file or folder" : text;
}

}  // namespace lexiscribe::check_detail
