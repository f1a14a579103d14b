/*
 * Checks the markup written around a headword shared by several entries: the top anchor, the big
 * headword, the row of numbered jumper links, the dividing line and the per-entry subtitles. Each
 * of these is switched by a field of TCombineContext::Settings. Inputs are tiny CRLF texts made of
 * headword, body and "</>" lines, fed through test::UniteText. Most tests compare exact bytes or
 * search for one fragment, printing the whole output when it fails. The last two tests call
 * GroupLetter and TUnitePatterns::FindPartOfSpeech directly, since these supply the anchor letters
 * and the jumper labels.
 */
#include "combining/markup_builder.h"

#include <gtest/gtest.h>

#include "combine_test_helpers.h"
#include "combining/unite_patterns.h"

namespace lexiscribe {
namespace {

using test::Entry;
using test::UniteText;

// Two entries with the same headword "go" and bodies B1 and B2, so they form one united group of
// two members.
constexpr std::string_view kTwoGo = "go\r\nB1\r\n</>\r\ngo\r\nB2\r\n</>\r\n";

// Turns on every markup option the worked example shows. JumperParts is off, so the jumper links
// show the headword with a superscript number rather than a part of speech.
TCombineContext WorkedExampleContext() {
  TCombineContext context;
  context.Settings.BigHeadword = true;
  context.Settings.Jumpers = true;
  context.Settings.Subtitles = true;
  context.Settings.SubtitleNumber = true;
  context.Settings.AddLine = true;
  context.Settings.JumperParts = false;
  return context;
}

// Joins the lines, each followed by CRLF, so an expected output reads one line per element.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const auto line : lines) text.append(line).append("\r\n");
  return text;
}

TEST(CombineMarkup, WorkedExampleComesOutByteForByte) {
  // Member anchors are _hka plus the member's number in the group, and each subtitle links back to
  // _topa. Every body gets the default SpaceBetween "<br>" appended.
  const std::string expected = Lines({
      "go",
      R"(<a name="_topa"> </a>)",
      "<font size=+2 color=Navy>go</font>",
      R"(<br><block>1.<a style="text-decoration:none" href="entry://#_hka1">go<sup>1</sup></a> | )"
      R"(2.<a style="text-decoration:none" href="entry://#_hka2">go<sup>2</sup></a> | </block>)",
      R"(<hr style="height:1px;border-top:1px dashed gray">)",
      R"(<a name="_hka1"> </a><a style="text-decoration:none" href="entry://#_topa"><font size=+1 color=Red )"
      R"(style="font-weight:bold;background:Lime">&nbsp;1 </font></a><br>)",
      "B1<br>",
      R"(<a name="_hka2"> </a><a style="text-decoration:none" href="entry://#_topa"><font size=+1 color=Red )"
      R"(style="font-weight:bold;background:Lime">&nbsp;2 </font></a><br>)",
      "B2<br>",
      "</>",
  });
  EXPECT_EQ(UniteText(WorkedExampleContext(), kTwoGo), expected);
}

TEST(CombineMarkup, HeadwordSubtitleAndDefaultSettings) {
  TCombineContext context = WorkedExampleContext();
  // With SubtitleNumber off, the subtitle shows the headword with a superscript number instead of
  // the boxed number.
  context.Settings.SubtitleNumber = false;
  const std::string out = UniteText(context, kTwoGo);
  EXPECT_NE(out.find("\r\n" R"(<a name="_hka1"> </a><a style="text-decoration:none" href="entry://#_topa">)"
                     R"(<font size=+1 color=Red>go<sup style="font-size:1em">1</sup></font></a><br>)"
                     "\r\n"),
            std::string::npos)
      << out;

  // Default settings give plain joined bodies: one headword line, each body followed by <br>, one
  // end line, and no anchors.
  EXPECT_EQ(UniteText(TCombineContext{}, kTwoGo), Lines({"go", "B1<br>", "B2<br>", "</>"}));
}

TEST(CombineMarkup, SingleEntryWithJumpers) {
  TCombineContext context;
  context.Settings.Jumpers = true;
  // OnlyUnion on: no jumper row, no member line, but the top anchor.
  EXPECT_EQ(UniteText(context, Entry("go", "B1")), Lines({"go", R"(<a name="_topa"> </a>)", "B1<br>", "</>"}));
  // OnlyUnion off: one link to a member anchor that is not written; the dividing line follows the row.
  context.Settings.OnlyUnion = false;
  EXPECT_EQ(UniteText(context, Entry("go", "B1")),
            Lines({"go", R"(<a name="_topa"> </a>)",
                   R"(<block>1.<a style="text-decoration:none" href="entry://#_hka1">go<sup>1</sup></a> | </block>)",
                   std::string(kDashedLine), "B1<br>", "</>"}));
}

// Subtitles alone still write member anchors and subtitles but no jumper row. Jumpers alone write
// bare anchors in front of each body.
TEST(CombineMarkup, SubtitlesWithoutJumpersAndJumpersWithoutSubtitles) {
  TCombineContext context;
  context.Settings.Subtitles = true;
  std::string out = UniteText(context, kTwoGo);
  EXPECT_EQ(out.find("<block>"), std::string::npos);
  EXPECT_EQ(out.find("<hr"), std::string::npos);  // no big headword, no row: no line
  EXPECT_NE(out.find("&nbsp;2 </font></a><br>\r\nB2<br>"), std::string::npos);

  context.Settings.Subtitles = false;
  context.Settings.Jumpers = true;
  out = UniteText(context, kTwoGo);
  // Without subtitles each member keeps only its empty anchor line, so the jumper links still have
  // a target.
  EXPECT_NE(out.find("\r\n<a name=\"_hka1\"> </a>\r\nB1<br>\r\n<a name=\"_hka2\"> </a>\r\nB2<br>\r\n"),
            std::string::npos)
      << out;
}

TEST(CombineMarkup, GroupLettersRunAToYThenGraveAccent) {
  // The letters cycle with period 26: 1 to 25 give a to y, 26 gives the grave accent, and 27
  // starts again at a.
  EXPECT_EQ(GroupLetter(1), 'a');
  EXPECT_EQ(GroupLetter(25), 'y');
  EXPECT_EQ(GroupLetter(26), '`');
  EXPECT_EQ(GroupLetter(27), 'a');

  // The 26th group of a pass carries the grave accent in its anchors.
  TCombineContext context;
  context.Settings.Jumpers = true;
  std::string input;
  // This makes 26 distinct one-letter headwords a to z, each its own group, so z is the 26th group
  // and its top anchor carries the grave accent.
  for (int i = 0; i < 26; ++i) input += Entry(std::string(1, static_cast<char>('a' + i)), "x");
  const std::string out = UniteText(context, input);
  EXPECT_NE(out.find("z\r\n<a name=\"_top`\"> </a>\r\n"), std::string::npos) << out;
}

TEST(CombineMarkup, PartsOfSpeechLabelTheJumpers) {
  TCombineContext context;
  context.Settings.Jumpers = true;
  context.Settings.JumperParts = true;
  // Blank lines and lines that are only a comment give no pattern. "noun //:: the long form" still
  // yields the label "noun", so the note after //:: does not take part in matching.
  context.Memos.Parts = {"\\bn\\b", "noun //:: the long form", "   ", "//:: only a comment"};
  const std::string out =
      UniteText(context, "go\r\nnoun: to go\r\n</>\r\ngo\r\nnothing here\r\n</>\r\n");
  // The first body contains "noun", so its jumper link is labelled with it instead of the
  // headword.
  EXPECT_NE(out.find(R"(1.<a style="text-decoration:none" href="entry://#_hka1">noun</a> | )"), std::string::npos)
      << out;
  // The second body matches no pattern, so its link falls back to the headword with superscript 2.
  EXPECT_NE(out.find(R"(2.<a style="text-decoration:none" href="entry://#_hka2">go<sup>2</sup></a> | )"),
            std::string::npos)
      << out;
}

TEST(CombineMarkup, FindPartOfSpeechTakesTheLongestEarliestMatchWithinTheLimit) {
  TPatternMemos memos;
  // Both "n" and "noun" can match inside "a noun", and the longer match is returned.
  memos.Parts = {"n", "noun", "adj\\.", "verb"};
  TUnitePatterns patterns(memos, true);
  patterns.LoadPatterns(false);
  EXPECT_EQ(patterns.FindPartOfSpeech("a noun", 120), "noun");
  EXPECT_EQ(patterns.FindPartOfSpeech("adj. big", 120), "adj.");
  EXPECT_EQ(patterns.FindPartOfSpeech("adj. big", 3), "");  // "adj." is 3 bytes or longer
  EXPECT_EQ(patterns.FindPartOfSpeech("verb", 0), "");     // 0 rejects everything
  EXPECT_EQ(patterns.FindPartOfSpeech("xyz", 120), "");
}

}  // namespace
}  // namespace lexiscribe
