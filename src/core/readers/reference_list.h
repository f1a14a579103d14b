#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "readers/hash_list.h"

namespace lexiscribe {

// A reference list: headwords, one per line, looked up without regard to letter case (FoldCase).
// Lines are byte strings in whatever encoding the file has; nothing is converted.
class TReferenceList {
 public:
  TReferenceList() = default;
  explicit TReferenceList(std::vector<std::string> items) { Assign(std::move(items)); }

  // Reads the file: its bytes split at CR LF, lone CR and lone LF, no empty line after a final
  // break, reading ends at the first zero byte, a UTF-8 byte-order mark removed from the first line;
  // empty and repeated lines are kept. Error(Io) naming the file when it cannot be read.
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

 private:
  std::vector<std::string> m_items;
  std::unordered_set<std::string> m_folded;
};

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

// Appends every line of RefList (in order, repeats included) that Found does not hold to NotFound,
// each followed by CR LF. Nothing without a list.
void CollectNotFound(const TReferenceList* RefList, const TFoundList& Found, std::string& NotFound);

}  // namespace lexiscribe
