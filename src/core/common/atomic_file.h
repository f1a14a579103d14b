#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace lexiscribe {

// An output file. A regular file (or a name that does not exist yet) is written to a temporary file
// beside the target and renamed into place by Commit(), so a failed or cancelled write never
// destroys the previous file; a replaced file keeps its permission bits. A symbolic link is followed:
// its final target is replaced that way and the link stays. An existing character device or FIFO,
// and "-" (standard output), are written into directly, since they cannot be replaced. Any other
// kind of file (a folder, a socket, a block device) is refused.
//
// Destroying it uncommitted removes the temporary file. Writes are buffered; every failure throws
// Error(Io) naming the target.
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes);
  void Write(const void* data, std::size_t size);
  // Writes at an absolute position (used to patch a count written earlier), then returns to the end.
  // Not possible for a stream (standard output, a device, a FIFO): throws Error(Io).
  void WriteAt(std::uint64_t position, const void* data, std::size_t size);
  std::uint64_t Position() const { return m_written; }
  // Flushes and renames over the target (a stream is flushed only). After Commit the object is inert.
  void Commit();

  const std::filesystem::path& Target() const { return m_target; }
  // Whether the output is written in place (standard output, a character device or a FIFO).
  bool IsStream() const { return m_temp.empty(); }

 private:
  void OpenStream(int fd);

  std::filesystem::path m_target;  // as named by the caller, for messages
  std::filesystem::path m_final;   // the file that is replaced (a link's target)
  std::filesystem::path m_temp;    // empty when written in place
  std::FILE* m_file = nullptr;
  std::uint64_t m_written = 0;
};

// Whether Name stands for standard output ("-").
bool IsStandardOutput(const std::filesystem::path& Name);
// Whether AtomicFile writes Name in place: standard output, or an existing character device or FIFO
// (symbolic links followed).
bool IsStreamTarget(const std::filesystem::path& Name);

// The process's file-creation mask, read once (without changing it).
unsigned ProcessUmask();

}  // namespace lexiscribe
