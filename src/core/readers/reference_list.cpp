#include "readers/reference_list.h"

#include "common/files.h"
#include "common/text.h"

namespace lexiscribe {

void TReferenceList::LoadFromFile(const std::filesystem::path& Name) {
  const std::string bytes = ReadFileBytes(Name);
  std::vector<std::string> items;
  for (const std::string_view line : SplitLines(bytes)) items.emplace_back(line);
  if (!items.empty() && HasUtf8Mark(items.front())) items.front().erase(0, kUtf8Mark.size());
  Assign(std::move(items));
}

void TReferenceList::Assign(std::vector<std::string> items) {
  m_items = std::move(items);
  m_folded.clear();
  m_folded.reserve(m_items.size());
  for (const std::string& item : m_items) m_folded.insert(FoldCase(item));
}

bool TReferenceList::Contains(std::string_view Key) const { return m_folded.contains(FoldCase(Key)); }

bool TFoundList::Contains(std::string_view Key) const { return m_folded.contains(FoldCase(Key)); }

bool ShouldSkip(std::string_view Key, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found) {
  if (!RefList) return false;
  std::string folded = FoldCase(Key);
  const bool listed = RefList->ContainsFolded(folded);
  if (listed) Found.AddFolded(std::move(folded));
  return IncludeListed != listed;
}

bool ShouldSkip(const THeadWord& Word, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found) {
  return ShouldSkip(Word.Key, RefList, IncludeListed, Found);
}

void CollectNotFound(const TReferenceList* RefList, const TFoundList& Found, std::string& NotFound) {
  if (!RefList) return;
  for (const std::string& item : RefList->Items())
    if (!Found.Contains(item)) {
      NotFound += item;
      NotFound += "\r\n";
    }
}

}  // namespace lexiscribe
