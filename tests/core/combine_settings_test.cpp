/*
 * Checks the combine settings: TUniteSettings defaults, the SettingFields table and its stated
 * defaults, and LoadCombineSettingsFile. The loader reads Name=Value lines into a TUniteSettings,
 * field by field through ApplySetting. Some fields are coupled: AddLine rewrites LineMarkup and
 * JumperParts turns JumperSubtitles off, so the order of lines in a file decides the result. A bad
 * line raises a Format error naming the file, with a message that starts with the line number. A
 * repeated key only adds a warning, and its later value holds.
 */
#include "combining/combine_settings_file.h"

#include <gtest/gtest.h>

#include "combining/setting_fields.h"
#include "common/error.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

TEST(CombineSettings, DefaultsAreTheWizards) {
  const TUniteSettings s;
  EXPECT_FALSE(s.FilesOnly);
  EXPECT_TRUE(s.IncludeListed);
  EXPECT_TRUE(s.CaseSensitive);
  EXPECT_TRUE(s.AllTogether);
  EXPECT_TRUE(s.AddLine);
  EXPECT_TRUE(s.JumperSubtitles);
  EXPECT_FALSE(s.JumperParts);
  EXPECT_EQ(s.SpaceBetween, "<br>");
  EXPECT_EQ(s.LineMarkup, "<hr style=\"height:1px;border-top:1px dashed gray\">");
  EXPECT_EQ(s.HeadColor, "Navy");
  EXPECT_EQ(s.HeadSize, "2");
  EXPECT_EQ(s.SubColor, "Red");
  EXPECT_EQ(s.SubSize, "1");
  EXPECT_EQ(s.SupColor, "Lime");
  EXPECT_EQ(s.SupSize, "1");
  EXPECT_EQ(s.Within, 120);
  // The table lists 25 settings; adding a field to the struct without a table entry changes this
  // count.
  EXPECT_EQ(SettingFields().size(), 25u);
}

TEST(CombineSettings, EveryFieldsStatedDefaultIsItsDefault) {
  TUniteSettings s;
  // Applying each field's stated default to a default struct must leave it equal, so the table and
  // the struct's initialisers agree.
  for (const TSettingField& field : SettingFields()) ApplySetting(s, field.Name, field.Default);
  EXPECT_TRUE(s == TUniteSettings{});
}

TEST(CombineSettings, FileSetsFieldsWithTheWizardsCouplings) {
  test::TempDir dir;
  // The file mixes CRLF, LF and lone CR line ends. It also has a mark, a section header, ';' and
  // '#' comment lines, spaces around '=' and a value containing a space.
  test::WriteFile(dir / "s.ini",
                  "\xEF\xBB\xBF[Combine]\r\n; a comment\r\n\r\nBigHeadword=true\r\nHeadColor = Maroon\r\n"
                  "JumperParts=yes\nAddLine=false\nSpaceBetween=3\nWithin=40\rSupSize=0.8\n"
                  "LineMarkup=<hr>\n# another comment\nReferenceListFile=/tmp/a b.txt\n");
  TUniteSettings s;
  // LineMarkup starts as "x", so the later LineMarkup line is shown to win over the earlier
  // AddLine=false.
  s.LineMarkup = "x";
  LoadCombineSettingsFile(dir / "s.ini", s);
  EXPECT_TRUE(s.BigHeadword);
  EXPECT_EQ(s.HeadColor, "Maroon");
  EXPECT_TRUE(s.JumperParts);
  // JumperParts=yes switched JumperSubtitles off.
  EXPECT_FALSE(s.JumperSubtitles);
  EXPECT_FALSE(s.AddLine);
  EXPECT_EQ(s.LineMarkup, "<hr>");  // set after AddLine, so it stays
  // A number for SpaceBetween means that many <br>, so 3 gives three.
  EXPECT_EQ(s.SpaceBetween, "<br><br><br>");
  EXPECT_EQ(s.Within, 40);
  EXPECT_EQ(s.SupSize, "0.8");
  EXPECT_EQ(s.ReferenceListFile, "/tmp/a b.txt");

  // AddLine on restores the dashed line and off empties LineMarkup. SpaceBetween takes markup as
  // is, and 0 means none.
  ApplySetting(s, "AddLine", "on");
  EXPECT_EQ(s.LineMarkup, kDashedLine);
  ApplySetting(s, "AddLine", "0");
  EXPECT_EQ(s.LineMarkup, "");
  ApplySetting(s, "SpaceBetween", "<p>");
  EXPECT_EQ(s.SpaceBetween, "<p>");
  ApplySetting(s, "SpaceBetween", "0");
  EXPECT_EQ(s.SpaceBetween, "");
}

