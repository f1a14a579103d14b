#pragma once

#include <filesystem>

namespace lexiscribe::cli {

// What a file is by its extension, letter case ignored, as the readers are chosen.
enum class DictionaryKind { Entries, Resources, SourceText };

DictionaryKind KindOf(const std::filesystem::path& Name);

}  // namespace lexiscribe::cli
