#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "common/progress.h"
#include "readers/registration.h"

namespace lexiscribe {

class TMddVolumes;

// Where a resource of an entry page was found.
enum class TResourceOrigin { ResourceFile, DictionaryFolder, PageFolder };

// A resource found for a page: the bytes of a resource of the .mdd set, or the regular file of a
// folder (the caller reads it, so that a large file beside the dictionary is not held in memory).
struct TPageResource {
  TResourceOrigin Origin = TResourceOrigin::ResourceFile;
  std::string Data;            // ResourceFile only
  std::filesystem::path File;  // the folders only: a canonical path inside the folder
};

// The regular file below Folder that a page names by URL path (the rules of ResourceKeyOfUrlPath:
// "/" or "\", a leading separator or not, percent escapes), the exact name first, then each part
// without regard to letter case. Only regular files inside Folder or its sub-folders: empty, "." or
// ".." parts, folders, and names whose symbolic links lead out of Folder give nullopt. Never lists
// anything for the page.
std::optional<std::filesystem::path> FindFolderFile(const std::filesystem::path& Folder, std::string_view UrlPath);

// The resources an entry page of one dictionary may load, in this order: the dictionary's .mdd set
// (the companion NAME.mdd of an entry file and its volumes, or the resource file itself), the
// dictionary's own folder, the page folder. Nothing else on disk is reachable. One thread at a time.
class TPageResources {
 public:
  // Dictionary: the file the pages are of. PageFolder empty: no page folder is searched.
  TPageResources(const std::filesystem::path& Dictionary, std::filesystem::path PageFolder);
  ~TPageResources();
  TPageResources(const TPageResources&) = delete;
  TPageResources& operator=(const TPageResources&) = delete;

  // Set before Open: opens a .mdd set locked to the same owner as its dictionary.
  TRegistration Registration;

  // Opens the .mdd set, building or loading the tables of its volumes (long for a large file: run it
  // off the window's thread). Never throws: a failure, a cancel included, is kept in OpenError() and
  // the folders are still searched.
  void Open(TProgressProc Progress = {}, void* ProgressData = nullptr, std::stop_token Stop = {});
  bool Opened() const { return m_opened; }

  // The resource a page names by URL path, from the first place that has it; nullopt when none does.
  // Before Open only the folders are searched.
  std::optional<TPageResource> Find(std::string_view UrlPath);
  // The same from the .mdd set alone (sounds); false when it is not open or lacks the resource. A
  // damaged record reads as a missing resource.
  bool FindInResourceFile(std::string_view UrlPath, std::string& Data);

  // The .mdd file (empty when the dictionary has none).
  const std::filesystem::path& ResourceFile() const { return m_resourceFile; }
  // The folder searched after the .mdd set.
  const std::filesystem::path& DictionaryFolder() const { return m_folder; }
  // Why the .mdd set could not be opened (empty when it could, or was not tried).
  const std::string& OpenError() const { return m_openError; }
  // The same failure as it was thrown (its kind kept), or null.
  std::exception_ptr OpenFailure() const { return m_openFailure; }

 private:
  std::filesystem::path m_resourceFile;
  std::filesystem::path m_folder;
  std::filesystem::path m_pageFolder;
  std::unique_ptr<TMddVolumes> m_volumes;
  bool m_opened = false;
  std::string m_openError;
  std::exception_ptr m_openFailure;
};

// The bytes of a found resource: its Data, or the whole file. Error(Io) naming the file when it
// cannot be read.
std::string ReadPageResource(const TPageResource& Resource);

}  // namespace lexiscribe
