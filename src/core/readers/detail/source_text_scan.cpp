#include "readers/detail/source_text_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "common/error.h"

namespace lexiscribe::detail {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

bool IsBlank(std::string_view line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) > 0x20) return false;
  return true;
}

// Headwords in messages: cut long ones.
std::string Quoted(std::string_view text) {
  return text.size() > 60 ? fmt::format("\"{}...\"", text.substr(0, 60)) : fmt::format("\"{}\"", text);
}

}  // namespace

bool IsEndLine(std::string_view Line) {
  std::size_t begin = 0, end = Line.size();
  while (begin < end && static_cast<unsigned char>(Line[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(Line[end - 1]) <= 0x20) --end;
  return Line.substr(begin, end - begin) == "</>";
}

SourceTextScanner::SourceTextScanner(std::filesystem::path Name) : m_name(std::move(Name)) {
  m_fd = ::open(m_name.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) ThrowIoError("cannot open", m_name);
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) ThrowIoError("cannot read", m_name);
  if (!S_ISREG(info.st_mode)) {
    ::close(m_fd);
    m_fd = -1;
    throw Error(ErrorKind::Io, "not a regular file", m_name);
  }
  m_fileSize = static_cast<std::uint64_t>(info.st_size);
}

SourceTextScanner::~SourceTextScanner() {
  if (m_fd >= 0) ::close(m_fd);
}

bool SourceTextScanner::ReadLine() {
  m_line.clear();
  m_lineStart = m_pos;
  bool any = false;
  for (;;) {
    if (m_bufferPos == m_buffer.size()) {
      m_buffer.resize(kBufferSize);
      ssize_t got;
      do {
        got = ::read(m_fd, m_buffer.data(), m_buffer.size());
      } while (got < 0 && errno == EINTR);
      if (got < 0) ThrowIoError("cannot read", m_name);
      m_buffer.resize(static_cast<std::size_t>(got));
      m_bufferPos = 0;
      if (got == 0) break;
    }
    const char* start = m_buffer.data() + m_bufferPos;
    const std::size_t left = m_buffer.size() - m_bufferPos;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', left));
    const std::size_t take = newline ? static_cast<std::size_t>(newline - start) : left;
    m_line.append(start, take);
    const std::size_t consumed = newline ? take + 1 : take;
    m_bufferPos += consumed;
    m_pos += consumed;
    any = true;
    if (newline) {
      if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
      break;
    }
  }
  if (!any) return false;
  ++m_lineNumber;
  if (m_lineStart == 0 && m_line.starts_with("\xEF\xBB\xBF")) {
    m_bom = true;
    m_line.erase(0, 3);
  }
  return true;
}

bool SourceTextScanner::Next(SourceTextEntry& Entry) {
  if (!ReadLine()) return false;
  Entry.HeadWord = m_line;
  Entry.Line = m_lineNumber;
  Entry.BodyOffset = m_pos;
  bool blank = IsBlank(m_line);
  if (IsEndLine(m_line))
    throw Error(ErrorKind::Format,
                fmt::format("line {}: an end line \"</>\" stands where a headword is expected", m_lineNumber),
                m_name);
  while (ReadLine()) {
    if (IsEndLine(m_line)) {
      if (Entry.HeadWord.empty())
        throw Error(ErrorKind::Format,
                    fmt::format("line {}: the headword is empty (a blank line after an end line \"</>\"?)",
                                Entry.Line),
                    m_name);
      Entry.BodySize = m_lineStart - Entry.BodyOffset;
      return true;
    }
    blank = blank && IsBlank(m_line);
  }
  if (blank) return false;  // only blank lines after the last entry
  throw Error(ErrorKind::Format,
              fmt::format("line {}: the entry {} has no end line \"</>\"", Entry.Line, Quoted(Entry.HeadWord)),
              m_name);
}

}  // namespace lexiscribe::detail
