#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/progress.h"
#include "readers/mdd.h"

namespace lexiscribe {

class TReferenceList;

// Writes the resources of one or more .mdd readers below Folder as one set (the export of TMdd and
// of TMddVolumes). Everything is first written to a scratch folder inside Folder and moved into
// place only when every resource has been written, so a failed or cancelled export leaves the
// folder's previous files as they were (and removes Folder again when it created it and it is
// empty). Keys that would leave Folder are refused (see detail/resource_path.h); "\" becomes "/";
// missing folders are created; resources are written whole. NotFound receives the reference words
// that no resource of any volume matched, each followed by CR LF.
// With KeepExisting, every file that already exists below Folder stays as it is and only the
// resources whose files are missing there are written.
void ExportResourceSet(std::span<TMdd* const> Volumes, const std::filesystem::path& Folder,
                       const TReferenceList* RefList, std::string& NotFound, bool IncludeListed,
                       std::stop_token Stop = {}, bool KeepExisting = false);

// Every resource of Reader below Folder, as TMdd::ExportResources does; with KeepExisting the files
// already there are kept (see ExportResourceSet).
void ExportResourcesKeeping(TMdd& Reader, const std::filesystem::path& Folder, bool KeepExisting,
                            std::stop_token Stop = {});

// How many of the files an export of Reader (every resource) would write below Folder exist there
// already (the question before replacing them). Keys the export would refuse are not counted.
std::int64_t CountExistingResources(const TMdd& Reader, const std::filesystem::path& Folder);

// The .mdd key that a page names by a URL path: "%XX" escapes decoded (unless DecodeEscapes is
// false), "/" and "\" both taken as separators, empty and "." components dropped ("//", "./", a
// leading separator); the result has "\" separators, as keys are stored ("/img/a%20b.png",
// "./img//a b.png" and "img\a b.png" all give "img\a b.png").
std::string ResourceKeyOfUrlPath(std::string_view UrlPath, bool DecodeEscapes = true);

// A resource file split into volumes, read as one set: name.mdd, then name.1.mdd, name.2.mdd, ...
// as long as they exist beside it. FindEntry takes a key from the first volume holding it; the
// export writes every volume in turn, so there a later resource of the same path replaces an earlier.
class TMddVolumes {
 public:
  // Set on every volume before it opens (see TCustomMDict::Registration).
  TRegistration Registration;
  // Opens Name and every further volume; the handler is set on each reader before it opens.
  void Open(const std::filesystem::path& Name, TProgressProc Progress = {}, void* ProgressData = nullptr,
            std::stop_token Stop = {});

  // The volume files of Name that exist: Name itself first.
  static std::vector<std::filesystem::path> VolumeNames(const std::filesystem::path& Name);

  std::size_t VolumeCount() const { return m_volumes.size(); }
  TMdd& Volume(std::size_t Index) { return *m_volumes.at(Index); }
  // Resources over all volumes.
  std::int64_t Count() const;
  // The resource at a position counted over all volumes in order; Error(Index) outside.
  void GetEntryByIndex(std::int64_t Index, std::string& Data);
  // The key at such a position.
  std::string GetKey(std::int64_t Index) const;
  // The resource of Key from the first volume that holds it; false when none does.
  bool FindEntry(std::string_view Key, std::string& Data);
  // The resource a page names by URL path (ResourceKeyOfUrlPath): the exact key from the first volume
  // holding it, then the path's key with its escapes kept (a stored name holding "%20" itself), else
  // either without regard to ASCII letter case (as the key order folds letters). false when no
  // volume has it.
  bool FindResource(std::string_view UrlPath, std::string& Data);
  // Whether FindResource would find the resource, without reading it.
  bool HasResource(std::string_view UrlPath) const;
  // The resource set beside an entry file: NAME.mdd (or NAME.MDD) for NAME.mdx; empty when there
  // is none.
  static std::filesystem::path CompanionOf(const std::filesystem::path& EntryFile);
  // Every volume's resources below Folder (empty: "data" beside the first volume), as one set.
  void Export(const std::filesystem::path& Folder, const TReferenceList* RefList, std::string& NotFound,
              bool IncludeListed, std::stop_token Stop = {});

 private:
  // The volume and record FindResource takes for UrlPath; null when none holds it.
  std::pair<TMdd*, TEntryPos> LocateResource(std::string_view UrlPath) const;

  std::vector<std::unique_ptr<TMdd>> m_volumes;
};

}  // namespace lexiscribe
