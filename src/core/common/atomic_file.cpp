#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "common/error.h"

namespace lexiscribe {

namespace {

// Links are followed at most this many times, as the kernel does.
constexpr int kMaxLinks = 40;

// The file a chain of symbolic links ends at (Name itself when it is none). The last link may be
// dangling: its target is then where a new file is created.
std::filesystem::path FollowLinks(const std::filesystem::path& name) {
  std::filesystem::path current = name;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
    if (ec) throw Error(ErrorKind::Io, "cannot read the symbolic link: " + ec.message(), name);
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  throw Error(ErrorKind::Io, "cannot write: too many levels of symbolic links", name);
}

mode_t ReadUmask() {
  // Linux shows the mask in /proc; setting and restoring it would race with other threads.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  const mode_t mask = ::umask(022);  // no /proc: learnt once, at the first output file
  ::umask(mask);
  return mask;
}

}  // namespace

unsigned ProcessUmask() {
  static const mode_t mask = ReadUmask();
  return mask;
}

bool IsStandardOutput(const std::filesystem::path& Name) { return Name == "-"; }

bool IsStreamTarget(const std::filesystem::path& Name) {
  struct stat st {};
  return IsStandardOutput(Name) ||
         (::stat(Name.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)));
}

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)) {
  if (IsStandardOutput(m_target)) {
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) ThrowIoError("cannot write", "standard output");
    m_target = "standard output";
    OpenStream(fd);
    return;
  }
  // What the name leads to, as the kernel resolves it (the magic links of /proc/self/fd included).
  struct stat st {};
  const bool exists = ::stat(m_target.c_str(), &st) == 0;
  if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    const int fd = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) ThrowIoError("cannot write", m_target);
    OpenStream(fd);
    return;
  }
  if (exists && S_ISDIR(st.st_mode)) throw Error(ErrorKind::Io, "cannot write: it is a folder", m_target);
  if (exists && !S_ISREG(st.st_mode))
    throw Error(ErrorKind::Io, "cannot write: it is neither a regular file nor a character device or FIFO",
                m_target);
  m_final = FollowLinks(m_target);
  struct stat reached {};
  if (exists && (::stat(m_final.c_str(), &reached) != 0 || reached.st_dev != st.st_dev || reached.st_ino != st.st_ino)) {
    // A file reached through a link that names no path (/dev/stdout of a shell redirection, a
    // deleted file still open): there is nothing to rename over, so it is written in place.
    const int fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) ThrowIoError("cannot write", m_target);
    m_final.clear();
    OpenStream(fd);
    return;
  }

  const std::filesystem::path folder =
      m_final.has_parent_path() ? m_final.parent_path() : std::filesystem::path(".");
  // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on "." + a string at -O3.
  std::string name(".");
  name.append(m_final.filename().string()).append(".XXXXXX");
  std::string pattern = (folder / name).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) ThrowIoError("cannot create output file", m_target);
  // mkstemp makes the file 0600: a replaced file keeps its permissions, a new one gets the usual ones.
  ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~static_cast<mode_t>(ProcessUmask())));
  m_temp = pattern;
  m_file = ::fdopen(fd, "wb");
  if (!m_file) {
    ::close(fd);
    std::filesystem::remove(m_temp);
    ThrowIoError("cannot create output file", m_target);
  }
  std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
}

void AtomicFile::OpenStream(int fd) {
  m_file = ::fdopen(fd, "wb");
  if (!m_file) {
    ::close(fd);
    ThrowIoError("cannot write", m_target);
  }
  std::setvbuf(m_file, nullptr, _IOFBF, 1 << 16);
}

AtomicFile::~AtomicFile() {
  if (m_file) {
    std::fclose(m_file);
    std::error_code ignored;
    if (!m_temp.empty()) std::filesystem::remove(m_temp, ignored);
  }
}

void AtomicFile::Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

void AtomicFile::Write(const void* data, std::size_t size) {
  if (size == 0) return;
  if (!m_file) throw Error(ErrorKind::Io, "cannot write: the file is already closed", m_target);
  if (std::fwrite(data, 1, size, m_file) != size) ThrowIoError("cannot write", m_target);
  m_written += size;
}

void AtomicFile::WriteAt(std::uint64_t position, const void* data, std::size_t size) {
  if (IsStream()) throw Error(ErrorKind::Io, "cannot write here: the output cannot be positioned", m_target);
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
    const int code = errno;
    std::error_code ignored;
    if (!m_temp.empty()) std::filesystem::remove(m_temp, ignored);
    errno = code;
    ThrowIoError("cannot write", m_target);
  }
  if (IsStream()) return;
  if (::rename(m_temp.c_str(), m_final.c_str()) != 0) {
    const int code = errno;
    std::error_code ignored;
    std::filesystem::remove(m_temp, ignored);
    errno = code;
    ThrowIoError("cannot replace", m_target);
  }
}

}  // namespace lexiscribe
