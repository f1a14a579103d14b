#include "readers/mdd.h"

#include <algorithm>

namespace lexiscribe {

TMdd::TMdd(const std::filesystem::path& Name) { Open(Name); }

void TMdd::AddHeadWord(const THeadWord& Word) {
  if (IsEngine3()) {
    // Engine 3.0 writes "/img/a.png": held like the older files' "\img\a.png", so lookups and
    // exports treat both alike.
    std::string key(Word.Key);
    std::replace(key.begin(), key.end(), '/', '\\');
    const std::size_t skip = !key.empty() && key.front() == '\\' ? 1 : 0;
    HeadWords.AddRecord(std::string_view(key).substr(skip), TEntryPos{Word.Offset, Word.Size, Word.Reserved});
    return;
  }
  std::string_view key = Word.Key;
  if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  HeadWords.AddRecord(key, TEntryPos{Word.Offset, Word.Size, Word.Reserved});
}

}  // namespace lexiscribe
