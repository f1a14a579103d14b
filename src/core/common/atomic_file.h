#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace lexiscribe {

// An output file written to a temporary file beside the target and renamed into place by Commit(),
// so a failed or cancelled write never destroys the previous file. Destroying it uncommitted removes
// the temporary file. A replaced file keeps its permission bits; a symbolic link is followed, so the
// link stays and the file it names gets the new content. Writes are buffered; every failure throws Error(Io) naming the target.
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes);
  void Write(const void* data, std::size_t size);
  // Writes at an absolute position (used to patch a count written earlier), then returns to the end.
  void WriteAt(std::uint64_t position, const void* data, std::size_t size);
  std::uint64_t Position() const { return m_written; }
  // Flushes, syncs nothing, renames over the target. After Commit the object is inert.
  void Commit();

  const std::filesystem::path& Target() const { return m_target; }

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_replace;  // m_target with symbolic links followed
  std::filesystem::path m_temp;
  std::FILE* m_file = nullptr;
  std::uint64_t m_written = 0;
};

}  // namespace lexiscribe
