/*
 * Tests how output names are resolved and checked before anything is written. AtomicFile is
 * exercised through WriteThrough against every kind of existing target: new and existing files,
 * chains of symlinks, folders, sockets, FIFOs, /proc/self/fd links and device nodes. Results are
 * checked with lstat modes and file contents. CheckNotAnInput is tested for refusing an output
 * that is an input by identity, whether reached by name, link, hard link or a path through "..".
 * CheckOutputWritable is tested for failing before any work is done, and ProcessUmask for new-file
 * modes and for reading the mask without changing it.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <future>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/files.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Uses lstat, so a symlink reports its own mode rather than its target's; this is how the checks
// tell a kept link from a replaced file. A failing lstat is only an expectation failure and
// returns a zeroed mode.
mode_t ModeOf(const std::filesystem::path& name) {
  struct stat st {};
  EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
  return st.st_mode;
}

// The whole AtomicFile sequence each case goes through: open the target, write the bytes, then
// commit.
void WriteThrough(const std::filesystem::path& target, std::string_view bytes) {
  AtomicFile out(target);
  out.Write(bytes);
  out.Commit();
}

// What each kind of existing target becomes. Files are replaced through a temporary file; a link's
// target is replaced and the link kept; anything that cannot be replaced is refused untouched.
TEST(OutputPath, EveryKindOfTarget) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<std::filesystem::path()> make;  // returns the name to write to
    bool written;
    std::function<void(const std::filesystem::path&)> check;
  };
  // The cases share one folder and are set up one at a time inside the loop, so their names must
  // not clash.
  const std::vector<Case> cases = {
      {"new file", [&] { return dir / "new.txt"; }, true,
       [&](const std::filesystem::path& p) { EXPECT_EQ(ReadFile(p), "data"); }},
      {"existing file keeps its mode",
       [&] {
         WriteFile(dir / "old.txt", "previous");
         // A mode other than the usual default, so the check can show the replacement keeps the
         // old file's mode.
         std::filesystem::permissions(dir / "old.txt", std::filesystem::perms(0640));
         return dir / "old.txt";
       },
       true,
       [&](const std::filesystem::path& p) {
         EXPECT_EQ(ReadFile(p), "data");
         EXPECT_EQ(ModeOf(p) & 07777, 0640u);
       }},
      {"link to a file",
       [&] {
         std::filesystem::create_directory(dir / "real");
         WriteFile(dir / "real" / "target.txt", "previous");
         // A relative link target; the checks require the write to reach real/target.txt and no
         // file to appear as dir/target.txt.
         std::filesystem::create_symlink("real/target.txt", dir / "link.txt");
         return dir / "link.txt";
       },
       true,
       [&](const std::filesystem::path& p) {
         EXPECT_TRUE(S_ISLNK(ModeOf(p)));
         EXPECT_EQ(ReadFile(dir / "real" / "target.txt"), "data");
         EXPECT_FALSE(std::filesystem::exists(dir / "target.txt"));
       }},
      {"link to a link to a file",
       [&] {
         WriteFile(dir / "end.txt", "previous");
         // One absolute and one relative link in a chain; both stay links, and only end.txt
         // receives the data.
         std::filesystem::create_symlink(dir / "end.txt", dir / "mid.txt");
         std::filesystem::create_symlink("mid.txt", dir / "start.txt");
         return dir / "start.txt";
       },
       true,
       [&](const std::filesystem::path& p) {
         EXPECT_TRUE(S_ISLNK(ModeOf(p)));
         EXPECT_TRUE(S_ISLNK(ModeOf(dir / "mid.txt")));
         EXPECT_EQ(ReadFile(dir / "end.txt"), "data");
       }},
      {"folder",
       [&] {
         std::filesystem::create_directory(dir / "folder");
         return dir / "folder";
       },
       false, [&](const std::filesystem::path& p) { EXPECT_TRUE(std::filesystem::is_directory(p)); }},
      {"link to a folder",
       [&] {
         std::filesystem::create_directory(dir / "folder2");
         std::filesystem::create_directory_symlink("folder2", dir / "folderlink");
         return dir / "folderlink";
       },
       false, [&](const std::filesystem::path& p) { EXPECT_TRUE(S_ISLNK(ModeOf(p))); }},
      {"socket",
       [&] {
         const std::filesystem::path name = dir / "sock";
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // Copies the socket's path into sun_path, cut short if it does not fit.
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name.c_str());
         EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
         return name;
       },
       false, [&](const std::filesystem::path& p) { EXPECT_TRUE(S_ISSOCK(ModeOf(p))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path target = c.make();
    if (c.written) {
      EXPECT_NO_THROW(WriteThrough(target, "data"));
    } else {
      try {
        WriteThrough(target, "data");
        ADD_FAILURE() << "written";
      } catch (const Error& e) {
        // A refused target is an Io error that names the path as it was given, even when that path
        // is a link.
        EXPECT_EQ(e.Kind(), ErrorKind::Io);
        EXPECT_EQ(e.File(), target);
      }
    }
    c.check(target);
  }
  // No temporary file is left behind anywhere.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// A FIFO is written into directly: the reader at its other end gets the bytes, and no file
// replaces it.
TEST(OutputPath, FifoIsWrittenInPlace) {
  TempDir dir;
  const std::filesystem::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader starts first, because opening a FIFO for writing blocks until a reader opens it.
  auto reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
  {
    AtomicFile out(fifo);
    EXPECT_TRUE(out.IsStream());
    out.Write("through the pipe");
    // A stream cannot seek, so writing at an offset fails while plain writes work.
    EXPECT_THROW(out.WriteAt(0, "x", 1), Error);
    out.Commit();
  }
  EXPECT_EQ(reader.get(), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

// A name that the kernel resolves by itself, as /dev/stdout does: /proc/self/fd/N of a pipe is
// written into the pipe, and of a file that no name reaches any more (deleted while open) is written
// in place, never turned into a new file somewhere.
TEST(OutputPath, DescriptorLinksAreWrittenThrough) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // The write end of the pipe is reached through its /proc name; the five bytes are then read from
  // the read end.
  WriteThrough("/proc/self/fd/" + std::to_string(pipeEnds[1]), "piped");
  ::close(pipeEnds[1]);
  char buffer[16] = {};
  EXPECT_EQ(::read(pipeEnds[0], buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer), "piped");
  ::close(pipeEnds[0]);

  TempDir dir;
  WriteFile(dir / "gone.txt", "previous");
  // The only name is removed while the file stays open, so the write must go to the same open
  // file, read back through fd, and must create nothing in dir.
  const int fd = ::open((dir / "gone.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::filesystem::remove(dir / "gone.txt");
  WriteThrough("/proc/self/fd/" + std::to_string(fd), "kept");
  char again[16] = {};
  EXPECT_EQ(::pread(fd, again, sizeof again, 0), 4);
  EXPECT_EQ(std::string(again), "kept");
  ::close(fd);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A character device made for the test (a copy of the null device's numbers) stays a device.
TEST(OutputPath, CharacterDeviceIsWrittenInPlace) {
  TempDir dir;
  const std::filesystem::path device = dir / "null";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here (needs CAP_MKNOD)";
  WriteThrough(device, "discarded");
  EXPECT_TRUE(S_ISCHR(ModeOf(device)));
  EXPECT_NO_THROW(CheckOutputWritable(device));
}

TEST(OutputPath, SameFileAndInputsByIdentity) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "b.txt", "b");
  std::filesystem::create_symlink("a.txt", dir / "link.txt");
  std::filesystem::create_hard_link(dir / "a.txt", dir / "hard.txt");
  std::filesystem::create_directory(dir / "sub");
  const std::filesystem::path inputs[] = {dir / "a.txt", std::filesystem::path()};
  struct Case {
    std::filesystem::path output;
    bool refused;
  };
  const Case cases[] = {
      {dir / "a.txt", true},          {dir / "link.txt", true}, {dir / "hard.txt", true},
      {dir / "sub" / ".." / "a.txt", true}, {dir / "b.txt", false}, {dir / "missing.txt", false},
      {"-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    if (c.refused) {
      try {
        CheckNotAnInput(c.output, inputs);
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        // A refusal is a Usage error naming the output as it was given.
        EXPECT_EQ(e.Kind(), ErrorKind::Usage);
        EXPECT_EQ(e.File(), c.output);
      }
    } else {
      EXPECT_NO_THROW(CheckNotAnInput(c.output, inputs));
    }
  }
}

TEST(OutputPath, WritableChecksBeforeWork) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  WriteFile(dir / "file", "x");
  EXPECT_NO_THROW(CheckOutputWritable(dir / "new.txt"));
  EXPECT_NO_THROW(CheckOutputWritable(dir / "file"));
  EXPECT_NO_THROW(CheckOutputWritable("-"));
  // Refused: a parent folder that does not exist, a folder as the output, and a regular file used
  // as a parent folder.
  for (const std::filesystem::path& bad : {dir / "missing" / "out.txt", dir / "sub", dir / "file" / "out.txt"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(CheckOutputWritable(bad), Error);
  }
  if (::geteuid() != 0) {  // the superuser may write anywhere
    // Removing write permission on sub makes a new file inside it refused; the mode is set back to
    // 0700 afterwards.
    std::filesystem::permissions(dir / "sub", std::filesystem::perms(0500));
    EXPECT_THROW(CheckOutputWritable(dir / "sub" / "out.txt"), Error);
    std::filesystem::permissions(dir / "sub", std::filesystem::perms(0700));
  }
}

TEST(OutputPath, NewFilesFollowTheUmask) {
  TempDir dir;
  WriteThrough(dir / "made.txt", "x");
  // A new file gets 0666 minus the umask: with umask 022 that is 0644.
  EXPECT_EQ(ModeOf(dir / "made.txt") & 0777, 0666u & ~ProcessUmask());
  // umask only reports the old mask while setting a new one, so it is set and then restored to
  // learn the current value.
  const mode_t now = ::umask(022);
  ::umask(now);
  EXPECT_EQ(ProcessUmask(), now);  // read without being changed
}

}  // namespace
}  // namespace lexiscribe
