#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "export_test_helpers.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::TempDir;
using test::WriteFile;

// Sets an environment variable for the length of a scope (unset: nullopt), then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

std::size_t FilesBelow(const std::filesystem::path& dir) {
  std::size_t count = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != decltype(it)(); it.increment(ec))
    count += it->is_regular_file();
  return count;
}

// Without a usable cache folder every dictionary still opens, reads the same, and no cache file is
// written anywhere; a folder that another user could have filled is never used.
TEST(CacheFolder, ReadsNeverDependOnIt) {
  TempDir dir;
  test::MakeDictionary(dir / "d.mdx", {{"apple", "a\r\n"}, {"pear", "p\r\n"}});
  WriteFile(dir / "d.txt", "apple\r\na\r\n</>\r\npear\r\np\r\n</>\r\n");
  WriteFile(dir / "file", "x");
  std::filesystem::create_directory(dir / "open");
  std::filesystem::permissions(dir / "open", std::filesystem::perms(0777));
  std::filesystem::create_directory(dir / "foreign");
  const bool root = ::geteuid() == 0;
  if (root) {
    EXPECT_EQ(::chown((dir / "foreign").c_str(), 65534, 65534), 0);
  }

  struct Case {
    std::filesystem::path folder;
    bool usable;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {dir / "fresh", true, ""},
      {dir / "file", false, "not a folder"},
      {dir / "file" / "below", false, "cannot create"},
      {dir / "open", false, "written by other users"},
      {dir / "foreign", !root, "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ScopedEnv env("LEXISCRIBE_CACHE_DIR", c.folder.string());
    std::string problem;
    const std::filesystem::path index = UsableIndexDir(&problem);
    EXPECT_EQ(!index.empty(), c.usable) << problem;
    if (!c.usable) {
      EXPECT_NE(problem.find(c.folder.string()), std::string::npos) << problem;
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    } else {
      struct stat st {};
      ASSERT_EQ(::stat(index.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    for (int round = 0; round < 2; ++round) {  // the second open finds the cache, when there is one
      TMdx mdx;
      mdx.Open(dir / "d.mdx");
      EXPECT_EQ(mdx.Count(), 2);
      std::string text;
      mdx.GetEntryByKey("pear", text);
      EXPECT_EQ(text, "p\r\n");
      TMDictTxt txt;
      txt.Open(dir / "d.txt");
      EXPECT_EQ(txt.Count(), 2);
      txt.GetEntryByKey("pear", text);
      EXPECT_EQ(text, "p\r\n</>\r\n");
    }
    if (!c.usable && std::filesystem::is_directory(c.folder)) {
      EXPECT_EQ(FilesBelow(c.folder), 0u);
    }
    if (c.usable) {
      EXPECT_EQ(FilesBelow(index), 4u);  // two caches, two stamps
    }
  }
}

// With no home folder the cache goes to a folder of this user's own under the temporary folder, and
// a home folder is never created. (A HOME naming a missing folder once had it made, parents and all.)
TEST(CacheFolder, FallbackIsPerUserAndNoHomeIsMade) {
  TempDir dir;
  const std::filesystem::path tmp = dir / "tmp";
  std::filesystem::create_directory(tmp);
  std::filesystem::create_directory(dir / "home");
  const std::filesystem::path fallback = tmp / ("lexiscribe-" + std::to_string(::geteuid()));
  struct Case {
    const char* name;
    std::optional<std::string> home;
    std::filesystem::path cache;
  };
  const Case cases[] = {
      {"unset", std::nullopt, fallback},
      {"empty", "", fallback},
      {"missing", (dir / "nonexistent" / "user").string(), fallback},
      {"present", (dir / "home").string(), dir / "home" / ".cache" / "lexiscribe"},
  };
  ScopedEnv cache("LEXISCRIBE_CACHE_DIR", std::nullopt);
  ScopedEnv xdg("XDG_CACHE_HOME", std::nullopt);
  ScopedEnv tmpdir("TMPDIR", tmp.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(CacheDir(), c.cache);
    EXPECT_FALSE(UsableIndexDir().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "nonexistent"));
  }
}

// XDG_CACHE_HOME counts only as an absolute path, as the XDG rules say; a relative one (which once
// put caches below whatever folder the program ran in) is ignored.
TEST(CacheFolder, XdgCacheHomeMustBeAbsolute) {
  TempDir dir;
  std::filesystem::create_directory(dir / "home");
  ScopedEnv cache("LEXISCRIBE_CACHE_DIR", std::nullopt);
  ScopedEnv home("HOME", (dir / "home").string());
  const std::pair<std::string, std::filesystem::path> cases[] = {
      {(dir / "xdg").string(), dir / "xdg" / "lexiscribe"},
      {"relative/cache", dir / "home" / ".cache" / "lexiscribe"},
      {"", dir / "home" / ".cache" / "lexiscribe"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    ScopedEnv xdg("XDG_CACHE_HOME", value);
    EXPECT_EQ(CacheDir(), expected);
  }
}

}  // namespace
}  // namespace lexiscribe
