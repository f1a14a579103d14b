/*
 * Opens an input once and reads it at any position: the constructor maps a non-empty file
 * read-only and closes the descriptor, or keeps the descriptor open for pread when mapping fails.
 * ReadAt returns a view into the mapping, or fills the caller's Buffer when there is no mapping. A
 * moved-from reader owns neither the mapping nor the descriptor, so only one destructor releases
 * them.
 */
#include "combining/detail/random_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/error.h"

namespace lexiscribe::combine_detail {

RandomReader::RandomReader(const std::filesystem::path& name, const std::filesystem::path& displayName)
    : m_name(displayName.empty() ? name : displayName) {
  m_fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) ThrowIoError("cannot open", m_name);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    ::close(m_fd);
    ThrowIoError("cannot read", m_name);
  }
  m_size = static_cast<std::uint64_t>(st.st_size);
  // An empty file is never mapped; the reader then keeps no descriptor, and every ReadAt returns
  // an empty view.
  if (m_size > 0) {
    void* map = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, m_fd, 0);
    // When mapping fails, m_fd stays open and ReadAt reads with pread.
    if (map != MAP_FAILED) {
      m_map = static_cast<const char*>(map);
      // Entries are read in headword order, not file order: no read-ahead around each one.
      ::madvise(map, m_size, MADV_RANDOM);
      // The mapping keeps the file; the descriptor is not needed any more.
      ::close(m_fd);
      m_fd = -1;
    }
  } else {
    ::close(m_fd);  // nothing to read
    m_fd = -1;
  }
}

RandomReader::~RandomReader() {
  if (m_map) ::munmap(const_cast<char*>(m_map), m_size);
  if (m_fd >= 0) ::close(m_fd);
}

RandomReader::RandomReader(RandomReader&& other) noexcept
    : m_name(std::move(other.m_name)), m_fd(other.m_fd), m_size(other.m_size), m_map(other.m_map) {
  other.m_fd = -1;
  other.m_map = nullptr;
}

std::string_view RandomReader::ReadAt(std::uint64_t Position, std::size_t Length, std::string& Buffer) const {
  if (Position >= m_size) return {};
  // Clamped to the bytes that remain: Position 90 and Length 20 in a 100-byte file give 10 bytes.
  const auto available = static_cast<std::size_t>(std::min<std::uint64_t>(Length, m_size - Position));
  if (m_map) return std::string_view(m_map + Position, available);
  Buffer.resize(available);
  std::size_t done = 0;
  while (done < available) {
    const ssize_t got = ::pread(m_fd, Buffer.data() + done, available - done, static_cast<off_t>(Position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowIoError("cannot read", m_name);
    // A read interrupted by a signal (EINTR) is retried; a read that returns zero bytes ends the
    // loop early, and Buffer is cut to what arrived.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  Buffer.resize(done);
  return Buffer;
}

}  // namespace lexiscribe::combine_detail
