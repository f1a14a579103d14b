#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
  // Every entry is written as it is, even one that source text cannot hold (see ExportChecked).
  void Export(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
              bool IncludeListed, std::stop_token Stop = {}) override;

  // An entry of the file that source text cannot hold as it is, and why.
  struct TUnwritable {
    std::string Key;     // the headword as stored
    std::string Reason;  // "the headword holds a line break", ...
  };
  // What ExportChecked does beyond Export.
  struct TExportChoices {
    // Leave out every entry that source text cannot hold (it would pack into a different dictionary:
    // a record with a line "</>" of its own splits into two entries, a headword with a line break or
    // of blanks only takes the lines after it along) and list it here, in table order. Files written
    // by other tools hold such entries. Null: write every entry as it is.
    std::vector<TUnwritable>* Unwritable = nullptr;
    // Write an 8-bit dictionary's text (GBK, Big5, ...) in UTF-8, with the UTF-8 mark; the header
    // file then says UTF-8. Bytes that do not decode become U+FFFD.
    bool Utf8 = false;
  };
  void ExportChecked(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
                     bool IncludeListed, const TExportChoices& Choices, std::stop_token Stop = {});

 private:
  void ExportEntries(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
                     bool IncludeListed, const TExportChoices& Choices, std::stop_token Stop);
};

}  // namespace lexiscribe
