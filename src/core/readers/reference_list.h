#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "readers/hash_list.h"

namespace lexiscribe {

// The lines of a word list or reference list whose bytes were read from Name: a text with a UTF-16
// byte-order mark (FF FE or FE FF) is converted to UTF-8, a UTF-8 mark is dropped; lines are cut at
// CR LF, lone CR and lone LF, with no empty line after a final break; empty and repeated lines are
// kept. The whole text is read: a line holding a zero byte (a UTF-16 text without its mark, say),
// a line longer than a headword can be, and UTF-16 that does not decode are Error(Format) naming the
// file and the line.
std::vector<std::string> ListLines(std::string_view Bytes, const std::filesystem::path& Name);

// The bytes of a list read from an open descriptor (standard input) to its end, for ListLines; a
// line that grows past what a headword can be is refused (Error(Format) naming Name and the line)
// as soon as it is read, so input that never ends does not fill memory with one line.
std::string ReadListStream(int Fd, const std::filesystem::path& Name);

// A reference list: headwords, one per line, looked up without regard to letter case (FoldCase).
// Lines are byte strings as the file has them (UTF-16 lists converted to UTF-8); for a dictionary
// in an 8-bit encoding, ForEncoding gives the list as it looks its lines up there.
class TReferenceList {
 public:
  TReferenceList() = default;
  explicit TReferenceList(std::vector<std::string> items) { Assign(std::move(items)); }

  // Reads the file by ListLines, as it arrives (TListStream: a file, a pipe, or "-" for standard
  // input). Error(Io) naming the file when it cannot be read, or is a device that may never end;
  // Error(Format) as ListLines says, met at its line.
  void LoadFromFile(const std::filesystem::path& Name);
  // Replaces the lines.
  void Assign(std::vector<std::string> items);

  // The lines, in file order.
  const std::vector<std::string>& Items() const { return m_items; }
  std::size_t Count() const { return m_items.size(); }
  bool Empty() const { return m_items.empty(); }

  // Whether a line equals Key without regard to letter case.
  bool Contains(std::string_view Key) const;
  // The same for a key already folded with FoldCase.
  bool ContainsFolded(const std::string& FoldedKey) const { return m_folded.contains(FoldedKey); }

  // The list for a dictionary whose keys are in Encoding ("GBK", "Big5", ...): each line also stands
  // for its form in that encoding (a UTF-8 list on a GBK dictionary), as a word typed for `show` does,
  // and is reported as written. Nullopt when no line has another form there (UTF-8, an unknown set,
  // ASCII lines) or the list is already that encoding's.
  std::optional<TReferenceList> ForEncoding(std::string_view Encoding) const;
  // The list for a resource file, whose keys read "img\a.png": each line also stands for that form
  // of the path it names as a page or `show` names it ("/img/a.png", "img/a.png", "\img\a.png",
  // percent escapes decoded), and is reported as written. Nullopt when no line has another form.
  std::optional<TReferenceList> ForResourceKeys() const;
  // The line's form in the encoding of ForEncoding (or as a key of ForResourceKeys); empty when it
  // has none of its own.
  const std::string& OtherForm(std::size_t Line) const;

 private:
  std::vector<std::string> m_items;
  std::unordered_set<std::string> m_folded;
  std::string m_encoding;                // the encoding ForEncoding converted for
  std::vector<std::string> m_otherForms;  // by line; empty unless converted
};

// RefList as a dictionary in Encoding looks its lines up: RefList itself, or Converted filled by
// ForEncoding. No list gives none.
const TReferenceList* ListForEncoding(const TReferenceList* RefList, std::string_view Encoding,
                                      std::optional<TReferenceList>& Converted);

// The listed headwords an export met, compared without regard to letter case.
class TFoundList {
 public:
  void AddFolded(std::string FoldedKey) { m_folded.insert(std::move(FoldedKey)); }
  bool Contains(std::string_view Key) const;

 private:
  std::unordered_set<std::string> m_folded;
};

// The reference-list filter of the exports: true when the word is to be left out. A listed word is
// added to Found. Without a list nothing is skipped.
bool ShouldSkip(const THeadWord& Word, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found);
bool ShouldSkip(std::string_view Key, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found);

// Appends every line of RefList (in order, repeats included) that Found does not hold, in either of
// its forms, to NotFound, each followed by CR LF. Nothing without a list.
void CollectNotFound(const TReferenceList* RefList, const TFoundList& Found, std::string& NotFound);

}  // namespace lexiscribe
