#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lexiscribe::combine_detail {

// An input opened once and read at any position (64-bit), for copying entries by position. The file
// is mapped into memory when it can be, so a read costs no system call; it must then not be
// shortened while the reader exists, which holds for the combine's own scratch files (the only files
// it reads this way). A mapped file holds no file descriptor open, so a merge of many inputs needs
// none per input. Without a mapping it reads with pread. Errors name DisplayName (empty: the file),
// the input a scratch file was made from.
class RandomReader {
 public:
  explicit RandomReader(const std::filesystem::path& name, const std::filesystem::path& displayName = {});
  ~RandomReader();
  RandomReader(RandomReader&& other) noexcept;
  RandomReader& operator=(RandomReader&&) = delete;
  RandomReader(const RandomReader&) = delete;
  RandomReader& operator=(const RandomReader&) = delete;

  // Up to Length bytes at Position; fewer (or none) at the end of the file. The view stays valid
  // until the next call with the same Buffer or the reader's end.
  std::string_view ReadAt(std::uint64_t Position, std::size_t Length, std::string& Buffer) const;
  std::uint64_t Size() const { return m_size; }
  const std::filesystem::path& Name() const { return m_name; }

 private:
  std::filesystem::path m_name;
  int m_fd = -1;
  std::uint64_t m_size = 0;
  const char* m_map = nullptr;
};

}  // namespace lexiscribe::combine_detail
