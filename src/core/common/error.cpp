/*
 * Builds the core's Error, whose what() text is composed once from the bare message, file and
 * offset; the three are also kept apart for callers.
 */
#include "common/error.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace lexiscribe {

namespace {

std::string Compose(const std::string& message, const std::filesystem::path& file,
                    std::optional<std::uint64_t> offset) {
  // "a.dsl" with "bad header" and offset 12 gives "a.dsl: bad header (at offset 12)".
  std::string text = file.empty() ? message : fmt::format("{}: {}", file.string(), message);
  if (offset) text += fmt::format(" (at offset {})", *offset);
  return text;
}

}  // namespace

Error::Error(ErrorKind kind, const std::string& message, const std::filesystem::path& file,
             std::optional<std::uint64_t> offset)
    : std::runtime_error(Compose(message, file, offset)),
      m_kind(kind),
      m_message(message),
      m_file(file),
      m_offset(offset) {}

Error Error::WithFile(const std::filesystem::path& file) const {
  // Rebuilt from the bare message, so the old file name does not stay in the text.
  return Error(m_kind, m_message, file, m_offset);
}

void ThrowIoError(const std::string& what, const std::filesystem::path& file) {
  // Read first, since later calls, formatting included, may change errno.
  const int code = errno;
  throw Error(ErrorKind::Io, code ? fmt::format("{}: {}", what, std::strerror(code)) : what, file);
}

}  // namespace lexiscribe
