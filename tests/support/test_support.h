#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace lexiscribe::test {

// ../shared/testdata/real (or $LEXISCRIBE_TESTDATA/real); empty path when absent.
std::filesystem::path RealDataDir();
// A file of the real samples folder.
inline std::filesystem::path RealFile(const std::string& name) { return RealDataDir() / name; }
// ../shared/testdata/made (files made from the real samples with one property changed); empty path
// when absent.
std::filesystem::path MadeDataDir();
inline std::filesystem::path MadeFile(const std::string& name) { return MadeDataDir() / name; }
// ../shared/testdata/real-expected; empty path when absent.
std::filesystem::path RealExpectedDir();
// tests/fixtures of the source tree.
std::filesystem::path FixturesDir();

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

std::string ReadFile(const std::filesystem::path& name);
void WriteFile(const std::filesystem::path& name, std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

}  // namespace lexiscribe::test

// Skips the current test when the shared real test files are not there.
#define REQUIRE_REAL_DATA()                                                              \
  do {                                                                                   \
    if (::lexiscribe::test::RealDataDir().empty())                                       \
      GTEST_SKIP() << "shared real test data not found (set LEXISCRIBE_TESTDATA)";       \
  } while (0)
