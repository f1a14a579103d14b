/*
 * Opens a file read-only and reads exact byte ranges from it with pread, which takes its position
 * with each call, so calls share no file position. The constructor refuses anything that is not a
 * regular file and records its size for callers to check ranges against.
 */
#include "readers/detail/random_access_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "common/error.h"

namespace lexiscribe::detail {

TRandomAccessFile::TRandomAccessFile(const std::filesystem::path& Name) : m_name(Name) {
  // O_NONBLOCK: a FIFO is refused below without first waiting for a writer (reads use pread, which
  // the flag does not change for regular files).
  m_fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (m_fd < 0) ThrowIoError("cannot open", Name);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    // errno is kept across close, so ThrowIoError reports the fstat error.
    const int code = errno;
    ::close(m_fd);
    errno = code;
    ThrowIoError("cannot read", Name);
  }
  // Devices, FIFOs and folders are refused; only a regular file has a fixed size to check ranges
  // against.
  if (!S_ISREG(st.st_mode)) {
    ::close(m_fd);
    throw Error(ErrorKind::Io, "not a regular file", Name);
  }
  m_size = static_cast<std::uint64_t>(st.st_size);
}

TRandomAccessFile::~TRandomAccessFile() {
  if (m_fd >= 0) ::close(m_fd);
}

void TRandomAccessFile::ReadAt(std::uint64_t Pos, std::size_t Size, std::string& Out) const {
  Out.resize(Size);
  std::size_t done = 0;
  while (done < Size) {
    // pread may return fewer bytes than asked for; the loop continues at Pos + done.
    const ssize_t n = ::pread(m_fd, Out.data() + done, Size - done, static_cast<off_t>(Pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("cannot read", m_name);
    }
    // Zero bytes means the file ended before Size bytes, so it is shorter than the caller
    // expected.
    if (n == 0)
      throw Error(ErrorKind::Format, fmt::format("file ended early ({} bytes missing)", Size - done), m_name,
                  Pos + done);
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace lexiscribe::detail
