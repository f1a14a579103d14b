#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace lexiscribe {

// What went wrong, for callers that react differently (tests check it; users read the text).
enum class ErrorKind {
  Io,           // a file could not be opened, read, written or renamed
  Format,       // the file's bytes do not make a valid dictionary (damaged, truncated, sizes out of range)
  Unsupported,  // a valid file we decline to read (a block kind we cannot decode, ...)
  Locked,       // a dictionary locked to its owner: the registration code or user id is missing or wrong
  Index,        // a position outside a list
  NotFound,     // a key or word that is not there
  Cancelled,    // the user asked to stop
  Regex,        // a pattern that does not compile
  Usage,        // a caller passed arguments that make no sense
};

// The one error type of the core. `what()` is the full text a user reads:
// "FILE: message" (plus " (at offset N)" when an offset is known).
class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message, const std::filesystem::path& file = {},
        std::optional<std::uint64_t> offset = std::nullopt);

  ErrorKind Kind() const noexcept { return m_kind; }
  const std::string& Message() const noexcept { return m_message; }
  const std::filesystem::path& File() const noexcept { return m_file; }
  std::optional<std::uint64_t> Offset() const noexcept { return m_offset; }

  // The same error for another file (keeps kind and offset): used where a low-level routine
  // does not know which file its bytes came from.
  Error WithFile(const std::filesystem::path& file) const;

 private:
  ErrorKind m_kind;
  std::string m_message;
  std::filesystem::path m_file;
  std::optional<std::uint64_t> m_offset;
};

// Error of kind Io with the text of errno appended ("cannot open: No such file or directory").
[[noreturn]] void ThrowIoError(const std::string& what, const std::filesystem::path& file);

}  // namespace lexiscribe
