#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace lexiscribe {

// A list (one word, setting or pattern a line) read as it arrives, by the rules of ListLines: a
// UTF-16 text with its byte-order mark converted to UTF-8, a UTF-8 mark dropped, lines cut at CR LF,
// a lone CR and a lone LF, no empty line after a final break. Memory holds one line and a buffer
// whatever the list's length, and a fault is met where it stands: a zero byte, a line longer than a
// headword can be, or UTF-16 that does not decode is Error(Format) naming the file and the line as
// soon as that line is read.
//
// Reads a regular file, a pipe or FIFO (a list made by a command, "<(command)"), a terminal, or
// standard input ("-", whatever it is); other devices named, which may never end (/dev/zero), are
// refused, and so are folders and sockets.
class TListStream {
 public:
  // Opens Name ("-": standard input, named "standard input" in messages). Error(Io) naming it when
  // it cannot be opened or is not something a list is read from.
  explicit TListStream(const std::filesystem::path& Name);
  ~TListStream();
  TListStream(const TListStream&) = delete;
  TListStream& operator=(const TListStream&) = delete;

  // The next line without its break; false at the end of the list.
  bool Next(std::string& Line);
  // The name messages use.
  const std::filesystem::path& Name() const { return m_name; }
  // The number of the line Next returned last, from 1.
  std::uint64_t LineNumber() const { return m_line; }
  // Bytes read so far, and the file's size when it has one (0 for a stream), for progress.
  std::uint64_t BytesRead() const { return m_read; }
  std::uint64_t Size() const { return m_size; }

 private:
  // Reads more into m_text (converted from UTF-16 when the list is); false at the end.
  bool Fill();

  std::filesystem::path m_name;
  int m_fd = -1;
  bool m_ownFd = false;
  bool m_started = false;  // the byte-order mark was looked for
  int m_utf16 = 0;         // 0: not UTF-16; 1: little-endian; 2: big-endian
  bool m_eof = false;
  std::string m_raw;       // UTF-16 bytes not converted yet (an odd byte, a high surrogate)
  std::string m_text;      // text not yet returned, from m_pos
  std::size_t m_pos = 0;
  std::uint64_t m_line = 0;
  std::uint64_t m_read = 0;
  std::uint64_t m_size = 0;
};

}  // namespace lexiscribe
