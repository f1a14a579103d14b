/*
 * Reads a file through one buffer with POSIX read, splitting lines at CR LF, LF or a lone CR. Fill
 * slides the unread bytes to the front and appends the next read, doubling the buffer when one
 * line fills it. Every byte read goes to the copy at once, so the copy matches the file byte for
 * byte. The views ReadLine returns point into the buffer, which Fill may move or reallocate.
 */
#include "combining/detail/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/atomic_file.h"
#include "common/error.h"

namespace lexiscribe::combine_detail {

namespace {
constexpr std::size_t kChunk = 1 << 20;
}

LineReader::LineReader(const std::filesystem::path& name, AtomicFile* copy)
    : m_name(name), m_copy(copy), m_buffer(kChunk, '\0') {
  m_fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) ThrowIoError("cannot open", name);
}

LineReader::~LineReader() {
  if (m_fd >= 0) ::close(m_fd);
}

bool LineReader::Fill() {
  if (m_eof) return false;
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  // After the slide, a full buffer holds one unfinished line: 1 MiB grows to 2 MiB so that the
  // read has room.
  if (m_end == m_buffer.size()) m_buffer.resize(m_buffer.size() * 2);  // a line longer than the buffer
  for (;;) {
    const ssize_t got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    // A read interrupted by a signal is retried rather than reported as an error.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowIoError("cannot read", m_name);
    if (got == 0) {
      m_eof = true;
      return false;
    }
    if (m_copy) m_copy->Write(m_buffer.data() + m_end, static_cast<std::size_t>(got));
    m_end += static_cast<std::size_t>(got);
    return true;
  }
}

bool LineReader::AtEnd() { return m_begin == m_end && !Fill(); }

std::string_view LineReader::ReadLine() {
  const auto take = [this](std::size_t lineEnd, std::size_t breakLength) {
    const std::string_view line(m_buffer.data() + m_begin, lineEnd - m_begin);
    m_lastSpan = lineEnd + breakLength - m_begin;
    m_begin = lineEnd + breakLength;
    return line;
  };
  std::size_t searched = m_begin;
  for (;;) {
    const char* base = m_buffer.data();
    const auto* lf = static_cast<const char*>(std::memchr(base + searched, '\n', m_end - searched));
    const std::size_t limit = lf ? static_cast<std::size_t>(lf - base) : m_end;
    // A CR is looked for only before the first LF, so in "a\r\nb" the line ends at the CR with a
    // break of 2.
    const auto* cr = static_cast<const char*>(std::memchr(base + searched, '\r', limit - searched));
    if (cr) {
      const auto at = static_cast<std::size_t>(cr - base);
      if (at + 1 < m_end) return take(at, base[at + 1] == '\n' ? 2 : 1);
      // The CR is the last byte held: whether an LF follows is in the next read.
      const std::size_t before = at - m_begin;
      // At the end of the file a trailing CR is a lone break of length 1.
      if (!Fill()) return take(m_begin + before, 1);
      searched = m_begin + before;
      continue;
    }
    if (lf) return take(limit, 1);
    const std::size_t scanned = m_end - m_begin;
    if (!Fill()) {
      std::string_view line(m_buffer.data() + m_begin, m_end - m_begin);
      m_lastSpan = line.size() + 2;
      m_begin = m_end;
      return line;
    }
    // Bytes already searched are skipped; the offset is taken from m_begin because Fill moved
    // them.
    searched = m_begin + scanned;
  }
}

}  // namespace lexiscribe::combine_detail
