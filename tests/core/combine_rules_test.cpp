/*
 * Unit tests for the headword rules and keys used when combining. They cover which file names are
 * offered, how number trails are cut, how headwords compare, and how they become sort keys. They
 * also check the text layout of merge and single keys, their parsing and errors, and
 * TMyStringList's byte comparison. Each test calls the functions directly with literal inputs and
 * exact expected values.
 */
#include "combining/headword_rules.h"

#include <gtest/gtest.h>

#include "combining/combine_inputs.h"
#include "combining/merge_key.h"
#include "combining/my_string_list.h"
#include "common/error.h"

namespace lexiscribe {
namespace {

// The wizard offers entry files and source texts named .txt (whole extensions, any letter case).
TEST(CombineRules, OfferedToCombineByExtension) {
  const std::pair<const char*, bool> cases[] = {
      {"a.mdx", true}, {"a.MDX", true}, {"a.Txt", true}, {"a.mdd", false},
      {"a.tx", false}, {"a.text", false}, {"a", false},   {"a.mdx.bak", false},
  };
  for (const auto& [name, offered] : cases) EXPECT_EQ(OfferedToCombine(name), offered) << name;
}

TEST(CombineRules, RemoveNumberTrail) {
  // Only a final space followed by digits is cut, and trailing spaces are trimmed. So "a 1 2"
  // gives "a 1" and " x  7" gives "x", while "go1" and "go\t1" stay as they are.
  const std::pair<std::string, std::string> cases[] = {
      {"go 1", "go"}, {"go 12", "go"}, {"go ", "go"},    {"go1", "go1"}, {"1234", "1234"},
      {"go", "go"},   {"", ""},        {"a 1 2", "a 1"}, {" x  7", "x"}, {"go\t1", "go\t1"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RemoveNumberTrail(in), out) << '"' << in << '"';
}

TEST(CombineRules, SameHeadwordFoldsAsciiLettersOnlyWhenAsked) {
  EXPECT_TRUE(SameHeadword("Go", "Go", true));
  EXPECT_FALSE(SameHeadword("Go", "go", true));
  EXPECT_TRUE(SameHeadword("Go", "gO", false));
  EXPECT_FALSE(SameHeadword("\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false));  // not ASCII: exact
  EXPECT_FALSE(SameHeadword("go", "go ", false));
  EXPECT_TRUE(SameHeadword("", "", true));
}

TEST(CombineRules, KeyHeadwordDropsSemicolonsAndMarkAndTurnsApostrophes) {
  // The mark is dropped only at the start; after "x" it stays in the key.
  EXPECT_EQ(KeyHeadword("\xEF\xBB\xBF" "a;b'c;"), "ab`c");
  EXPECT_EQ(KeyHeadword("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");
}

TEST(CombineRules, MergeKeysRoundTripAndSortByHeadwordFileAndPosition) {
  const std::string key = MakeMergeKey("go", 10, 1234, 56);
  // Layout: headword, two 01 bytes, file number, ';', start padded to ten digits, ';', length.
  EXPECT_EQ(key, "go\x01\x01" "10;0000001234;56");
  const TMergeKeyParts parts = ParseKey(key);
  EXPECT_EQ(parts.Headword, "go");
  EXPECT_EQ(parts.File, 10);
  EXPECT_EQ(parts.Start, 1234);
  EXPECT_EQ(parts.Length, 56);
  // 64-bit offsets travel whole.
  EXPECT_EQ(ParseKey(MakeMergeKey("a", 0, 5'000'000'000LL, 3'000'000'000LL)).Length, 3'000'000'000LL);
  // A headword ending in 01 is cut at the last 01 01.
  EXPECT_EQ(ParseKey(MakeMergeKey("a\x01", 2, 0, 1)).Headword, "a\x01");

  TMyStringList list;
  for (const auto& k : {MakeMergeKey("goal", 0, 0, 1), MakeMergeKey("go 1", 0, 0, 1), MakeMergeKey("go", 2, 0, 1),
                        MakeMergeKey("go", 10, 0, 1), MakeMergeKey("go", 0, 20, 1), MakeMergeKey("go", 0, 3, 1)})
    list.Add(k);
  list.Sort();
  std::vector<std::string> order;
  for (std::int64_t i = 0; i < list.Count(); ++i) {
    const auto p = ParseKey(list[i]);
    order.push_back(std::string(p.Headword) + "/" + std::to_string(p.File) + "/" + std::to_string(p.Start));
  }
  // Sorted as text, so file numbers compare as text (10 before 2), while padded starts compare by
  // value (3 before 20). "go" followed by 01 sorts before "go 1" because 01 is below the space.
  EXPECT_EQ(order, (std::vector<std::string>{"go/0/3", "go/0/20", "go/10/0", "go/2/0", "go 1/0/0", "goal/0/0"}));
}

TEST(CombineRules, OffsetsOfHugeFilesArePaddedWideEnoughToSortByValue) {
  EXPECT_EQ(OffsetWidth(0), 10);
  // The width is the digit count of the largest offset, but never below ten.
  EXPECT_EQ(OffsetWidth(9'999'999'999LL), 10);
  EXPECT_EQ(OffsetWidth(12'345'678'901LL), 11);
  const int width = OffsetWidth(12'345'678'901LL);
  // With one width for every key, 9,999,999,999 is padded to eleven digits and stays below
  // 10,000,000,000 as text.
  EXPECT_LT(MakeMergeKey("a", 0, 9'999'999'999LL, 1, width), MakeMergeKey("a", 0, 10'000'000'000LL, 1, width));
}

TEST(CombineRules, SingleKeysAndMalformedKeys) {
  // Single keys join headword, ten-digit start and end with ';', with no 01 separator.
  EXPECT_EQ(MakeSingleKey("go", 3, 40), "go;0000000003;40");
  EXPECT_EQ(ParseSingleKey("go;0000000003;40").End, 40);
  // ParseKey refuses input with no 01 01 separator or missing fields, non-numeric or negative
  // fields, and the single-key form.
  for (const char* bad : {"", "go", "go;1", "go\x01\x01x;1;2", "go\x01\x01" "1;-1;2", "go;1;2"})
    EXPECT_THROW(ParseKey(bad), Error) << bad;
}

TEST(CombineRules, StringListComparison) {
  EXPECT_LT(TMyStringList::CompareStrings("Go", "go", true), 0);
  EXPECT_EQ(TMyStringList::CompareStrings("Go", "gO", false), 0);
  // Letters map to upper case, so "_" (between "Z" and "a") sorts after every letter without case.
  EXPECT_LT(TMyStringList::CompareStrings("_", "a", true), 0);
  EXPECT_GT(TMyStringList::CompareStrings("_", "a", false), 0);
  EXPECT_LT(TMyStringList::CompareStrings("z", "\xC3\xA9", false), 0);  // bytes above 0x7F are unsigned
  TMyStringList list;
  list.CaseSensitive = false;
  // Caseless sort: "A" comes before "a\x01" as its shorter prefix, and "_" comes last.
  for (const char* s : {"b", "_", "A", "a\x01", "B"}) list.Add(s);
  list.Sort();
  EXPECT_EQ(list[0], "A");
  EXPECT_EQ(list[1], "a\x01");
  EXPECT_EQ(list[4], "_");
}

}  // namespace
}  // namespace lexiscribe
