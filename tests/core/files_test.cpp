/*
 * Tests the file helpers: CreateTempFile returns a TempFile that deletes its file on scope exit,
 * even during unwinding, unless Release hands the path out. The size and date queries report
 * missing files as -1 and 0. The save and write functions replace files in place, keeping mode
 * bits and symbolic links. EnsureFolder and ReadFileBytes raise errors, Io for a missing file with
 * its path attached.
 */
#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <gtest/gtest.h>

#include "common/error.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::ReadFile;
using test::TempDir;

TEST(CreateTempFile, MakesAFileThatIsRemovedUnlessReleased) {
  TempDir dir;
  std::filesystem::path kept;
  {
    // The folder argument is trimmed of surrounding spaces, and an empty prefix gives a name
    // starting with "dict".
    TempFile scratch = CreateTempFile({}, "  " + dir.Path().string() + " ");
    ASSERT_TRUE(std::filesystem::exists(scratch.Path()));
    EXPECT_EQ(scratch.Path().parent_path(), dir.Path());
    EXPECT_TRUE(scratch.Path().filename().string().starts_with("dict"));
    TempFile second = CreateTempFile("x", dir.Path().string());
    EXPECT_NE(second.Path(), scratch.Path());
    kept = second.Release();
  }
  EXPECT_TRUE(std::filesystem::exists(kept));
  // Only the released file remains: the unreleased one was removed when its TempFile left the
  // block.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(CreateTempFile, RemovedWhenAnErrorLeavesTheScope) {
  TempDir dir;
  std::filesystem::path name;
  try {
    TempFile scratch = CreateTempFile({}, dir.Path().string());
    name = scratch.Path();
    throw Error(ErrorKind::Io, "boom");
  } catch (const Error&) {
  }
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(CreateTempFile, MissingFolderIsAnIoError) {
  try {
    CreateTempFile({}, "/nonexistent-folder-of-lexiscribe");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
  }
}

TEST(FileHelpers, SizeAndDateOfMissingAndPresentFiles) {
  TempDir dir;
  EXPECT_EQ(GetFileSize64(dir / "missing"), -1);
  EXPECT_EQ(GetFileDateTime(dir / "missing", FileTimeKind::LastWrite), 0);
  test::WriteFile(dir / "f", "hello");
  EXPECT_EQ(GetFileSize64(dir / "f"), 5);
  // 2001-02-03 04:05:07 local time, odd second: DOS resolution drops it to :06.
  std::tm local{};
  local.tm_year = 101;
  local.tm_mon = 1;
  local.tm_mday = 3;
  local.tm_hour = 4;
  local.tm_min = 5;
  local.tm_sec = 7;
  // A negative tm_isdst lets mktime decide whether daylight saving applies on that date.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), times, 0), 0);
  // The fraction is seconds into the day over 86400: 4 h 5 min 6 s is 14706 s, about 0.1702 of a
  // day.
  const double expected = 36925.0 + (4 * 3600 + 5 * 60 + 6) / 86400.0;  // 36925 = 2001-02-03
  EXPECT_NEAR(GetFileDateTime(dir / "f", FileTimeKind::LastWrite), expected, 1e-9);
}

TEST(FileHelpers, SaveTextFollowsTheLineListRuleAndBufferIsWrittenUnchanged) {
  TempDir dir;
  // Traced: lone LF and lone CR each become CR LF, and the zero byte ends the text, so "tail" is
  // never written.
  SaveTextToFile(std::string("a\nb\rc\r\n\0tail", 12), dir / "t.txt");
  EXPECT_EQ(ReadFile(dir / "t.txt"), "a\r\nb\r\nc\r\n");
  // The count limits the bytes written, zero bytes included; a count past the buffer's end writes
  // the whole buffer.
  WriteBufferToFile(std::string("x\0y\nz", 5), dir / "b.bin", 4);
  EXPECT_EQ(ReadFile(dir / "b.bin"), std::string("x\0y\n", 4));
  WriteBufferToFile("abc", dir / "b.bin", 100);
  EXPECT_EQ(ReadFile(dir / "b.bin"), "abc");
  EXPECT_THROW(SaveTextToFile("x", dir / "no" / "such" / "t.txt"), Error);
}

// Replacing a file used to give it the permissions of a new file (a private 0600 file became
// readable by others) and to put a regular file in place of a symbolic link.
TEST(FileHelpers, ReplacingAFileKeepsItsPermissionsAndFollowsSymbolicLinks) {
  TempDir dir;
  test::WriteFile(dir / "private.txt", "old");
  ASSERT_EQ(::chmod((dir / "private.txt").c_str(), 0600), 0);
  WriteBufferToFile("new", dir / "private.txt");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "private.txt").c_str(), &info), 0);
  // Only the permission bits are compared; the file type bits are masked off.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFile(dir / "private.txt"), "new");

  std::filesystem::create_directory(dir / "real");
  test::WriteFile(dir / "real" / "target.txt", "old");
  std::filesystem::create_symlink("real/target.txt", dir / "link.txt");
  WriteBufferToFile("through the link", dir / "link.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(ReadFile(dir / "real" / "target.txt"), "through the link");
  // Writing through the link leaves exactly one file in the target's folder, so no extra file is
  // left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
}

TEST(FileHelpers, EnsureFolderAndReadFileBytes) {
  TempDir dir;
  EnsureFolder(dir / "a" / "b");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
  test::WriteFile(dir / "file", "x");
  EXPECT_THROW(EnsureFolder(dir / "file"), Error);
  EXPECT_EQ(ReadFileBytes(dir / "file"), "x");
  try {
    ReadFileBytes(dir / "missing");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
    // The error carries the missing path itself, not only a message.
    EXPECT_EQ(e.File(), dir / "missing");
  }
}

}  // namespace
}  // namespace lexiscribe
