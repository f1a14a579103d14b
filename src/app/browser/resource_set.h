#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace lexiscribe {
class TCustomMDict;
class TMddVolumes;
}  // namespace lexiscribe

namespace lexiscribe::app {

// The resources an entry page may load: the dictionary's .mdd set (the companion NAME.mdd of an
// entry file and its volumes, or the resource file itself), then the page folder (style sheets put
// there when a dictionary opens, or picked by "External css ..."). Nothing else on disk is reachable.
// The .mdd set is opened on the first request. Used on the user-interface thread only.
class TResourceSet {
 public:
  explicit TResourceSet(std::shared_ptr<lexiscribe::TCustomMDict> reader);
  ~TResourceSet();
  TResourceSet(const TResourceSet &) = delete;
  TResourceSet &operator=(const TResourceSet &) = delete;

  // The bytes a page names by URL path (percent escapes, "/" or "\" separators and a leading
  // separator all allowed; letter case ignored when the exact key is missing). False when neither
  // the .mdd set nor the page folder holds it.
  bool find(std::string_view urlPath, std::string &data);
  // The same from the .mdd set alone.
  bool findInResourceFile(std::string_view urlPath, std::string &data);
  // The .mdd file (empty when the dictionary has none).
  const std::filesystem::path &resourceFile() const { return m_resourceFile; }
  // Why the .mdd set could not be opened (empty when it could, or was not tried yet).
  const std::string &openError() const { return m_openError; }

  // A file of the page folder named by URL path; refuses paths that would leave the folder.
  static bool readPageFolderFile(std::string_view urlPath, std::string &data);

 private:
  bool ensureOpen();

  std::shared_ptr<lexiscribe::TCustomMDict> m_reader;
  std::filesystem::path m_resourceFile;
  std::unique_ptr<lexiscribe::TMddVolumes> m_volumes;
  bool m_tried = false;
  std::string m_openError;
};

}  // namespace lexiscribe::app
