#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "export_test_helpers.h"
#include "readers/head_word_search.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

THeadWords TableOf(const std::vector<std::string>& keys) {
  THeadWords table;
  table.SetCapacity(16);
  for (std::size_t i = 0; i < keys.size(); ++i)
    table.AddRecord(keys[i], TEntryPos{static_cast<std::int64_t>(i), 1, 0});
  table.Seal();
  return table;
}

std::vector<std::string> Keys(const THeadWords& table) {
  std::vector<std::string> keys;
  for (std::int64_t i = 0; i < table.Count(); ++i) keys.emplace_back(table.GetKey(i));
  return keys;
}

struct PrefixCase {
  const char* Prefix;
  std::int64_t Start;
  std::optional<std::int64_t> Expected;
};

// Rows Abc, xab, ab, a, ABD: the focused row is tested first, the search wraps round to the row
// before it, ASCII case is ignored and a key shorter than the prefix never matches.
TEST(FindPrefixTest, SearchesFromTheFocusedRowAndWrapsRound) {
  const THeadWords table = TableOf({"Abc", "xab", "ab", "a", "ABD"});
  const PrefixCase cases[] = {
      {"ab", 0, 0},             // the focused row first: Enter again stays on Abc
      {"ab", -1, 0},            // no focused row: from the first
      {"ab", 1, 2},             // xab does not begin with ab
      {"ab", 3, 4},             // a is shorter than ab
      {"abc", 1, 0},            // past the last row, round to the first
      {"AB", 4, 4},
      {"x", 2, 1},
      {"abz", 0, std::nullopt},
      {"", 0, std::nullopt},    // an empty text finds nothing
      {"ab", 5, std::nullopt},  // a start outside the table
  };
  for (const PrefixCase& c : cases)
    EXPECT_EQ(FindPrefix(table, c.Prefix, c.Start), c.Expected) << c.Prefix << " from " << c.Start;
  EXPECT_EQ(FindPrefix(TableOf({}), "a", -1), std::nullopt);
}

