#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "readers/mdict.h"

namespace lexiscribe {

// Reader of an MDict entry file (.mdx). Headwords are used exactly as stored (UTF-16 files: as
// UTF-8). What the export walk needs from TMDict: HeadWords (table order, offsets never decreasing
// in well-formed files), RecordBlockCount(), RecordBlockOffsets(), DecodeRecordBlock(),
// RecordToText() (drops the terminator, converts UTF-16), Header ("StyleSheet", and "Encoding",
// which is "UTF-8" for converted UTF-16 files), FileName, Status() and Progress().
class TMdx : public TMDict {
 public:
  TMdx() = default;
  // Constructs and opens Name in one step.
  explicit TMdx(const std::filesystem::path& Name);

  void AddHeadWord(const THeadWord& Word) override;
  // Writes the dictionary as source text (and a "_style.txt" companion when it has a StyleSheet).
  void Export(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
              bool IncludeListed, std::stop_token Stop = {}) override;
};

}  // namespace lexiscribe
