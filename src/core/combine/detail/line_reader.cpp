/*
 * Reads a file one line at a time through a 1 MiB buffer that grows when a single line fills it.
 * Fill moves the unread rest to the front before each read, so buffer positions change. ReadLine
 * strips LF or CR LF and records in LastLineSpan how many bytes the line took. The indexer sums
 * these spans to get entry offsets.
 */
#include "combine/detail/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/error.h"

namespace lexiscribe::combine_detail {

namespace {
constexpr std::size_t kChunk = 1 << 20;
}

// The buffer is zero-filled to its full size up front, because Fill reads straight into the space
// between m_end and the buffer's end.
LineReader::LineReader(const std::filesystem::path& name) : m_name(name), m_buffer(kChunk, '\0') {
  m_fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) ThrowIoError("cannot open", name);
}

LineReader::~LineReader() {
  if (m_fd >= 0) ::close(m_fd);
}

bool LineReader::Fill() {
  if (m_eof) return false;
  if (m_begin > 0) {
    // Compacting invalidates every string_view from an earlier ReadLine, so a returned line stays
    // usable only until the next ReadLine or AtEnd.
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  // The buffer is still full after compaction, so one unfinished line takes all of it; doubling
  // gives read room. Example: a 3 MiB line grows the buffer to 2, then 4 MiB.
  if (m_end == m_buffer.size()) m_buffer.resize(m_buffer.size() * 2);  // a line longer than the buffer
  for (;;) {
    const ssize_t got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    // A read interrupted by a signal is retried rather than treated as an error.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowIoError("cannot read", m_name);
    if (got == 0) {
      m_eof = true;
      return false;
    }
    m_end += static_cast<std::size_t>(got);
    return true;
  }
}

bool LineReader::AtEnd() { return m_begin == m_end && !Fill(); }

std::string_view LineReader::ReadLine() {
  std::size_t searched = m_begin;
  for (;;) {
    const void* hit = std::memchr(m_buffer.data() + searched, '\n', m_end - searched);
    if (hit) {
      const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(hit) - m_buffer.data());
      std::size_t lineEnd = lf;
      // A CR counts as part of the break only when it sits inside the current line, just before
      // the LF.
      if (lineEnd > m_begin && m_buffer[lineEnd - 1] == '\r') --lineEnd;
      std::string_view line(m_buffer.data() + m_begin, lineEnd - m_begin);
      m_lastSpan = lf + 1 - m_begin;
      m_begin = lf + 1;
      return line;
    }
    const std::size_t scanned = m_end - m_begin;
    if (!Fill()) {
      std::string_view line(m_buffer.data() + m_begin, m_end - m_begin);
      // A last line without LF is given two extra bytes, as if CR LF ended it. EntryCopier then
      // finds the entry two bytes short and writes CR LF.
      m_lastSpan = line.size() + 2;
      m_begin = m_end;
      return line;
    }
    // Fill moved the unread bytes to offset 0, so the search resumes after the bytes already
    // scanned and not from the old offset.
    searched = m_begin + scanned;
  }
}

}  // namespace lexiscribe::combine_detail
