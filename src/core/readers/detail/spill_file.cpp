/*
 * Keeps spilled bytes in an unnamed temporary file in a given folder and reads them back in order.
 * The file is made with mkstemp and unlinked at once, so it has no name and its space is freed
 * when the descriptor closes. Write buffers pieces in 1 MiB chunks, and CopyTo flushes the buffer
 * and then streams everything written so far to a sink.
 */
#include "readers/detail/spill_file.h"

#include <unistd.h>

#include <cerrno>

#include "common/error.h"

namespace lexiscribe::detail {

namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

SpillFile::SpillFile(const std::filesystem::path& folder, std::filesystem::path owner)
    : m_owner(std::move(owner)) {
  // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on "." + a string at -O3.
  std::string name(".");
  name.append(m_owner.filename().string()).append(".spill.XXXXXX");
  std::string pattern = (folder / name).string();
  m_fd = ::mkstemp(pattern.data());
  if (m_fd < 0) ThrowIoError("cannot create a temporary file in " + folder.string(), m_owner);
  ::unlink(pattern.c_str());
  m_buffer.reserve(kChunk);
}

SpillFile::~SpillFile() {
  if (m_fd >= 0) ::close(m_fd);
}

void SpillFile::Write(std::string_view bytes) {
  // m_size counts every byte accepted, whether buffered or written, and CopyTo reads back up to
  // it.
  m_size += bytes.size();
  // The buffer is flushed first when the new bytes do not fit, which keeps the bytes in order.
  if (m_buffer.size() + bytes.size() > kChunk) Flush();
  // A piece of 1 MiB or more is written at once. For example, a 3 MiB piece is copied into the
  // buffer and flushed.
  if (bytes.size() >= kChunk) {
    m_buffer.assign(bytes);
    Flush();
    return;
  }
  m_buffer.append(bytes);
}

void SpillFile::Flush() {
  const char* data = m_buffer.data();
  std::size_t left = m_buffer.size();
  while (left > 0) {
    const ssize_t written = ::write(m_fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, so the loop cannot spin forever.
    if (written <= 0) ThrowIoError("cannot write a temporary file", m_owner);
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  m_buffer.clear();
}

void SpillFile::CopyTo(const std::function<void(std::string_view)>& sink) {
  // Flushing first makes the file hold every byte written so far. pread leaves the write offset
  // alone, so more Write calls may follow.
  Flush();
  std::string chunk(kChunk, '\0');
  std::uint64_t position = 0;
  while (position < m_size) {
    const ssize_t got = ::pread(m_fd, chunk.data(), chunk.size(), static_cast<off_t>(position));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) ThrowIoError("cannot read a temporary file", m_owner);
    sink(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    position += static_cast<std::uint64_t>(got);
  }
}

}  // namespace lexiscribe::detail
