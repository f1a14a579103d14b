#pragma once

#include <filesystem>
#include <memory>

#include "common/progress.h"
#include "readers/mdict.h"

namespace lexiscribe::cli {

// Opens an MDict file with the reader its extension calls for (.mdx TMdx, .mdd TMdd, letter case
// ignored), reporting progress through Progress. Other extensions throw Error(Usage).
std::unique_ptr<TMDict> OpenContainer(const std::filesystem::path& Name, TProgressProc Progress,
                                      const TRegistration& Registration = {});

}  // namespace lexiscribe::cli
