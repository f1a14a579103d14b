/*
 * Opens a file once and reads byte ranges at any offset with pread. Reads never move a shared file
 * position, so one reader serves repeated copies in any order.
 */
#include "combine/detail/random_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/error.h"

namespace lexiscribe::combine_detail {

RandomReader::RandomReader(const std::filesystem::path& name) : m_name(name) {
  m_fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) ThrowIoError("cannot open", name);
}

RandomReader::~RandomReader() {
  if (m_fd >= 0) ::close(m_fd);
}

RandomReader::RandomReader(RandomReader&& other) noexcept : m_name(std::move(other.m_name)), m_fd(other.m_fd) {
  // The moved-from object gives up its descriptor, so its destructor closes nothing. That lets
  // readers live in a std::vector.
  other.m_fd = -1;
}

std::size_t RandomReader::ReadAt(std::uint64_t Position, std::size_t Length, std::string& Out) const {
  Out.resize(Length);
  std::size_t done = 0;
  while (done < Length) {
    const ssize_t got = ::pread(m_fd, Out.data() + done, Length - done, static_cast<off_t>(Position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowIoError("cannot read", m_name);
    // A zero return means end of file. The loop stops, and Out is cut to the bytes actually read.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  Out.resize(done);
  return done;
}

}  // namespace lexiscribe::combine_detail
