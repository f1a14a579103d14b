#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace lexiscribe {

// File and folder helpers shared by the readers, the exports and the combine.

// The system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path GetTempDir();

// A scratch file made by CreateTempFile. It is removed when the object is destroyed, on every path,
// errors included, unless Release() was called. Movable, not copyable.
class TempFile {
 public:
  TempFile() = default;
  explicit TempFile(std::filesystem::path path) : m_path(std::move(path)) {}
  ~TempFile();
  TempFile(TempFile&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // Keeps the file on disk; the object forgets it.
  std::filesystem::path Release();
  // Removes the file now (no error when it is already gone).
  void Remove();

 private:
  std::filesystem::path m_path;
};

// Creates a new, empty, uniquely named file (mkstemp) in Folder (blanks at both ends ignored;
// empty: GetTempDir()) whose name starts with Prefix (empty: "dict"). Throws Error(Io) with the
// system's reason when it cannot.
TempFile CreateTempFile(std::string_view Prefix = {}, std::string_view Folder = {});

// Size of the file in bytes; -1 when there is none.
std::int64_t GetFileSize64(const std::filesystem::path& Name);

// Which time GetFileDateTime returns.
enum class FileTimeKind { Creation = 0, LastWrite = 1, LastAccess = 2 };

// The file's time in local time at the two-second resolution of a DOS date and time (odd seconds
// drop to the even second below), as days since 30 December 1899 with the time as the fraction;
// 0 when the file does not exist. Creation falls back to the last write where the file system keeps
// no birth time.
double GetFileDateTime(const std::filesystem::path& Name, FileTimeKind Kind);

// Creates or replaces Name (through a temporary file beside it) with Text by the line-list rule:
// the text ends at its first zero byte, every line followed by CR LF, no byte-order mark.
void SaveTextToFile(std::string_view Text, const std::filesystem::path& Name);

// Creates or replaces Name (through a temporary file beside it) with the first Count bytes of Data
// (all of Data when it holds fewer), unchanged.
void WriteBufferToFile(std::string_view Data, const std::filesystem::path& Name,
                       std::size_t Count = std::numeric_limits<std::size_t>::max());

// Creates Folder with all missing parents; Error(Io) naming the folder when it cannot.
void EnsureFolder(const std::filesystem::path& Folder);

// Whether A and B name one and the same existing file: same device and inode, symbolic links
// followed. False when either does not exist.
bool SameFile(const std::filesystem::path& A, const std::filesystem::path& B);

// Refuses (Error(Usage) naming Output) an output that is the same file as one of Inputs, so that no
// command writes over what it reads. Empty names and "-" are skipped.
void CheckNotAnInput(const std::filesystem::path& Output, std::span<const std::filesystem::path> Inputs);

// Checks, before long work, that Output can be written as AtomicFile writes it: "-", an existing
// character device or FIFO that may be written, or a file (or a name not yet taken) in an existing
// folder that may be written. Error(Io) naming Output says what is wrong.
void CheckOutputWritable(const std::filesystem::path& Output);

// The whole file as bytes; Error(Io) naming the file when it cannot be read or is not a regular file
// (a folder, device, FIFO or socket).
std::string ReadFileBytes(const std::filesystem::path& Name);

// The same file read piece by piece, so that a large file is never held twice: Size learns the
// file's size once it is open and checked, then Piece gets its bytes in order, at most PieceSize at
// a time. Errors as ReadFileBytes.
void ReadFilePieces(const std::filesystem::path& Name, const std::function<void(std::uint64_t)>& Size,
                    const std::function<void(std::string_view)>& Piece, std::size_t PieceSize = 1 << 20);

}  // namespace lexiscribe
