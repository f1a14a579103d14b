/*
 * Tests the pass that unites consecutive source-text entries with equal headwords, and the preview
 * built on the same pass. Most cases write entry text to a temporary file through UniteText, run
 * UniteHeadwords, and compare the output bytes, the TUniteCounts totals, or what a
 * RecordingProgress collected. They cover the grouping settings, redirect lines, blanks and line
 * breaks, the UTF-8 mark, progress reports, and delete patterns. They also check that a pattern
 * error or a cancel leaves an existing output file untouched. The preview cases check that
 * BuildPreview keeps partial output after a pattern error and ignores the cancel flag.
 */
#include "combining/unite_headwords.h"

#include <gtest/gtest.h>

#include "combine_test_helpers.h"
#include "combining/detail/file_lines.h"
#include "combining/detail/unite_lines.h"
#include "combining/preview.h"
#include "common/error.h"

namespace lexiscribe {
namespace {

using test::Entry;
using test::RecordingProgress;
using test::UniteText;

// Only a run of equal headwords merges: a stays alone, and the two b entries become one entry
// whose body lines keep their input order. Each line ends in the <br> that the default
// SpaceBetween adds. Three headwords go in and two come out, so Reduced() is 3 - 2 = 1.
TEST(CombineUnite, ConsecutiveEqualHeadwordsFormOneEntryInInputOrder) {
  TUniteCounts counts;
  const std::string out =
      UniteText(TCombineContext{}, Entry("a", "A") + Entry("b", "B1") + Entry("b", "B2"), &counts);
  EXPECT_EQ(out, "a\r\nA<br>\r\n</>\r\nb\r\nB1<br>\r\nB2<br>\r\n</>\r\n");
  EXPECT_EQ(counts.InputHeadwords, 3);
  EXPECT_EQ(counts.UnitedHeadwords, 2);
  EXPECT_EQ(counts.Reduced(), 1);
}

// Each case starts from a default context and changes only what its lambda sets, so an empty
// lambda tests the defaults.
TEST(CombineUnite, GroupingFollowsTheSettings) {
  struct Case {
    const char* name;
    std::string input;
    void (*set)(TUniteSettings&);
    std::string expected;
  };
  // When case does not count, the united entry keeps the first spelling, Go. With RemoveNumber,
  // "go 1" and "go 2" both become go and unite, while "2001" keeps its headword. FilesOnly writes
  // equal headwords as separate entries. A trailing blank makes "go " differ from "go", and an
  // empty SpaceBetween drops the <br>.
  const Case cases[] = {
      {"case-insensitive unites Go and go under Go", Entry("Go", "1") + Entry("go", "2"),
       [](TUniteSettings& s) { s.CaseSensitive = false; }, "Go\r\n1<br>\r\n2<br>\r\n</>\r\n"},
      {"case-sensitive keeps them apart", Entry("Go", "1") + Entry("go", "2"), [](TUniteSettings&) {},
       "Go\r\n1<br>\r\n</>\r\ngo\r\n2<br>\r\n</>\r\n"},
      {"number trails removed", Entry("go 1", "1") + Entry("go 2", "2") + Entry("2001", "y"),
       [](TUniteSettings& s) { s.RemoveNumber = true; }, "go\r\n1<br>\r\n2<br>\r\n</>\r\n2001\r\ny<br>\r\n</>\r\n"},
      {"files only writes every entry", Entry("go", "1") + Entry("go", "2"),
       [](TUniteSettings& s) { s.FilesOnly = true; }, "go\r\n1<br>\r\n</>\r\ngo\r\n2<br>\r\n</>\r\n"},
      {"blanks around a headword take part in the comparison", Entry("go ", "1") + Entry("go", "2"),
       [](TUniteSettings&) {}, "go \r\n1<br>\r\n</>\r\ngo\r\n2<br>\r\n</>\r\n"},
      {"space between 0", Entry("go", "1"), [](TUniteSettings& s) { s.SpaceBetween = ""; }, "go\r\n1\r\n</>\r\n"},
  };
  for (const Case& c : cases) {
    // A fresh context per case keeps one case's settings out of the next.
    TCombineContext context;
    c.set(context.Settings);
    EXPECT_EQ(UniteText(context, c.input), c.expected) << c.name;
  }
}

// Every redirect came out as "@@@LINK=alpha<br>", whose target "alpha<br>" is no headword, and with big
// headwords or jump links it was no redirect at all.
TEST(CombineUnite, RedirectsStayRedirects) {
  struct Case {
    const char* name;
    std::string input;
    void (*set)(TUniteSettings&);
    std::string expected;
  };
  // all switches every decoration setting on at once, so the lone-redirect case under it shows
  // that such a body is still written untouched.
  const auto all = [](TUniteSettings& s) {
    s.BigHeadword = true;
    s.Jumpers = true;
    s.OnlyUnion = false;
    s.Subtitles = true;
  };
  const Case cases[] = {
      {"alone, default settings", Entry("alpha", "@@@LINK=beta"), [](TUniteSettings&) {},
       "alpha\r\n@@@LINK=beta\r\n</>\r\n"},
      {"alone, every decoration on", Entry("alpha", "@@@LINK=beta"), all, "alpha\r\n@@@LINK=beta\r\n</>\r\n"},
      {"alone, blanks and blank lines around the line", "alpha\r\n\r\n  @@@LINK=beta \r\n</>\r\n",
       [](TUniteSettings&) {}, "alpha\r\n@@@LINK=beta\r\n</>\r\n"},
      {"files only", Entry("go", "G") + Entry("go", "@@@LINK=went"), [](TUniteSettings& s) { s.FilesOnly = true; },
       "go\r\nG<br>\r\n</>\r\ngo\r\n@@@LINK=went\r\n</>\r\n"},
      {"delete patterns leave the target alone", Entry("beta", "@@@LINK=beta 2"),
       [](TUniteSettings& s) { s.DeleteOldHeadword = true; }, "beta\r\n@@@LINK=beta 2\r\n</>\r\n"},
      {"in a union the redirect becomes a link", Entry("go", "G") + Entry("go", "@@@LINK=went"),
       [](TUniteSettings&) {}, "go\r\nG<br>\r\n<a href=\"entry://went\">went</a><br>\r\n</>\r\n"},
      {"a union of redirects, with subtitles", Entry("go", "@@@LINK=went") + Entry("go", "@@@LINK=gone"),
       [](TUniteSettings& s) {
         // Subtitles give each united part an _hka anchor numbered 1 and 2, linking back to the
         // _topa anchor. With SpaceBetween empty, the link lines lose their <br> while the
         // subtitle lines keep theirs.
         s.Subtitles = true;
         s.SpaceBetween = "";
       },
       "go\r\n<a name=\"_topa\"> </a>\r\n"
       "<a name=\"_hka1\"> </a><a style=\"text-decoration:none\" href=\"entry://#_topa\"><font size=+1 color=Red "
       "style=\"font-weight:bold;background:Lime\">&nbsp;1 </font></a><br>\r\n"
       "<a href=\"entry://went\">went</a>\r\n"
       "<a name=\"_hka2\"> </a><a style=\"text-decoration:none\" href=\"entry://#_topa\"><font size=+1 color=Red "
       "style=\"font-weight:bold;background:Lime\">&nbsp;2 </font></a><br>\r\n"
       "<a href=\"entry://gone\">gone</a>\r\n</>\r\n"},
      {"a target with HTML characters is escaped in the link", Entry("at", "x") + Entry("at", "@@@LINK=A&B \"<1>\""),
       [](TUniteSettings&) {},
       "at\r\nx<br>\r\n<a href=\"entry://A&amp;B &quot;&lt;1&gt;&quot;\">A&amp;B &quot;&lt;1&gt;&quot;</a><br>\r\n</>\r\n"},
      {"a body of two lines is no redirect", Entry("alpha", "@@@LINK=beta\r\nmore"), [](TUniteSettings&) {},
       "alpha\r\n@@@LINK=betamore<br>\r\n</>\r\n"},
      // Two inputs that redirect a headword to the same target once gave two identical links.
      {"a redirect two inputs share stays one redirect", Entry("alpha", "@@@LINK=beta") + Entry("alpha", "@@@LINK=beta"),
       all, "alpha\r\n@@@LINK=beta\r\n</>\r\n"},
      {"in a union, a shared redirect is one link",
       Entry("go", "@@@LINK=went") + Entry("go", "G") + Entry("go", " @@@LINK=went"), [](TUniteSettings&) {},
       "go\r\n<a href=\"entry://went\">went</a><br>\r\nG<br>\r\n</>\r\n"},
      {"files only keeps every entry", Entry("a", "@@@LINK=b") + Entry("a", "@@@LINK=b"),
       [](TUniteSettings& s) { s.FilesOnly = true; }, "a\r\n@@@LINK=b\r\n</>\r\na\r\n@@@LINK=b\r\n</>\r\n"},
  };
  for (const Case& c : cases) {
    TCombineContext context;
    c.set(context.Settings);
    // "beta" is in DeleteOld for every case but only acts under DeleteOldHeadword, and even then
    // the redirect target "beta 2" comes out whole.
    context.Memos.DeleteOld = {"beta"};
    EXPECT_EQ(UniteText(context, c.input), c.expected) << c.name;
  }
}

// Leading blank lines, blank lines inside a body, spaces and tabs around body lines, and blanks
// around the end line are all dropped. The two body lines of go join with no separator and share
// one <br>.
TEST(CombineUnite, BlankLinesAndBlanksAroundBodyLinesDisappear) {
  const std::string input = "\r\n\r\ngo\r\n  <b>x</b>  \r\n\r\n\ty\r\n </> \r\n\r\n\r\nhe\r\nz\r\n</>\r\n\r\n";
  EXPECT_EQ(UniteText(TCombineContext{}, input), "go\r\n<b>x</b>y<br>\r\n</>\r\nhe\r\nz<br>\r\n</>\r\n");
}

TEST(CombineUnite, LastEndLineWithoutLineBreakAndLfOnlyText) {
  // LF-only input is read as well, and the output is written with CR LF. An end line with no line
  // break after it still closes the last entry.
  EXPECT_EQ(UniteText(TCombineContext{}, "a\nA\n</>\nb\nB\n</>"), "a\r\nA<br>\r\n</>\r\nb\r\nB<br>\r\n</>\r\n");
}

TEST(CombineUnite, Utf8MarkIsKept) {
  // The mark stays at the very start of the output, ahead of the first headword.
  EXPECT_EQ(UniteText(TCombineContext{}, "\xEF\xBB\xBFgo\r\nx\r\n</>\r\n"), "\xEF\xBB\xBFgo\r\nx<br>\r\n</>\r\n");
}

// A text holding nothing but the mark once gave an entry with an empty headword out of nothing.
TEST(CombineUnite, MarkAloneIsNoHeadword) {
  TUniteCounts counts;
  // A text holding only the mark counts zero headwords and writes just the mark back. Blank lines
  // after the mark are skipped before the first headword.
  EXPECT_EQ(UniteText(TCombineContext{}, "\xEF\xBB\xBF", &counts), "\xEF\xBB\xBF");
  EXPECT_EQ(counts.InputHeadwords, 0);
  EXPECT_EQ(UniteText(TCombineContext{}, "\xEF\xBB\xBF\r\n\r\ngo\r\nx\r\n</>\r\n"), "\xEF\xBB\xBFgo\r\nx<br>\r\n</>\r\n");
}

TEST(CombineUnite, EmptyInputGivesEmptyOutputAndNoSummary) {
  RecordingProgress progress;
  TCombineContext context;
  progress.Attach(context);
  // Blank lines alone give an empty file. The memo holds only the start line, without the summary
  // lines of a finished pass.
  EXPECT_EQ(UniteText(context, "\r\n\r\n"), "");
  EXPECT_EQ(progress.Memo, std::vector<std::string>{"Uniting identical head words ..."});
}

// Labels get the start and Done lines, and Memo adds the counts and the output path. The last bar
// is 100. OnUnite fires for a, which had two entries, and not for b.
TEST(CombineUnite, ReportsLabelsSummaryAndUnitedHeadwords) {
  RecordingProgress progress;
  std::vector<std::string> united;
  TCombineContext context;
  progress.Attach(context);
  context.OnUnite = [&united](const std::string& headword) { united.push_back(headword); };
  test::TempDir dir;
  test::WriteFile(dir / "in.txt", Entry("a", "1") + Entry("a", "2") + Entry("b", "3"));
  UniteHeadwords(context, dir / "out.txt", dir / "in.txt");
  EXPECT_EQ(progress.Labels, (std::vector<std::string>{"Uniting identical head words ...", "Done."}));
  EXPECT_EQ(progress.Memo, (std::vector<std::string>{"Uniting identical head words ...", "Unite finished.",
                                                       "Total input headwords: 3", "Headwords after united: 2",
                                                       "headwords reduced: 1",
                                                       "United to file: " + (dir / "out.txt").string()}));
  EXPECT_EQ(progress.Bars.back(), 100);
  EXPECT_EQ(united, std::vector<std::string>{"a"});
}

TEST(CombineUnite, DeletePatternsReplaceTheFirstMatchWithTheirLine) {
  TCombineContext context;
  context.Settings.DeleteOldHeadword = true;
  context.Settings.CaseSensitive = false;
  // The empty memo line is skipped, so "(b+)" pairs with the second replacement line.
  context.Memos.DeleteOld = {"<h1>GO</h1>", "", "(b+)", "//:: comment"};
  context.Memos.Replace = {"", "[$1]"};
  EXPECT_EQ(UniteText(context, Entry("go", "<h1>go</h1>abb<h1>go</h1>bb")), "go\r\na[bb]<h1>go</h1>bb<br>\r\n</>\r\n");
}

// A pattern that cannot compile throws an Error of kind Regex before out.txt is replaced, so the
// earlier file still reads previous.
TEST(CombineUnite, PatternThatDoesNotCompileIsReported) {
  TCombineContext context;
  context.Settings.DeleteOldHeadword = true;
  context.Memos.DeleteOld = {"(unclosed"};
  test::TempDir dir;
  test::WriteFile(dir / "in.txt", Entry("go", "x"));
  test::WriteFile(dir / "out.txt", "previous");
  try {
    UniteHeadwords(context, dir / "out.txt", dir / "in.txt");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Regex);
    EXPECT_TRUE(e.Message().starts_with("There might be errors in your regular expression.")) << e.Message();
  }
  EXPECT_EQ(test::ReadFile(dir / "out.txt"), "previous");
}

// A pattern error ends a preview's pass: the preview keeps what the pass wrote before it (here the
// entries without a union, which need no part of speech) and reports the error once, as data.
TEST(CombinePreview, KeepsWhatWasWrittenBeforeAPatternError) {
  // Jumpers with JumperParts makes united entries need the Parts patterns, and here that pattern
  // cannot compile. BuildPreview still returns a result: Single holds both samples, while
  // Combination stays empty.
  TCombineContext context;
  context.Settings.Jumpers = true;
  context.Settings.JumperParts = true;
  context.Settings.JumperSubtitles = false;
  context.Memos.Parts = {"(unclosed"};
  const auto preview = BuildPreview(context, {"<b>first</b>", "<i>second</i>"});
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->PatternError.starts_with("There might be errors in your regular expression."))
      << preview->PatternError;
  EXPECT_NE(preview->Single.find("<b>first</b>"), std::string::npos) << preview->Single;
  EXPECT_NE(preview->Single.find("<i>second</i>"), std::string::npos) << preview->Single;
  EXPECT_EQ(preview->Combination, "");

