/*
 * Tests for two helpers. StyleSheetSource maps a file to the resource file that has the same stem,
 * or to an empty path when there is none. ExtractStyleSheets copies the style sheets from that
 * resource file and from the further volume a.1.mdd into a page folder. It keeps each key's
 * subfolders, replaces files that are already there, and raises a Format error for a key that
 * would climb out of the folder.
 */
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "export_test_helpers.h"
#include "readers/style_sheets.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

TEST(StyleSheetsTest, SourceIsTheCompanionOrTheResourceFileItself) {
  TempDir dir;
  MakeResources(dir / "a.mdd", {{"style.css", "x"}});
  WriteFile(dir / "a.mdx", "");
  WriteFile(dir / "a.txt", "");
  WriteFile(dir / "b.mdx", "");
  // a.mdx and a.txt both resolve to a.mdd, which shares their stem. b.mdx has no b.mdd, so its
  // result is the empty path.
  EXPECT_EQ(StyleSheetSource(dir / "a.mdx"), dir / "a.mdd");
  EXPECT_EQ(StyleSheetSource(dir / "a.txt"), dir / "a.mdd");
  EXPECT_EQ(StyleSheetSource(dir / "a.mdd"), dir / "a.mdd");
  EXPECT_EQ(StyleSheetSource(dir / "b.mdx"), std::filesystem::path());
}

TEST(StyleSheetsTest, WritesOnlyStyleSheetsUnderTheirPaths) {
  TempDir dir;
  MakeResources(dir / "a.mdd", {{"style.css", "body{}"},
                                {"img\\x.png", "png"},
                                {"SHEET.CSS", "p{}"},
                                {"style.css.bak", "old"},
                                {"css\\deep.css", "i{}"}});
  MakeResources(dir / "a.1.mdd", {{"more.css", "b{}"}});
  std::filesystem::create_directories(dir / "pages");
  WriteFile(dir / "pages" / "style.css", "previous");
  // The count of 4 is style.css, SHEET.CSS, css\deep.css and more.css. The .png entry and
  // style.css.bak are skipped, so the match is on the extension, in any letter case.
  EXPECT_EQ(ExtractStyleSheets(dir / "a.mdd", dir / "pages"), 4u);
  EXPECT_EQ(ReadFile(dir / "pages" / "style.css"), "body{}");  // replaced
  EXPECT_EQ(ReadFile(dir / "pages" / "SHEET.CSS"), "p{}");
  // A backslash in a key becomes a subfolder on disk.
  EXPECT_EQ(ReadFile(dir / "pages" / "css" / "deep.css"), "i{}");
  EXPECT_EQ(ReadFile(dir / "pages" / "more.css"), "b{}");  // from the second volume
  EXPECT_FALSE(std::filesystem::exists(dir / "pages" / "img"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pages" / "style.css.bak"));
}

// A resource file must not place a style sheet outside the page folder.
TEST(StyleSheetsTest, RefusesAKeyThatLeavesTheFolder) {
  TempDir dir;
  MakeResources(dir / "a.mdd", {{"..\\evil.css", "x"}});
  try {
    ExtractStyleSheets(dir / "a.mdd", dir / "pages");
    ADD_FAILURE() << "the key was written";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Format);
  }
  // Besides the error, nothing may be written beside the page folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "evil.css"));
}

}  // namespace
}  // namespace lexiscribe::test
