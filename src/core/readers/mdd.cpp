#include "readers/mdd.h"

namespace lexiscribe {

TMdd::TMdd(const std::filesystem::path& Name) { Open(Name); }

void TMdd::AddHeadWord(const THeadWord& Word) {
  std::string_view key = Word.Key;
  if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  HeadWords.AddRecord(key, TEntryPos{Word.Offset, Word.Size, Word.Reserved});
}

}  // namespace lexiscribe