TEST(CombineSettings, BadLinesNameTheFileAndLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"Unknown=1", "line 2: unknown setting \"Unknown\""},
      {"bigheadword=true", "line 2: unknown setting \"bigheadword\""},
      {"BigHeadword=maybe", "line 2: BigHeadword: \"maybe\" is not true or false"},
      {"HeadSize=5", "line 2: HeadSize: \"5\" is not one of 0, 1, 2, 3, 4"},
      {"Within=abc", "line 2: Within: \"abc\" is not a whole number"},
      {"SubColor=red\"><script>", "line 2: SubColor: \"red\"><script>\" is not an HTML colour name or #RRGGBB"},
      {"just text", "line 2: expected Name=Value, found \"just text\""},
      // Once appended as text to every body, or written into the markup as they were:
      {"SpaceBetween=5", "line 2: SpaceBetween: \"5\" is not a number from 0 to 4 (that many \"<br>\") or markup"},
      {"SpaceBetween=-1", "line 2: SpaceBetween: \"-1\" is not a number from 0 to 4 (that many \"<br>\") or markup"},
      {"HeadColor=#12345", "line 2: HeadColor: \"#12345\" is not an HTML colour name or #RRGGBB"},
      {"SupColor=#12G", "line 2: SupColor: \"#12G\" is not an HTML colour name or #RRGGBB"},
      {"SubColor=red2", "line 2: SubColor: \"red2\" is not an HTML colour name or #RRGGBB"},
      {"Within=-3", "line 2: Within: \"-3\" is not a length of 0 or more"},
      {std::string("Big\0Headword=1", 15), "line 2: a zero byte inside a word (a list is text, one word a line; a UTF-16 "
                                           "list needs its byte-order mark)"},
  };
  test::TempDir dir;
  for (const auto& [line, message] : cases) {
    test::WriteFile(dir / "s.ini", "[x]\n" + line + "\n");
    TUniteSettings s;
    try {
      LoadCombineSettingsFile(dir / "s.ini", s);
      ADD_FAILURE() << line;
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Format);
      EXPECT_EQ(e.File(), dir / "s.ini");
      EXPECT_EQ(e.Message(), message);
    }
  }
  TUniteSettings s;
  // A missing file is an error, not an empty set of settings.
  EXPECT_THROW(LoadCombineSettingsFile(dir / "missing.ini", s), Error);
}

// A settings file in UTF-16 with its byte-order mark is read as lists are (it was refused showing
// its raw bytes); a key given twice is taken, with a warning naming both lines; good colours pass.
TEST(CombineSettings, Utf16FilesAndRepeatedKeys) {
  test::TempDir dir;
  const std::string text = "HeadColor=#a1B2c3\r\nSubColor=#fff\r\nBigHeadword=true\r\nSpaceBetween=<p>\r\nBigHeadword=false\r\n";
  std::string utf16 = "\xFF\xFE";
  // After the FF FE mark, each byte is followed by a zero byte, making UTF-16 little-endian text.
  for (const char c : text) utf16 += std::string{c, '\0'};
  test::WriteFile(dir / "s.ini", utf16);
  TUniteSettings s;
  std::vector<std::string> warnings;
  LoadCombineSettingsFile(dir / "s.ini", s, &warnings);
  EXPECT_EQ(s.HeadColor, "#a1B2c3");
  EXPECT_EQ(s.SubColor, "#fff");
  EXPECT_EQ(s.SpaceBetween, "<p>");
  EXPECT_FALSE(s.BigHeadword);
  // The warning names the file, the later line and the earlier line of the repeated key.
  EXPECT_EQ(warnings, (std::vector<std::string>{(dir / "s.ini").string() +
                                                ": line 5: BigHeadword was given on line 3 already; the later value "
                                                "holds"}));
}

TEST(CombineSettings, MemoFileLines) {
  test::TempDir dir;
  test::WriteFile(dir / "m.txt", "\xEF\xBB\xBF  a //:: x\r\n\r\nb\rc\n");
  // Memo lines keep their spaces, blank lines and //:: notes. Only the mark and the CRLF, CR or LF
  // ends are removed.
  EXPECT_EQ(LoadMemoFile(dir / "m.txt"), (std::vector<std::string>{"  a //:: x", "", "b", "c"}));
}

}  // namespace
}  // namespace lexiscribe
