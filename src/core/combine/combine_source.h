#pragma once

#include <filesystem>
#include <vector>

namespace lexiscribe {

class TCustomMDict;

// One dictionary to combine: its file and, when the caller has it open, its reader. Sources whose
// extension is ".mdx" (any case) are exported to source text first; every other file is source text.
struct TCombineSource {
  std::filesystem::path FileName;
  // The caller's open reader of FileName, used for exports; null: the engine opens its own when it
  // needs one. Its progress handler is borrowed during an export and put back afterwards.
  TCustomMDict* Reader = nullptr;
};

// Whether the source is an MDict entry file (extension ".mdx" without regard to case).
bool IsMdxSource(const std::filesystem::path& FileName);

}  // namespace lexiscribe
