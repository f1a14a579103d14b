#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lexiscribe::detail {

// A scratch file made with mkstemp in a given folder and unlinked at once, so it disappears on
// every path (errors, cancel, crash). Written sequentially, then read back once from the start.
class SpillFile {
 public:
  // folder: where the scratch file lives; owner: the file named in error messages.
  SpillFile(const std::filesystem::path& folder, std::filesystem::path owner);
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  void Write(std::string_view bytes);
  std::uint64_t Size() const { return m_size; }
  // Hands every byte written so far to sink, in order, in chunks of up to 1 MiB.
  void CopyTo(const std::function<void(std::string_view)>& sink);

 private:
  void Flush();

  int m_fd = -1;
  std::filesystem::path m_owner;
  std::string m_buffer;
  std::uint64_t m_size = 0;
};

}  // namespace lexiscribe::detail
