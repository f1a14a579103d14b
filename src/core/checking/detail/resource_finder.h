#pragma once

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/progress.h"

namespace lexiscribe {
class TMddVolumes;
}

namespace lexiscribe::check_detail {

// Whether a resource that a page names exists in one of the places a check searches: resource
// files (each with its volumes), then folders, by the path rules of the entry page
// (TMddVolumes::FindResource, FindFolderFile). Answers are remembered per path, so a style sheet
// named by every entry costs one look-up.
class TResourceFinder {
 public:
  TResourceFinder(std::vector<std::filesystem::path> Files, std::vector<std::filesystem::path> Folders);
  ~TResourceFinder();
  TResourceFinder(const TResourceFinder&) = delete;
  TResourceFinder& operator=(const TResourceFinder&) = delete;

  // Opens the resource files; Error naming a file that cannot be opened.
  void Open(const TProgressProc& Progress, void* ProgressData, std::stop_token Stop);
  bool Opened() const { return m_opened; }
  bool Has(std::string_view UrlPath);
  // The folders searched after the files (in order), from the next Has on.
  void SetFolders(std::vector<std::filesystem::path> Folders);
  // The places searched, for messages ("a.mdd, b.mdd, the folder res").
  std::string Places() const;

 private:
  std::vector<std::filesystem::path> m_files;
  std::vector<std::filesystem::path> m_folders;
  std::vector<std::unique_ptr<TMddVolumes>> m_sets;
  std::unordered_map<std::string, bool> m_known;
  bool m_opened = false;
};

}  // namespace lexiscribe::check_detail
