#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lexiscribe::detail {

// A file opened for reading by position (pread), closed with the object.
class TRandomAccessFile {
 public:
  // Throws Error(Io) when the file cannot be opened or is not a regular file.
  explicit TRandomAccessFile(const std::filesystem::path& Name);
  ~TRandomAccessFile();
  TRandomAccessFile(const TRandomAccessFile&) = delete;
  TRandomAccessFile& operator=(const TRandomAccessFile&) = delete;

  std::uint64_t Size() const { return m_size; }
  // Reads exactly Size bytes at Pos into Out (resized). The caller checks the range against Size();
  // a short read (the file shrank) throws Error(Format), a read error Error(Io).
  void ReadAt(std::uint64_t Pos, std::size_t Size, std::string& Out) const;

 private:
  std::filesystem::path m_name;
  int m_fd = -1;
  std::uint64_t m_size = 0;
};

}  // namespace lexiscribe::detail
