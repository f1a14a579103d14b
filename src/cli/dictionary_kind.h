#pragma once

#include <filesystem>

#include "readers/custom_mdict.h"

namespace lexiscribe::cli {

// What a file is by its extension: the core's one rule (DictionaryKindOf).
using DictionaryKind = TDictionaryKind;
inline DictionaryKind KindOf(const std::filesystem::path& Name) { return DictionaryKindOf(Name); }

}  // namespace lexiscribe::cli
