#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace lexiscribe {

// Bytes read in order from somewhere other than a file (a text held in memory, a dictionary's
// entries written out as text). The caller answers for it ending.
class TByteStream {
 public:
  virtual ~TByteStream() = default;
  // Up to Size bytes into Buffer; 0 only at the end. May throw (Error(Cancelled) to stop).
  virtual std::size_t Read(char* Buffer, std::size_t Size) = 0;
  // The stream's length when known (for progress), else 0.
  virtual std::uint64_t Length() const { return 0; }
};

// A text held in memory as a stream; Text must outlive it.
class TMemoryStream : public TByteStream {
 public:
  explicit TMemoryStream(std::string_view Text) : m_text(Text) {}
  std::size_t Read(char* Buffer, std::size_t Size) override;
  std::uint64_t Length() const override { return m_text.size(); }

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

// Reads a file line by line through one large buffer, fast enough to scan hundreds of MB at disk
// speed. A line ends at CR LF, at a lone LF or at a lone CR; the break is not part of the line, and
// a last line without a break is still returned. Positions are byte offsets in the file, counted as
// the bytes are (a CR LF counts 2, a lone LF or CR 1), so they can be used to seek back to a line.
// Only regular files are read: a device, FIFO or socket could hold a text that never ends.
class LineReader {
 public:
  // Receives, piece by piece, the bytes of a line too long to hold (see Next with MaxLength).
  using LongLineSink = std::function<void(std::string_view Piece)>;

  // Opens the file; Error(Io) naming it when it cannot, or when it is not a regular file (the check is
  // made before anything waits on it, so a FIFO is refused at once).
  explicit LineReader(const std::filesystem::path& name, std::size_t bufferSize = std::size_t{4} << 20);
  // Reads Stream instead of a file; FileSize() is the stream's Length().
  explicit LineReader(std::unique_ptr<TByteStream> Stream, std::size_t bufferSize = std::size_t{4} << 20);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its break; false at the end of the file. The view stays valid until the
  // next call. BreakLength is 2, 1 or 0 (last line without a break).
  bool Next(std::string_view& line, std::size_t& breakLength);
  bool Next(std::string_view& line) {
    std::size_t ignored = 0;
    return Next(line, ignored);
  }
  // The same, with memory bounded for lines longer than MaxLength bytes: such a line is not held. Its
  // bytes go to LongLine in pieces as they are read (the first piece starts the line), line is then
  // empty and WasLong() true; positions stay exact. LongLine may throw to stop at once.
  bool Next(std::string_view& line, std::size_t& breakLength, std::size_t MaxLength, const LongLineSink& LongLine);
  // Whether the line last returned was longer than the MaxLength it was read with.
  bool WasLong() const { return m_long; }
  // The first byte of the last line's break: '\r' (CR LF or a lone CR), '\n', or 0 for none.
  char BreakChar() const { return m_breakChar; }
  // Offset of the first byte not yet returned (the start of the next line).
  std::uint64_t Position() const { return m_bufferOffset + m_begin; }
  // Offset at which the line last returned begins.
  std::uint64_t LineStart() const { return m_lineStart; }
  // Size of the file when it was opened.
  std::uint64_t FileSize() const { return m_fileSize; }

 private:
  // Moves the unread bytes to the front and reads more; false when the file has ended.
  bool Refill();

  std::filesystem::path m_name;
  int m_fd = -1;
  std::unique_ptr<TByteStream> m_stream;
  std::string m_buffer;
  std::size_t m_begin = 0;      // first unread byte in m_buffer
  std::size_t m_end = 0;        // end of the valid bytes in m_buffer
  std::size_t m_scanned = 0;    // bytes after m_begin already known to hold no break
  std::uint64_t m_bufferOffset = 0;  // file offset of m_buffer[0]
  std::uint64_t m_lineStart = 0;
  std::uint64_t m_fileSize = 0;
  bool m_eof = false;
  bool m_long = false;
  char m_breakChar = 0;
};

}  // namespace lexiscribe
