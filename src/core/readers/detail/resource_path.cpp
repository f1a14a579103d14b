#include "readers/detail/resource_path.h"

#include <string>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"

namespace lexiscribe::detail {

namespace {

bool IsDriveLetter(std::string_view part) {
  return part.size() >= 2 && part[1] == ':' && ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

}  // namespace

std::filesystem::path ResourceRelativePath(std::string_view Key, const std::filesystem::path& File) {
  std::string path = StripNulBytes(Key);
  for (char& c : path)
    if (c == '\\') c = '/';
  const auto refuse = [&](std::string_view why) {
    throw Error(ErrorKind::Format, fmt::format("resource \"{}\" {}; nothing of it was written", Key, why), File);
  };
  if (path.empty()) refuse("has an empty name");
  if (path.front() == '/') refuse("has an absolute path, which would leave the target folder");
  if (IsDriveLetter(path)) refuse("names a drive, which would leave the target folder");
  if (path.back() == '/') refuse("names a folder, not a file");
  for (const std::string& part : SplitString(path, "/"))
    if (part == "..") refuse("has a \"..\" component, which would leave the target folder");
  std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
  if (relative.empty() || relative == "." || relative.filename().empty()) refuse("names a folder, not a file");
  return relative;
}

}  // namespace lexiscribe::detail
