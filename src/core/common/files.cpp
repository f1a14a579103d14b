/*
 * Wraps POSIX calls and std::filesystem for the core's file work: scratch files owned by TempFile,
 * sizes and dates, whole-file writes through AtomicFile, and checks made before long work.
 * CheckNotAnInput and CheckOutputWritable are meant to run before any output is produced, so a bad
 * output is refused at once. ReadFilePieces rejects anything but a regular file before it reports
 * the size, and ReadFileBytes gathers its pieces into one string. Failures of open, read and stat
 * become Error(Io) through ThrowIoError, which adds the text of errno.
 */
#include "common/files.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls at the end of its counted year and January and
  // February belong to the year before.
  y -= m <= 2;
  // Eras of 400 years hold 146097 days; subtracting 399 first makes the division round negative
  // years down.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March, so 1 March gives 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Worked: 1970-03-01 gives era 4, yoe 370, doy 0, doe 135139, and 584388 + 135139 - 719468 = 59.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// 1899-12-30, the day 0 of a date-time value, counted from 1970-01-01.
constexpr std::int64_t kDateTimeEpoch = -25569;

}  // namespace

std::filesystem::path GetTempDir() {
  std::error_code ec;
  // Falls back to /tmp when the library cannot give a usable folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : dir;
}

TempFile::~TempFile() { Remove(); }

// Removes the file this object held before taking the other's, and empties the other so its
// destructor removes nothing.
TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Remove();
    m_path = std::move(other.m_path);
    other.m_path.clear();
  }
  return *this;
}

// Clearing m_path after the move keeps the destructor from removing the released file.
std::filesystem::path TempFile::Release() {
  std::filesystem::path path = std::move(m_path);
  m_path.clear();
  return path;
}

void TempFile::Remove() {
  if (m_path.empty()) return;
  // Errors are ignored: a file already gone is not a failure here.
  std::error_code ignored;
  std::filesystem::remove(m_path, ignored);
  m_path.clear();
}

TempFile CreateTempFile(std::string_view Prefix, std::string_view Folder) {
  // A Folder of only blanks or control characters means the system temporary folder.
  const std::string_view trimmed = TrimControls(Folder);
  const std::filesystem::path folder = trimmed.empty() ? GetTempDir() : std::filesystem::path(trimmed);
  const std::string prefix = Prefix.empty() ? std::string("dict") : std::string(Prefix);
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  // mkstemp replaces the six X in pattern in place, so pattern then holds the real name; the
  // descriptor is closed at once and TempFile keeps only the name.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) ThrowIoError("cannot create a temporary file", folder);
  ::close(fd);
  return TempFile(pattern);
}

