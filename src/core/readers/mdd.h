#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "readers/mdict.h"

namespace lexiscribe {

// Reader of an MDict resource file (.mdd). Keys are relative paths, decoded from UTF-16LE (engine 3.0:
// UTF-8, "/" separators turned into "\") to UTF-8,
// without the leading backslash, with backslashes kept as separators (images\a.png). Records are
// the resources' bytes, handed over whole (there is no terminator). The export walk uses the same
// TMDict members as TMdx (see mdx.h).
class TMdd : public TMDict {
 public:
  TMdd() = default;
  // Constructs and opens Name.
  explicit TMdd(const std::filesystem::path& Name);

  // Drops the key's leading backslash, then adds the word.
  void AddHeadWord(const THeadWord& Word) override;
  // Writes every (or every listed / not listed) resource below the folder Target.
  void Export(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
              bool IncludeListed, std::stop_token Stop = {}) override;
  // Writes the first Count bytes of Data (all when shorter) to the file Path.
  void WriteResource(const std::filesystem::path& Path, std::string_view Data, std::int64_t Count) override;
  // Export(Folder, no reference list, NotFound dropped, IncludeListed false).
  void ExportResources(const std::filesystem::path& Folder, std::stop_token Stop = {});

  bool IsResourceFile() const override { return true; }
};

}  // namespace lexiscribe
