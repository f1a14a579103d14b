/*
 * Writes the text that Reader's GetEntryByIndex gives for the entry at Index to the file Name.
 */
#include "common/files.h"
#include "readers/custom_mdict.h"

namespace lexiscribe {

void SaveEntryToFile(TCustomMDict& Reader, std::int64_t Index, const std::filesystem::path& Name) {
  std::string text;
  Reader.GetEntryByIndex(Index, text);
  WriteBufferToFile(text, Name);
}

}  // namespace lexiscribe
