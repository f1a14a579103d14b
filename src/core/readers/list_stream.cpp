#include "readers/list_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "common/charset.h"
#include "common/error.h"
#include "common/text.h"
#include "readers/source_text_scan.h"

namespace lexiscribe {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// Whether a character device is one that ends: /dev/null, or a terminal (Ctrl+D).
bool DeviceEnds(int fd, const struct stat& st) {
  if (::isatty(fd) != 0) return true;
  struct stat null {};
  return ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == st.st_rdev;
}

}  // namespace

TListStream::TListStream(const std::filesystem::path& Name) {
  if (Name == "-") {
    m_name = "standard input";
    m_fd = STDIN_FILENO;
  } else {
    m_name = Name;
    // A FIFO waits here for its writer, as every reader of one does.
    m_fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) ThrowIoError("cannot open", Name);
    m_ownFd = true;
  }
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    const int error = errno;
    if (m_ownFd) ::close(m_fd);
    errno = error;
    ThrowIoError("cannot read", m_name);
  }
  // Standard input is read as it was given (the line limit still bounds what is held).
  const bool fits = !m_ownFd || S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) ||
                    (S_ISCHR(st.st_mode) && DeviceEnds(m_fd, st));
  if (!fits) {
    if (m_ownFd) ::close(m_fd);
    throw Error(ErrorKind::Io,
                S_ISDIR(st.st_mode) ? "cannot read a list: this is a folder"
                                    : "cannot read a list: not a file, pipe or terminal (a device may never end)",
                m_name);
  }
  if (S_ISREG(st.st_mode)) m_size = static_cast<std::uint64_t>(st.st_size);
}

TListStream::~TListStream() {
  if (m_ownFd) ::close(m_fd);
}

bool TListStream::Fill() {
  if (m_eof) return false;
  char buffer[kChunk];
  ssize_t n = 0;
  for (;;) {
    n = ::read(m_fd, buffer, sizeof buffer);
    if (n >= 0) break;
    if (errno != EINTR) ThrowIoError("cannot read", m_name);
  }
  m_read += static_cast<std::uint64_t>(n);
  if (n == 0) {
    m_eof = true;
    if (!m_started) {
      // A list of a byte or two: whatever it holds is text.
      m_started = true;
      const std::string_view rest = WithoutUtf8Mark(m_raw);
      const bool any = !rest.empty();
      m_text.append(rest);
      m_raw.clear();
      if (any) return true;  // read on: the next call finds the end
    }
    if (!m_raw.empty())
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: the list starts with a UTF-16 byte-order mark, but is not valid UTF-16",
                              m_line + 1),
                  m_name);
    return false;
  }
  std::string_view bytes(buffer, static_cast<std::size_t>(n));
  if (!m_started) {
    // The mark is looked for in the first bytes, which may come in pieces from a pipe.
    m_raw.append(bytes);
    if (m_raw.size() < 3 && (m_raw == "\xFF" || m_raw == "\xFE" || m_raw == "\xEF" || m_raw == "\xEF\xBB"))
      return true;
    m_started = true;
    std::string first = std::move(m_raw);
    m_raw.clear();
    std::string_view view = first;
    if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) {
      m_utf16 = view[0] == '\xFF' ? 1 : 2;
      view.remove_prefix(2);
    } else {
      view = WithoutUtf8Mark(view);
    }
    if (!m_utf16) {
      m_text.append(view);
      return true;
    }
    m_raw.assign(view);
  } else if (!m_utf16) {
    m_text.append(bytes);
    return true;
  } else {
    m_raw.append(bytes);
  }
  // UTF-16: whole code units, and never a high surrogate without the unit after it.
  std::size_t whole = m_raw.size() & ~std::size_t{1};
  if (m_utf16 == 2)
    for (std::size_t i = 0; i + 1 < whole; i += 2) std::swap(m_raw[i], m_raw[i + 1]);
  if (whole >= 2) {
    const auto high = static_cast<unsigned char>(m_raw[whole - 1]);
    if (high >= 0xD8 && high <= 0xDB) whole -= 2;
  }
  std::string converted;
  if (!AppendUtf16LeAsUtf8(std::string_view(m_raw).substr(0, whole), converted))
    throw Error(ErrorKind::Format,
                fmt::format("line {}: the list starts with a UTF-16 byte-order mark, but is not valid UTF-16",
                            m_line + 1),
                m_name);
  // Units kept back are kept in the file's byte order, as the next bytes come.
  std::string rest = m_raw.substr(whole);
  if (m_utf16 == 2 && rest.size() >= 2)
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) std::swap(rest[i], rest[i + 1]);
  m_raw = std::move(rest);
  m_text.append(converted);
  return true;
}

bool TListStream::Next(std::string& Line) {
  std::size_t scanned = m_pos;
  for (;;) {
    const std::size_t brk = m_text.find_first_of("\r\n", scanned);
    // A CR at the end of what is read may be the first half of CR LF: read on before cutting.
    const bool open = brk == std::string::npos || (m_text[brk] == '\r' && brk + 1 == m_text.size() && !m_eof);
    const std::size_t end = brk == std::string::npos ? m_text.size() : brk;
    const std::string_view line = std::string_view(m_text).substr(m_pos, end - m_pos);
    if (line.size() > kMaxHeadWordBytes)
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: longer than {} bytes, the most a headword can have", m_line + 1,
                              kMaxHeadWordBytes),
                  m_name);
    if (line.find('\0') != std::string_view::npos)
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: a zero byte inside a word (a list is text, one word a line; a UTF-16 list "
                              "needs its byte-order mark)",
                              m_line + 1),
                  m_name);
    if (open && Fill()) {
      const std::size_t searched = end - m_pos;  // bytes of the line known to hold no break
      // Room for what is returned is reused: the text before the line is dropped.
      if (m_pos > kChunk) {
        m_text.erase(0, m_pos);
        m_pos = 0;
      }
      scanned = m_pos + searched;
      continue;
    }
    if (open && brk == std::string::npos && line.empty()) return false;  // the end, after a final break
    ++m_line;
    Line.assign(line);
    m_pos = end;
    if (m_pos < m_text.size()) m_pos += (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') ? 2 : 1;
    return true;
  }
}

}  // namespace lexiscribe
