#pragma once

#include <filesystem>
#include <string>

#include "readers/custom_mdict.h"

namespace lexiscribe {

// Reader of dictionary source text: entries of a headword line, body lines and an end line "</>",
// indexed by the byte offset of their headword line. Line breaks are CR LF, a lone LF or a lone CR;
// offsets count the bytes as they are in the file, so texts with any of the three open and fetch
// correctly. No file is held open between calls: the text may change while it is open, and the
// next Open or LoadHeadWords then rebuilds the index cache. GetEntry and Export open the file for
// each call and share no scratch: after Open they may run on several threads at once.
class TMDictTxt : public TCustomMDict {
 public:
  // Also forgets the encoding of the previous text.
  void Clear() override;
  TDictionaryKind Kind() const override { return TDictionaryKind::SourceText; }
  // Scans the text by the rules pack uses (SourceTextScanner) and writes the index cache (records in
  // text order). A text those rules refuse (an entry without end line, an empty or "</>" headword, a
  // line longer than the format allows) is Error(Format) naming the file and the line; a file that
  // is not a regular file is Error(Io). Sets Header's Encoding to "UTF-8" when the text begins with
  // EF BB BF.
  void BuildIndex(std::stop_token Stop = {}) override;
  // The entry's bytes after its headword line: body lines and end line. Error(Format) when the
  // entry starts past the end of the text; an entry cut short by a shortened text gives the bytes
  // that exist.
  void GetEntry(const TEntryPos& Pos, std::string& Text) override;
  // Clear, remember the name, CheckIndex; true when the cache was rebuilt.
  bool LoadFile(const std::filesystem::path& Name, std::stop_token Stop = {}) override;
  void Open(const std::filesystem::path& Name, std::stop_token Stop = {}) override;
  // CheckIndex, then loads the cache; the encoding follows the text's current mark.
  void LoadHeadWords(std::stop_token Stop = {}) override;
  // Writes the kept entries, each exactly as in the text, to Target (a file; empty: Error(Usage)),
  // with EF BB BF first when the encoding is "UTF-8". Written beside Target and renamed into place.
  void Export(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
              bool IncludeListed, std::stop_token Stop = {}) override;

 private:
  // The table BuildIndex made, in the cache's layout, until LoadHeadWords takes it.
  std::string m_index;
};

}  // namespace lexiscribe
