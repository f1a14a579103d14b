// What an entry page may load: the .mdd set first, then files beside the dictionary, then the page
// folder; only regular files inside those folders, by the names the page asks for.

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "export_test_helpers.h"
#include "pages/page_resources.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

namespace fs = std::filesystem;

// A dictionary folder with files in it and around it: the kinds of name a page may ask for.
class FolderFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(m_dir / "dict" / "img" / "Sub");
    fs::create_directories(m_dir / "dict" / "empty");
    WriteFile(m_dir / "dict" / "style.css", "css");
    WriteFile(m_dir / "dict" / "img" / "a b.png", "png");
    WriteFile(m_dir / "dict" / "img" / "Sub" / "Deep.GIF", "gif");
    WriteFile(m_dir / "dict" / "Font.TTF", "font");
    WriteFile(m_dir / "secret.txt", "secret");
    fs::create_symlink(m_dir / "secret.txt", m_dir / "dict" / "out.txt");
    fs::create_symlink(m_dir.Path(), m_dir / "dict" / "up");
    fs::create_symlink(m_dir / "dict" / "style.css", m_dir / "dict" / "inside.css");
  }

  std::optional<std::string> Read(std::string_view urlPath) {
    const auto file = FindFolderFile(m_dir / "dict", urlPath);
    if (!file) return std::nullopt;
    return ReadFile(*file);
  }

  TempDir m_dir;
};

TEST_F(FolderFileTest, NamesAsPagesWriteThem) {
  const struct {
    const char* path;
    const char* data;  // null: not found
  } cases[] = {
      {"style.css", "css"},
      {"/style.css", "css"},
      {"\\style.css", "css"},
      {"//style.css", "css"},
      {"img/a%20b.png", "png"},
      {"img\\a b.png", "png"},
      {"img%5Ca b.png", "png"},
      {"/img/Sub/Deep.GIF", "gif"},
      // Letter case as a fallback, part by part.
      {"STYLE.CSS", "css"},
      {"IMG/sub/deep.gif", "gif"},
      {"font.ttf", "font"},
      // A link inside the folder to a file inside it.
      {"inside.css", "css"},
      // "./" and "//" are normalised, as for the names of an .mdd.
      {"./style.css", "css"},
      // Nothing outside the folder, however named.
      {"../secret.txt", nullptr},
      {"%2E%2E/secret.txt", nullptr},
      {"..%5Csecret.txt", nullptr},
      {"img/../../secret.txt", nullptr},
      {"out.txt", nullptr},
      {"up/secret.txt", nullptr},
      {"UP/secret.txt", nullptr},
      // Folders are not listed; empty names name nothing.
      {"img", nullptr},
      {"empty/", nullptr},
      {"/", nullptr},
      {"", nullptr},
      {"missing.png", nullptr},
      {"style.css%00.png", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> data = Read(c.path);
    if (c.data) {
      EXPECT_EQ(data, std::optional<std::string>(c.data)) << c.path;
    } else {
      EXPECT_EQ(data, std::nullopt) << c.path;
    }
  }
}

TEST_F(FolderFileTest, FoundFilesAreCanonicalPathsInsideTheFolder) {
  const auto file = FindFolderFile(m_dir / "dict", "inside.css");
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, fs::canonical(m_dir / "dict" / "style.css"));
  EXPECT_EQ(FindFolderFile({}, "style.css"), std::nullopt);
  EXPECT_EQ(FindFolderFile(m_dir / "none", "style.css"), std::nullopt);
}

