#pragma once

#include <filesystem>
#include <vector>

#include "readers/registration.h"

namespace lexiscribe {

// One dictionary to combine, by its file. The engine opens readers of its own (on its own thread,
// with its own progress and stop), never a caller's. Sources whose extension is ".mdx" (any case) are
// exported to source text first; every other file is source text.
struct TCombineSource {
  std::filesystem::path FileName;
  TRegistration Registration = {};  // for an entry file locked to its owner
};

// Whether the source is an MDict entry file (DictionaryKindOfFile: extension ".mdx" without regard
// to case, or an entry file's header under another name).
bool IsMdxSource(const std::filesystem::path& FileName);

}  // namespace lexiscribe
