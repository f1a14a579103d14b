#include "common/atomic_file.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "common/error.h"

namespace lexiscribe {

namespace {

// The file a rename must replace: a symbolic link is followed, so the link stays and its target gets
// the new content (a dangling or looping link is replaced itself).
std::filesystem::path ResolveLinks(const std::filesystem::path& target) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(target, ec)) return target;
  const std::filesystem::path resolved = std::filesystem::canonical(target, ec);
  return ec ? target : resolved;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)) {
  m_replace = ResolveLinks(m_target);
  const std::filesystem::path folder =
      m_replace.has_parent_path() ? m_replace.parent_path() : std::filesystem::path(".");
  std::string pattern = (folder / ("." + m_replace.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) ThrowIoError("cannot create output file", m_target);
  // mkstemp makes the file 0600. A replaced file keeps its permissions (a private file stays
  // private, a script stays executable); a new one gets the usual permissions of a new file.
  struct stat existing {};
  if (::stat(m_replace.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(fd, existing.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  m_temp = pattern;
  m_file = ::fdopen(fd, "wb");
  if (!m_file) {
    ::close(fd);
    std::filesystem::remove(m_temp);
    ThrowIoError("cannot create output file", m_target);
  }
  std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
}

AtomicFile::~AtomicFile() {
  if (m_file) {
    std::fclose(m_file);
    std::error_code ignored;
    std::filesystem::remove(m_temp, ignored);
  }
}

void AtomicFile::Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

void AtomicFile::Write(const void* data, std::size_t size) {
  if (size == 0) return;
  if (std::fwrite(data, 1, size, m_file) != size) ThrowIoError("cannot write", m_target);
  m_written += size;
}

void AtomicFile::WriteAt(std::uint64_t position, const void* data, std::size_t size) {
  if (std::fflush(m_file) != 0 || ::fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0 ||
      std::fwrite(data, 1, size, m_file) != size ||
      ::fseeko(m_file, static_cast<off_t>(m_written), SEEK_SET) != 0)
    ThrowIoError("cannot write", m_target);
}

void AtomicFile::Commit() {
  if (!m_file) return;
  std::FILE* file = m_file;
  m_file = nullptr;
  if (std::fclose(file) != 0) {
    std::error_code ignored;
    std::filesystem::remove(m_temp, ignored);
    ThrowIoError("cannot write", m_target);
  }
  if (::rename(m_temp.c_str(), m_replace.c_str()) != 0) {
    const int code = errno;
    std::error_code ignored;
    std::filesystem::remove(m_temp, ignored);
    errno = code;
    ThrowIoError("cannot replace", m_target);
  }
}

}  // namespace lexiscribe
