#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lexiscribe::combine_detail {

// An input opened once and read at any position (64-bit), for copying entries by position.
class RandomReader {
 public:
  explicit RandomReader(const std::filesystem::path& name);
  ~RandomReader();
  RandomReader(RandomReader&& other) noexcept;
  RandomReader& operator=(RandomReader&&) = delete;
  RandomReader(const RandomReader&) = delete;
  RandomReader& operator=(const RandomReader&) = delete;

  // Reads up to Length bytes at Position into Out (replacing its contents); fewer at the end of the
  // file. Returns the number of bytes read.
  std::size_t ReadAt(std::uint64_t Position, std::size_t Length, std::string& Out) const;
  const std::filesystem::path& Name() const { return m_name; }

 private:
  std::filesystem::path m_name;
  int m_fd = -1;
};

}  // namespace lexiscribe::combine_detail
