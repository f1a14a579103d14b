/*
 * Decides whether a resource key of an .mdd may become a file path below the target folder, and
 * builds that path. Both functions strip NUL bytes and turn backslashes into slashes before doing
 * anything else, so the path returned is the one that was checked. For example, "\img\a.png"
 * becomes "/img/a.png" and is refused as an absolute path.
 */
#include "readers/detail/resource_path.h"

#include <string>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"

namespace lexiscribe::detail {

namespace {

bool IsDriveLetter(std::string_view part) {
  // Only the first two characters are looked at, so "c:x" also counts as naming a drive.
  return part.size() >= 2 && part[1] == ':' && ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

}  // namespace

std::optional<std::string> ResourceKeyProblem(std::string_view Key) {
  std::string path = StripNulBytes(Key);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty()) return "has an empty name";
  if (path.front() == '/') return "has an absolute path, which would leave the target folder";
  if (IsDriveLetter(path)) return "names a drive, which would leave the target folder";
  if (path.back() == '/') return "names a folder, not a file";
  // ".." is checked on the raw parts, because lexically_normal would fold "a/../b" into "b" and
  // hide it.
  for (const std::string& part : SplitString(path, "/"))
    if (part == "..") return "has a \"..\" component, which would leave the target folder";
  const std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
  // This catches keys that name a folder only after normalizing. For example, "a/." becomes "a/",
  // whose file name is empty.
  if (relative.empty() || relative == "." || relative.filename().empty()) return "names a folder, not a file";
  return std::nullopt;
}

std::filesystem::path ResourceRelativePath(std::string_view Key, const std::filesystem::path& File) {
  if (const std::optional<std::string> problem = ResourceKeyProblem(Key))
    throw Error(ErrorKind::Format, fmt::format("resource \"{}\" {}; nothing of it was written", Key, *problem), File);
  std::string path = StripNulBytes(Key);
  for (char& c : path)
    if (c == '\\') c = '/';
  return std::filesystem::path(path).lexically_normal();
}

}  // namespace lexiscribe::detail
