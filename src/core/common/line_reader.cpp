/*
 * Reads lines from a file descriptor or a TByteStream through one buffer that slides forward:
 * Refill moves the unread bytes to the front and appends more, and Next scans for breaks, using
 * m_scanned so bytes already searched are not searched again. m_bufferOffset plus m_begin always
 * gives the file position, so positions survive every move and every dropped piece of a long line.
 */
#include "common/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/error.h"

namespace lexiscribe {

namespace {

// First CR or LF in [p, end), or end. Two memchr passes beat a byte loop by far on long lines.
const char* FindBreak(const char* p, const char* end) {
  // Searching for CR only up to the first LF finds whichever comes first without scanning past it.
  const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  const char* limit = lf ? lf : end;
  const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(limit - p)));
  return cr ? cr : limit;
}

}  // namespace

LineReader::LineReader(const std::filesystem::path& name, std::size_t bufferSize) : m_name(name) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it is refused below.
  m_fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (m_fd < 0) ThrowIoError("cannot open", name);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    // Kept across close, which may change errno, so the message gives the reason fstat failed.
    const int code = errno;
    ::close(m_fd);
    errno = code;
    ThrowIoError("cannot read", name);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(m_fd);
    throw Error(ErrorKind::Io, "cannot read: it is a folder", name);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(m_fd);
    throw Error(ErrorKind::Io, "cannot read: not a regular file (a device, FIFO or socket)", name);
  }
  ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
  m_fileSize = static_cast<std::uint64_t>(st.st_size);
  ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // At least 16 bytes.
  m_buffer.resize(bufferSize < 16 ? 16 : bufferSize);
}

std::size_t TMemoryStream::Read(char* Buffer, std::size_t Size) {
  // At the end m_at equals the size and 0 is returned, the stream's end signal.
  const std::size_t n = std::min(Size, m_text.size() - m_at);
  std::memcpy(Buffer, m_text.data() + m_at, n);
  m_at += n;
  return n;
}

LineReader::LineReader(std::unique_ptr<TByteStream> Stream, std::size_t bufferSize)
    : m_name("text"), m_stream(std::move(Stream)) {
  m_fileSize = m_stream->Length();
  m_buffer.resize(bufferSize < 16 ? 16 : bufferSize);
}

LineReader::~LineReader() {
  if (m_fd >= 0) ::close(m_fd);
}

bool LineReader::Refill() {
  if (m_eof) return false;
  if (m_begin > 0) {
    // Adding m_begin to m_bufferOffset keeps Position() unchanged by the move.
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_bufferOffset += m_begin;
    m_end -= m_begin;
    m_begin = 0;
  }
  // A full buffer with nothing freed means one line fills it; doubling lets it be held unless
  // Next's MaxLength hands it to LongLine instead.
  if (m_end == m_buffer.size()) m_buffer.resize(m_buffer.size() * 2);  // a line longer than the buffer
  if (m_stream) {
    const std::size_t n = m_stream->Read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (n == 0) {
      m_eof = true;
      return false;
    }
    m_end += n;
    return true;
  }
  for (;;) {
    const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("cannot read", m_name);
    }
    if (n == 0) {
      m_eof = true;
      return false;
    }
    m_end += static_cast<std::size_t>(n);
    return true;
  }
}

bool LineReader::Next(std::string_view& line, std::size_t& breakLength) {
  return Next(line, breakLength, std::numeric_limits<std::size_t>::max(), {});
}

bool LineReader::Next(std::string_view& line, std::size_t& breakLength, std::size_t MaxLength,
                      const LongLineSink& LongLine) {
  m_long = false;
  // Taken before any bytes of a long line are dropped, so LineStart stays exact.
  const std::uint64_t lineStart = Position();
  for (;;) {
    // Read again on each turn because Refill may move or reallocate the buffer.
    const char* base = m_buffer.data();
    const char* hit = FindBreak(base + m_begin + m_scanned, base + m_end);
    const std::size_t at = static_cast<std::size_t>(hit - base);
    if (at < m_end) {
      std::size_t length = 1;
      if (*hit == '\r') {
        if (at + 1 == m_end && !m_eof) {
          // A CR at the end of the buffer may be the first half of CR LF: read on before deciding.
          m_scanned = at - m_begin;
          Refill();
          continue;
        }
        if (at + 1 < m_end && base[at + 1] == '\n') length = 2;
      }
      const std::string_view rest(base + m_begin, at - m_begin);
      m_lineStart = lineStart;
      // Once m_long is set, the last piece up to the break also goes to LongLine, however short.
      if (m_long || rest.size() > MaxLength) {
        m_long = true;
        LongLine(rest);
        line = {};
      } else {
        line = rest;
      }
      breakLength = length;
      m_breakChar = *hit;
      m_begin = at + length;
      m_scanned = 0;
      return true;
    }
    if (m_long || m_end - m_begin > MaxLength) {
      // Too long to hold: hand over what is here and forget it, so the buffer never grows.
      m_long = true;
      LongLine(std::string_view(base + m_begin, m_end - m_begin));
      // Every byte up to m_end is dropped, so the buffer's file offset advances by m_end.
      m_bufferOffset += m_end;
      m_begin = m_end = m_scanned = 0;
    } else {
      m_scanned = m_end - m_begin;
    }
    if (!Refill()) {
      // No bytes left means an empty file or a last line that had its break: "a\n" yields "a" then
      // false, "a" yields "a" with breakLength 0.
      if (!m_long && m_begin == m_end) return false;
      m_lineStart = lineStart;
      line = m_long ? std::string_view() : std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
      breakLength = 0;
      m_breakChar = 0;
      m_begin = m_end;
      m_scanned = 0;
      return true;
    }
  }
}

}  // namespace lexiscribe