// Type-ahead: rows apple, apricot, banana, b, cherry. A key is compared over the shorter length
// (so "b" matches "bx"), ASCII case ignored, from the focused row on, wrapping round, within the rows
// a list shows.
TEST(FindTypeAheadTest, ComparesOverTheShorterLengthFromTheFocusedRow) {
  const THeadWords table = TableOf({"apple", "apricot", "banana", "b", "cherry"});
  struct Case {
    const char* Typed;
    std::int64_t Start, Rows;
    std::optional<std::int64_t> Expected;
  };
  const Case cases[] = {
      {"apr", 0, 5, 1}, {"AP", 1, 5, 1}, {"ap", 2, 5, 0}, {"C", 0, 5, 4}, {"bx", 0, 5, 3},
      {"zz", 0, 5, std::nullopt}, {"", 0, 5, std::nullopt}, {"c", 0, 4, std::nullopt}, {"a", 9, 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindTypeAhead(table, c.Typed, c.Start, c.Rows), c.Expected) << c.Typed << " from " << c.Start;
  EXPECT_LT(CompareTypeAhead("apple", "b"), 0);
  EXPECT_GT(CompareTypeAhead("b", "A"), 0);
  EXPECT_EQ(CompareTypeAhead("ab", "AbC"), 0);
}

// The kind of an open dictionary comes from its reader, whatever its file is called.
TEST(DictionaryKindTest, AReaderSaysWhatItReads) {
  TempDir dir;
  MakeDictionary(dir / "entries.bin", {{"a", "a"}});
  TMdx mdx(dir / "entries.bin");
  EXPECT_EQ(mdx.Kind(), TDictionaryKind::Entries);
  EXPECT_EQ(DictionaryKindOf(dir / "entries.bin"), TDictionaryKind::SourceText);
  EXPECT_EQ(CreateReader("x.MDD")->Kind(), TDictionaryKind::Resources);
  EXPECT_EQ(CreateReader("x.txt")->Kind(), TDictionaryKind::SourceText);
}

TEST(MatchHeadWordsTest, KeepsRowsWithANonEmptyCaselessMatch) {
  const THeadWords table = TableOf({"Abc", "xab", "ab", "a\r", "caf\xC3\xA9"});
  struct Case {
    const char* Pattern;
    std::vector<std::int64_t> Rows;
  };
  const Case cases[] = {
      {"^ab", {0, 2}},
      {"AB", {0, 1, 2}},
      {"", {0, 1, 2, 3, 4}},
      {"z*", {}},            // can only match the empty string: keeps nothing
      {"a$", {3}},           // a CR counts as a line break
      {"\xC3\xA9$", {4}},    // the UTF-8 of a typed word matches the stored bytes
      {"^caf.$", {4}},       // a dot is one character, not one byte
  };
  for (const Case& c : cases) EXPECT_EQ(MatchHeadWords(table, c.Pattern), c.Rows) << c.Pattern;

  try {
    MatchHeadWords(table, "(ab");
    ADD_FAILURE() << "a pattern that does not compile was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Regex);
    EXPECT_NE(std::string(e.what()).find("There might be errors in your regular expression."), std::string::npos);
  }
  EXPECT_TRUE(MatchHeadWords(TableOf({}), "(ab").empty());  // no rows: nothing compiled
}

// Patterns match characters, not bytes. (Matched as bytes, "[é]" listed "crème" and "müde", whose
// characters share a byte with "é"; "^.{2}$" missed every two-character CJK word; \p{Han} found
// nothing and [\x{4e00}-\x{9fff}] was an error.)
TEST(MatchHeadWordsTest, PatternsMatchCharactersOnEveryEncoding) {
  // café, crème, müde, 中文, 漢字詞, É, a key that is not UTF-8
  const THeadWords table = TableOf({"caf\xC3\xA9", "cr\xC3\xA8me", "m\xC3\xBC" "de", "\xE4\xB8\xAD\xE6\x96\x87",
                                    "\xE6\xBC\xA2\xE5\xAD\x97\xE8\xA9\x9E", "\xC3\x89", "a\xFF" "b"});
  struct Case {
    const char* Pattern;
    std::vector<std::int64_t> Rows;
  };
  const Case cases[] = {
      {"[\xC3\xA9]", {0, 5}},      // [é], and É without regard to case
      {"^.{2}$", {3}},              // two characters: 中文, not café (four) nor É (one)
      {"\\p{Han}", {3, 4}},
      {"^[\\x{4e00}-\\x{9fff}]{3}$", {4}},
      {"^\\w+$", {0, 1, 2, 3, 4, 5}},  // letters of every script are word characters
      {"b$", {6}},                  // a key that is not UTF-8 is still searched
  };
  for (const Case& c : cases) EXPECT_EQ(MatchHeadWords(table, c.Pattern, {}, "UTF-8"), c.Rows) << c.Pattern;
  // An 8-bit dictionary's keys, through their UTF-8 form: 中文 in GBK is two characters.
  EXPECT_EQ(MatchHeadWords(TableOf({"\xD6\xD0\xCE\xC4", "ab"}), "^.{2}$", {}, "GBK"),
            (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(MatchHeadWords(TableOf({"\xD6\xD0\xCE\xC4", "ab"}), "\\p{Han}", {}, "GBK"), (std::vector<std::int64_t>{0}));
}

TEST(MatchHeadWordsTest, AStopRequestCancels) {
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(
      {
        try {
          MatchHeadWords(TableOf({"a"}), "a", stop.get_token());
        } catch (const Error& e) {
          EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
          throw;
        }
      },
      Error);
}

// The filter changes the reader's table: lookups by row and exports see the kept rows only, and the
// next call (an empty pattern) restores the whole table.
TEST(FilterHeadWordsTest, FiltersTheReadersTableAndRestoresIt) {
  TempDir dir;
  MakeDictionary(dir / "d.mdx", {{"Abc", "one\r\n"}, {"xab", "two\r\n"}, {"ab", "three\r\n"}});
  TMdx reader(dir / "d.mdx");
  FilterHeadWords(reader, "^ab");
  EXPECT_EQ(Keys(reader.HeadWords), (std::vector<std::string>{"ab", "Abc"}));  // the file's key order
  std::string text;
  reader.GetEntryByIndex(1, text);
  EXPECT_EQ(text, "one\r\n");
  std::string notFound;
  reader.Export(dir / "out.txt", nullptr, notFound, true);
  EXPECT_EQ(ReadFile(dir / "out.txt"), "\xEF\xBB\xBF" "ab\r\nthree\r\n</>\r\nAbc\r\none\r\n</>\r\n");

  EXPECT_THROW(FilterHeadWords(reader, "(ab"), Error);
  EXPECT_EQ(reader.Count(), 3);  // a bad pattern leaves the full table
  FilterHeadWords(reader, "x");
  EXPECT_EQ(reader.Count(), 1);
  FilterHeadWords(reader, "");
  EXPECT_EQ(reader.Count(), 3);
}

// Keys of an 8-bit dictionary are matched in their UTF-8 form: a pattern means the same on every
// encoding. (Matched as bytes, "x" found the GBK character D5 78, and a UTF-8 pattern found nothing.)
TEST(MatchHeadWordsTest, EightBitKeysAreMatchedAsCharacters) {
  // 茶 (B2 E8), 誼 (D5 78), box, 茶x in GBK.
  const THeadWords gbk = TableOf({"\xB2\xE8", "\xD5\x78", "box", "\xB2\xE8x"});
  struct Case {
    const char* Pattern;
    std::vector<std::int64_t> Rows;
  };
  const Case cases[] = {
      {"x", {2, 3}},
      {"\xE8\x8C\xB6", {0, 3}},  // 茶 in UTF-8
      {"^\xE8\xAA\xBC$", {1}},   // 誼
      {"^B", {2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchHeadWords(gbk, c.Pattern, {}, "GBK"), c.Rows) << c.Pattern;
    EXPECT_EQ(MatchHeadWords(gbk, c.Pattern, {}, "gbk"), c.Rows) << c.Pattern;  // names in any case
  }
  // UTF-8 keys, and a table of no named encoding, are matched as they are.
  EXPECT_EQ(MatchHeadWords(TableOf({"\xE8\x8C\xB6", "x"}), "\xE8\x8C\xB6", {}, "UTF-8"),
            (std::vector<std::int64_t>{0}));
  EXPECT_EQ(MatchHeadWords(gbk, "x", {}, ""), (std::vector<std::int64_t>{1, 2, 3}));
}

// Lower bounds in the order the file's keys are stored (letters folded, punctuation stripped).
TEST(LowerBoundTest, FindsThePlaceInTheFilesKeyOrder) {
  TempDir dir;
  MakeDictionary(dir / "d.mdx", {{"beta", "b"}, {"Alpha", "a"}, {"a-c", "c"}, {"delta", "d"}, {"Gamma", "g"}});
  TMdx reader(dir / "d.mdx");
  ASSERT_EQ(Keys(reader.HeadWords), (std::vector<std::string>{"a-c", "Alpha", "beta", "delta", "Gamma"}));
  const TKeyOrder order = KeyOrderOf(reader.Header, false, reader.StoredAsUtf16());
  EXPECT_TRUE(order.Strip);
  EXPECT_FALSE(order.CaseSensitive);
  const std::pair<const char*, std::int64_t> cases[] = {
      {"", 0}, {"ac", 0}, {"alpha", 1}, {"a.d", 1}, {"ALPHB", 2}, {"c", 3}, {"gamma", 4}, {"zulu", 5}};
  for (const auto& [key, row] : cases) EXPECT_EQ(LowerBound(reader.HeadWords, key, order), row) << key;
}

}  // namespace
}  // namespace lexiscribe::test
