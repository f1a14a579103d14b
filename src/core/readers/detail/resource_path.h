#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lexiscribe::detail {

// The relative path below the target folder at which a resource of an .mdd is written: its key
// with '\' turned into '/'. Keys that would leave the target folder (absolute paths, a drive letter
// such as "C:", ".." components) or that name no file (empty, or ending in a separator) throw
// Error(Format) naming the key and File.
std::filesystem::path ResourceRelativePath(std::string_view Key, const std::filesystem::path& File);

// Why ResourceRelativePath refuses Key ("has an absolute path, which would leave the target folder",
// ...), or nullopt when it takes it.
std::optional<std::string> ResourceKeyProblem(std::string_view Key);

}  // namespace lexiscribe::detail