std::int64_t GetFileSize64(const std::filesystem::path& Name) {
  struct stat st {};
  // A folder counts as no file, as does a failed stat.
  if (::stat(Name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

double GetFileDateTime(const std::filesystem::path& Name, FileTimeKind Kind) {
  struct statx sx {};
  // STATX_BTIME is requested, but only the mask in the result says whether the file system filled
  // it in; otherwise stamp stays the last write time.
  if (::statx(AT_FDCWD, Name.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return 0;
  statx_timestamp stamp = sx.stx_mtime;
  if (Kind == FileTimeKind::LastAccess) stamp = sx.stx_atime;
  if (Kind == FileTimeKind::Creation && (sx.stx_mask & STATX_BTIME) != 0) stamp = sx.stx_btime;
  const std::time_t seconds = static_cast<std::time_t>(stamp.tv_sec);
  std::tm local {};
  if (!::localtime_r(&seconds, &local)) return 0;
  // Adding 25569 moves day 0 from 1970-01-01 to 1899-12-30, so 1970-01-01 gives 25569.
  const std::int64_t days =
      DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday)) -
      kDateTimeEpoch;
  // 13 seconds become 12.
  const int second = local.tm_sec & ~1;  // DOS times keep even seconds only
  // 12:00:13 keeps 12:00:12 and gives (43200 + 12) / 86400, about 0.50014.
  const double fraction = (local.tm_hour * 3600 + local.tm_min * 60 + second) / 86400.0;
  return static_cast<double>(days) + fraction;
}

void SaveTextToFile(std::string_view Text, const std::filesystem::path& Name) {
  AtomicFile out(Name);
  // Name is not replaced until Commit.
  out.Write(ToCrLfLines(Text));
  out.Commit();
}

void WriteBufferToFile(std::string_view Data, const std::filesystem::path& Name, std::size_t Count) {
  AtomicFile out(Name);
  // A Count larger than Data is clamped, so the default writes all of Data.
  out.Write(Data.substr(0, std::min(Count, Data.size())));
  out.Commit();
}

void EnsureFolder(const std::filesystem::path& Folder) {
  std::error_code ec;
  // An existing folder is no error; a path that exists as something else is caught by the second
  // check.
  std::filesystem::create_directories(Folder, ec);
  if (ec) throw Error(ErrorKind::Io, "cannot create folder: " + ec.message(), Folder);
  if (!std::filesystem::is_directory(Folder, ec))
    throw Error(ErrorKind::Io, "cannot create folder: a file of that name exists", Folder);
}

bool SameFile(const std::filesystem::path& A, const std::filesystem::path& B) {
  // Empty names never match, not even each other.
  if (A.empty() || B.empty()) return false;
  struct stat a {}, b {};
  // stat follows links, so a link and its target compare equal.
  if (::stat(A.c_str(), &a) != 0 || ::stat(B.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void CheckNotAnInput(const std::filesystem::path& Output, std::span<const std::filesystem::path> Inputs) {
  if (Output.empty() || IsStandardOutput(Output)) return;
  // The message depends on whether the two names are equal as written or only lead to one file on
  // disk.
  for (const std::filesystem::path& input : Inputs)
    if (SameFile(Output, input))
      throw Error(ErrorKind::Usage,
                  input == Output ? std::string("the output is also an input of this command; choose another output")
                                  : fmt::format("the output is the same file as the input {}; choose another output",
                                                input.string()),
                  Output);
}

void CheckOutputWritable(const std::filesystem::path& Output) {
  if (IsStandardOutput(Output)) return;
  if (Output.empty()) throw Error(ErrorKind::Usage, "no output file given");
  struct stat st {};
  // A name that does not exist yet goes straight to the folder checks.
  if (::stat(Output.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw Error(ErrorKind::Io, "cannot write: it is a folder", Output);
    // Devices and FIFOs are written in place, so only their own write permission matters.
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      if (::access(Output.c_str(), W_OK) != 0) ThrowIoError("cannot write", Output);
      return;
    }
    if (!S_ISREG(st.st_mode))
      throw Error(ErrorKind::Io, "cannot write: it is neither a regular file nor a character device or FIFO",
                  Output);
  }
  // A new or replaced file is made beside its final target (a link's target, for a link).
  std::error_code ec;
  // For a link, the new file is made beside its target, so the target's folder is the one checked;
  // if resolving fails, the link's own folder is used.
  std::filesystem::path final = Output;
  if (std::filesystem::is_symlink(Output, ec)) {
    final = std::filesystem::weakly_canonical(std::filesystem::absolute(Output, ec), ec);
    if (ec) final = Output;
  }
  // A bare name lives in the current folder.
  const std::filesystem::path folder = final.has_parent_path() ? final.parent_path() : std::filesystem::path(".");
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0)
    throw Error(ErrorKind::Io, fmt::format("cannot write: the folder {} does not exist", folder.string()), Output);
  if (!S_ISDIR(dir.st_mode))
    throw Error(ErrorKind::Io, fmt::format("cannot write: {} is not a folder", folder.string()), Output);
  // Creating and renaming a file in the folder needs both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw Error(ErrorKind::Io, fmt::format("cannot write: the folder {} is not writable", folder.string()), Output);
}

void ReadFilePieces(const std::filesystem::path& Name, const std::function<void(std::uint64_t)>& Size,
                    const std::function<void(std::string_view)>& Piece, std::size_t PieceSize) {
  // O_NONBLOCK: a FIFO is refused below without first waiting for a writer.
  const int fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) ThrowIoError("cannot open", Name);
  // Closes the descriptor on every way out, the throws below included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowIoError("cannot read", Name);
  if (S_ISDIR(st.st_mode)) throw Error(ErrorKind::Io, "cannot read: it is a folder", Name);
  // A device or FIFO could hold a text that never ends.
  if (!S_ISREG(st.st_mode)) throw Error(ErrorKind::Io, "cannot read: not a regular file (a device, FIFO or socket)", Name);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Called once, before any Piece, with the size fstat saw; bytes added while reading are still
  // read until read returns 0.
  Size(static_cast<std::uint64_t>(st.st_size));
  // A PieceSize of 0 is taken as 1 so read always has room.
  std::string buffer(std::max<std::size_t>(PieceSize, 1), '\0');
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      // A read interrupted by a signal is retried, not reported.
      if (errno == EINTR) continue;
      ThrowIoError("cannot read", Name);
    }
    if (n == 0) break;
    Piece(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

std::string ReadFileBytes(const std::filesystem::path& Name) {
  std::string data;
  // Reserving the size first spares reallocation while appending, unless the file grows.
  ReadFilePieces(
      Name, [&data](std::uint64_t size) { data.reserve(static_cast<std::size_t>(size)); },
      [&data](std::string_view piece) { data.append(piece); }, 1 << 16);
  return data;
}

}  // namespace lexiscribe
