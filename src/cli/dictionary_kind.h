#pragma once

#include <filesystem>

#include "readers/custom_mdict.h"

namespace lexiscribe::cli {

// What a file is: by its extension, or by its header under another name (DictionaryKindOfFile).
using DictionaryKind = TDictionaryKind;
inline DictionaryKind KindOf(const std::filesystem::path& Name) { return DictionaryKindOfFile(Name); }

}  // namespace lexiscribe::cli