// The .mdd set answers first, then the dictionary's folder, then the page folder.
TEST(PageResourcesTest, ResourceFileThenDictionaryFolderThenPageFolder) {
  TempDir dir;
  fs::create_directories(dir / "dict");
  fs::create_directories(dir / "pages");
  MakeDictionary(dir / "dict" / "words.mdx", {{"word", "<link rel=stylesheet href=style.css>"}});
  MakeResources(dir / "dict" / "words.mdd", {{"\\shared.png", "from mdd"}, {"\\img\\only.png", "mdd only"}});
  MakeResources(dir / "dict" / "words.1.mdd", {{"\\second.png", "second volume"}});
  WriteFile(dir / "dict" / "shared.png", "from folder");
  WriteFile(dir / "dict" / "style.css", "folder css");
  WriteFile(dir / "pages" / "style.css", "page css");
  WriteFile(dir / "pages" / "extra.css", "extra");

  TPageResources resources(dir / "dict" / "words.mdx", dir / "pages");
  EXPECT_EQ(resources.ResourceFile(), dir / "dict" / "words.mdd");
  // Before the set is open, only the folders answer.
  auto found = resources.Find("shared.png");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Origin, TResourceOrigin::DictionaryFolder);
  resources.Open();
  EXPECT_TRUE(resources.Opened());
  EXPECT_EQ(resources.OpenError(), "");

  const struct {
    const char* path;
    TResourceOrigin origin;
    const char* data;
  } cases[] = {
      {"/shared.png", TResourceOrigin::ResourceFile, "from mdd"},
      {"IMG/ONLY.PNG", TResourceOrigin::ResourceFile, "mdd only"},
      {"second.png", TResourceOrigin::ResourceFile, "second volume"},
      {"style.css", TResourceOrigin::DictionaryFolder, "folder css"},
      {"extra.css", TResourceOrigin::PageFolder, "extra"},
  };
  for (const auto& c : cases) {
    found = resources.Find(c.path);
    ASSERT_TRUE(found) << c.path;
    EXPECT_EQ(found->Origin, c.origin) << c.path;
    EXPECT_EQ(ReadPageResource(*found), c.data) << c.path;
  }
  EXPECT_EQ(resources.Find("../pages/extra.css"), std::nullopt);
  EXPECT_EQ(resources.Find("words.mdd")->Origin, TResourceOrigin::DictionaryFolder);
  std::string data;
  EXPECT_TRUE(resources.FindInResourceFile("second.png", data));
  EXPECT_FALSE(resources.FindInResourceFile("style.css", data));
}

// A dictionary without .mdd, or with one that cannot be opened, still has the files beside it.
TEST(PageResourcesTest, FilesBesideADictionaryWithoutAWorkingResourceFile) {
  TempDir dir;
  MakeDictionary(dir / "plain.mdx", {{"word", "text"}});
  MakeDictionary(dir / "broken.mdx", {{"word", "text"}});
  WriteFile(dir / "broken.mdd", "not an mdd at all, just some bytes");
  WriteFile(dir / "style.css", "css");

  TPageResources plain(dir / "plain.mdx", {});
  plain.Open();
  EXPECT_EQ(plain.ResourceFile(), fs::path());
  EXPECT_EQ(plain.OpenError(), "");
  ASSERT_TRUE(plain.Find("style.css"));
  EXPECT_EQ(ReadPageResource(*plain.Find("style.css")), "css");

  TPageResources broken(dir / "broken.mdx", {});
  broken.Open();
  EXPECT_NE(broken.OpenError(), "");
  EXPECT_TRUE(broken.OpenFailure());
  EXPECT_NE(broken.OpenError().find("broken.mdd"), std::string::npos) << broken.OpenError();
  ASSERT_TRUE(broken.Find("style.css"));
  EXPECT_EQ(broken.Find("style.css")->Origin, TResourceOrigin::DictionaryFolder);

  // A cancelled open is kept like any other failure; the folders still answer.
  MakeResources(dir / "plain.mdd", {{"\\a.png", "a"}});
  TPageResources cancelled(dir / "plain.mdx", {});
  std::stop_source stop;
  stop.request_stop();
  cancelled.Open({}, nullptr, stop.get_token());
  EXPECT_NE(cancelled.OpenError(), "");
  EXPECT_TRUE(cancelled.Find("style.css"));
}

}  // namespace
}  // namespace lexiscribe::test