  // Part of a pass: the group before the first union is kept.
  const std::string input = Entry("a", "A") + Entry("b", "B1") + Entry("b", "B2");
  std::string written;
  test::TempDir dir;
  test::WriteFile(dir / "in.txt", input);
  // Calling UniteLines directly with a string to collect into shows how far the pass got. The lone
  // a entry is written, the b union is not, and out.txt is never created.
  combine_detail::FileLines lines(dir / "in.txt");
  EXPECT_THROW(combine_detail::UniteLines(context, dir / "out.txt", lines, static_cast<std::int64_t>(input.size()),
                                          &written),
               Error);
  EXPECT_TRUE(written.starts_with("a\r\n")) << written;
  EXPECT_TRUE(written.ends_with("A<br>\r\n</>\r\n")) << written;
  EXPECT_EQ(written.find("B1"), std::string::npos) << written;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST(CombineUnite, CancelKeepsThePreviousOutput) {
  RecordingProgress progress;
  // CancelAfter 0 asks to stop on the first progress call, so the pass throws.
  progress.CancelAfter = 0;
  TCombineContext context;
  progress.Attach(context);
  test::TempDir dir;
  test::WriteFile(dir / "in.txt", Entry("a", "1") + Entry("b", "2"));
  test::WriteFile(dir / "out.txt", "previous");
  EXPECT_THROW(UniteHeadwords(context, dir / "out.txt", dir / "in.txt"), Error);
  EXPECT_EQ(test::ReadFile(dir / "out.txt"), "previous");
  // Only in.txt and out.txt remain, so the cancelled pass leaves no partly written file beside
  // them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

// Preview samples are bodies with no headword lines, and with Jumpers on each gets the _topa
// anchor.
TEST(CombinePreview, IgnoresTheCancelFlagAndWritesNoHeadwordLines) {
  RecordingProgress progress;
  progress.CancelAfter = 0;  // a flag left set by an earlier run
  TCombineContext context;
  progress.Attach(context);
  context.Settings.Jumpers = true;
  const auto preview = BuildPreview(context, {"<b>first</b>\r\n</>\r\n"});
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->Single, "<a name=\"_topa\"> </a>\r\n<b>first</b><br><br>\r\n</>\r\n");
  // One sample is shown once in the combination too (it was entered twice, and united with itself).
  EXPECT_EQ(preview->Combination, "<a name=\"_topa\"> </a>\r\n<b>first</b><br>\r\n</>\r\n");
  EXPECT_TRUE(preview->PatternError.empty());
  // With two samples, the second part of the combination gets the _hka2 anchor.
  const auto two = BuildPreview(context, {"<b>first</b>", "<i>second</i>"});
  ASSERT_TRUE(two);
  EXPECT_NE(two->Combination.find("<b>first</b><br>\r\n<a name=\"_hka2\"> </a>\r\n<i>second</i><br>"),
            std::string::npos)
      << two->Combination;
  // Previews report nothing to the progress texts, and an empty sample list gives no preview at
  // all.
  EXPECT_TRUE(progress.Labels.empty());
  EXPECT_TRUE(progress.Memo.empty());
  EXPECT_FALSE(BuildPreview(context, {}));
}

}  // namespace
}  // namespace lexiscribe
