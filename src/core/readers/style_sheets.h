#pragma once

#include <cstddef>
#include <filesystem>
#include <stop_token>

#include "readers/registration.h"

namespace lexiscribe {

// The resource file whose style sheets go with a dictionary: the file itself for a resource file
// (.mdd, any letter case), otherwise the file's name with the extension ".mdd" (or ".MDD") beside
// it; empty when there is none.
std::filesystem::path StyleSheetSource(const std::filesystem::path& Dictionary);

// Writes every resource of the resource file Source (and its further volumes) whose key ends in
// ".css", ASCII letter case ignored, below Folder under its key's path ("\" becomes "/", missing
// folders are made), replacing a file of that name. Other resources are not read. A key that would
// leave Folder throws Error(Format) naming it; style sheets written before it stay. Returns how many
// were written. Registration opens a resource file locked to the same owner as its dictionary.
std::size_t ExtractStyleSheets(const std::filesystem::path& Source, const std::filesystem::path& Folder,
                               std::stop_token Stop = {}, const TRegistration& Registration = {});

}  // namespace lexiscribe
