/*
 * Tests for THeadWords, a keyed table of headword positions. Additions append rows in order, and
 * lookups go by exact key bytes through the buckets that SetCapacity sets; SetCapacity must come
 * first, because a table with no buckets throws on AddRecord. Delete removes a row but leaves its
 * key findable. Two file layouts are checked: the cache written by SaveToFile, whose sizes are
 * rebuilt on load from the next row's offset, and the SaveTable layout, which round-trips every
 * field and is refused whole, with no rows kept, when it is damaged or foreign.
 */
#include "readers/hash_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

// The short keys fit a running value times four plus each byte: "a" is 97 = 0x61, "ab" is 97*4 +
// 98 = 486 = 0x1E6, and "abc" is 486*4 + 99 = 2043 = 0x7FB. The same steps for "apple" would give
// 0x8615, so longer keys show that the value is more than that plain sum.
TEST(HashList, HashOfMatchesTheDefinedValues) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"", 0}, {"a", 0x61}, {"ab", 0x1E6}, {"abc", 0x7FB}, {"apple", 0x7BD5}};
  for (const auto& [key, hash] : cases) EXPECT_EQ(THashList::HashOf(key), hash) << key;
}

// Both additions stay as separate rows, and lookup returns the one added last (offset 20 over 10).
TEST(HashList, KeyAddedTwiceIsListedTwiceAndFoundAsTheLaterOne) {
  THeadWords table;
  table.SetCapacity(4);
  table.AddRecord("go", {10, 5, 0});
  table.AddRecord("go", {20, 6, 0});
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.GetKey(0), "go");
  EXPECT_EQ(table.GetKey(1), "go");
  EXPECT_EQ(table.FindRecord("go")->Offset, 20);
  // Chains are linked on lookup: an addition after a lookup must still win.
  table.AddRecord("go", {30, 7, 0});
  EXPECT_EQ(table.FindRecord("go")->Offset, 30);
}

// Deleting row 0 shifts b and c down to rows 0 and 1, yet FindRecord("a") still returns its old
// position.
TEST(HashList, DeleteRemovesThePositionButKeepsTheKeyFindable) {
  THeadWords table;
  table.SetCapacity(3);
  table.AddRecord("a", {0, 1, 0});
  table.AddRecord("b", {1, 1, 0});
  table.AddRecord("c", {2, -1, 0});
  table.Delete(0);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.GetKey(0), "b");
  EXPECT_EQ(table.GetWord(1).Key, "c");
  ASSERT_TRUE(table.FindRecord("a"));
  EXPECT_EQ(table.FindRecord("a")->Offset, 0);
  table.AddRecord("d", {3, 1, 0});  // additions after a delete land at the end
  EXPECT_EQ(table.GetKey(2), "d");
}

// Clear drops rows and lookups but keeps the five buckets, so AddRecord needs no new SetCapacity
// and the cleared key x is no longer found.
TEST(HashList, ClearKeepsTheBucketCountSoAddStillWorks) {
  THeadWords table;
  table.SetCapacity(5);
  table.AddRecord("x", {0, 1, 0});
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.BucketCount(), 5u);
  table.AddRecord("y", {7, 1, 0});
  EXPECT_EQ(table.FindRecord("y")->Offset, 7);
  EXPECT_FALSE(table.FindRecord("x"));
}

// Keys compare byte for byte. GetRecord of an absent key and GetKey outside 0..Count-1 (here 1 and
// -1, with one row) each throw Error.
TEST(HashList, LookupsDistinguishLetterCaseAndErrorsAreRaised) {
  THeadWords table;
  EXPECT_THROW(table.AddRecord("a", {}), Error);  // no buckets yet
  table.SetCapacity(2);
  table.AddRecord("Apple", {1, 2, 0});
  EXPECT_FALSE(table.FindRecord("apple"));
  EXPECT_TRUE(table.FindRecord("Apple"));
  TEntryPos pos;
  EXPECT_THROW(table.GetRecord("apple", pos), Error);
  EXPECT_THROW(table.GetKey(1), Error);
  EXPECT_THROW(table.GetKey(-1), Error);
}

// SaveToFile keeps offsets and reserved values only. On load each size is the next row's offset
// minus this one (120 - 0 = 120, 300 - 120 = 180), and the last row's size is -1, whatever size
// was saved (99 here).
TEST(HashList, CacheRoundTripRecomputesSizesFromOffsets) {
  test::TempDir dir;
  THeadWords table;
  table.Encoding = "UTF-8";
  table.SetCapacity(3);
  table.AddRecord("one", {0, 99, 0});
  table.AddRecord("two", {120, 99, 7});
  table.AddRecord("three", {300, 99, 0});
  table.SaveToFile(dir / "c.idx");

  const std::string bytes = test::ReadFile(dir / "c.idx");
  // Seven header bytes, sixteen per record, then each key's own bytes (3, 3 and 5): 7 + 48 + 11 =
  // 66.
  ASSERT_EQ(bytes.size(), 7u + 3 * 16 + 3 + 3 + 5);
  // With Encoding set to UTF-8 the file opens with the UTF-8 byte order mark, and byte 3 equals
  // the record count.
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(bytes[3], 3);

  THeadWords loaded;
  loaded.LoadFromFile(dir / "c.idx");
  EXPECT_EQ(loaded.Encoding, "UTF-8");
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.GetWord(0), (THeadWord{"one", 0, 120, 0}));
  EXPECT_EQ(loaded.GetWord(1), (THeadWord{"two", 120, 180, 7}));
  EXPECT_EQ(loaded.GetWord(2), (THeadWord{"three", 300, -1, 0}));
}

TEST(HashList, CacheEdgeCases) {
  test::TempDir dir;
  {  // one record: size -1
    THeadWords table;
    table.SetCapacity(1);
    table.AddRecord("only", {5, 3, 0});
    table.SaveToFile(dir / "one.idx");
    THeadWords loaded;
    loaded.LoadFromFile(dir / "one.idx");
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.GetPos(0).Size, -1);
    EXPECT_EQ(loaded.Encoding, "");
  }
  {  // a cache cut inside the last key keeps the bytes that exist; an empty last key is dropped
    // Cutting the last 2 bytes leaves "lo" of "long"; the empty key survives because another key
    // follows it.
    THeadWords table;
    table.SetCapacity(3);
    table.AddRecord("a", {0, 1, 0});
    table.AddRecord("", {1, 1, 0});
    table.AddRecord("long", {2, 1, 0});
    table.SaveToFile(dir / "cut.idx");
    std::string bytes = test::ReadFile(dir / "cut.idx");
    test::WriteFile(dir / "cut.idx", bytes.substr(0, bytes.size() - 2));
    THeadWords loaded;
    loaded.LoadFromFile(dir / "cut.idx");
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.GetKey(1), "");
    EXPECT_EQ(loaded.GetKey(2), "lo");
  }
  {  // a huge record count in a tiny file does not allocate for it
    // The count bytes claim a huge number of records with none behind them, and the load must end
    // with an empty table.
    test::WriteFile(dir / "bad.idx", std::string("\0\0\0\xFF\xFF\xFF\x7F", 7));
    THeadWords loaded;
    loaded.LoadFromFile(dir / "bad.idx");
    EXPECT_EQ(loaded.Count(), 0);
  }
  THeadWords missing;
  EXPECT_THROW(missing.LoadFromFile(dir / "nope.idx"), Error);
}

// The readers' own layout holds the table exactly: sizes and reserved values as they were, an empty
// last key kept, and a filtered table saved as its remaining positions.
TEST(HashList, TableLayoutRoundTripIsExact) {
  test::TempDir dir;
  THeadWords table;
  table.Encoding = "UTF-8";
  table.SetCapacity(5);
  table.AddRecord("one", {0, 99, 0});
  table.AddRecord("two", {120, -1, 7});
  table.AddRecord("gone", {200, 5, 0});
  table.AddRecord("three", {300, 12, 0});
  table.AddRecord("", {400, 3, 0});
  // all.idx holds five rows; kept.idx is saved after Delete(2), so it holds four and lacks "gone".
  table.SaveTable(dir / "all.idx");
  table.Delete(2);
  table.SaveTable(dir / "kept.idx");

  for (const auto* name : {"all.idx", "kept.idx"}) {
    SCOPED_TRACE(name);
    THeadWords loaded;
    // The stale row in the target proves that LoadTable replaces the rows instead of adding to
    // them.
    loaded.SetCapacity(1);
    loaded.AddRecord("stale", {1, 1, 1});
    ASSERT_TRUE(loaded.LoadTable(dir / name));
    EXPECT_EQ(loaded.Encoding, "UTF-8");
    ASSERT_EQ(loaded.Count(), table.Count() + (std::string(name) == "all.idx" ? 1 : 0));
    std::vector<THeadWord> expected = {{"one", 0, 99, 0}, {"two", 120, -1, 7}, {"three", 300, 12, 0}, {"", 400, 3, 0}};
    if (std::string(name) == "all.idx") expected.insert(expected.begin() + 2, THeadWord{"gone", 200, 5, 0});
    for (std::int64_t i = 0; i < loaded.Count(); ++i)
      EXPECT_EQ(loaded.GetWord(i), expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_FALSE(loaded.FindRecord("stale"));
    EXPECT_EQ(loaded.FindRecord("two")->Reserved, 7u);
  }

  // An empty table round-trips, and the loaded table takes an AddRecord without a SetCapacity.
  THeadWords empty;
  empty.SetCapacity(1);
  empty.SaveTable(dir / "empty.idx");
  THeadWords loaded;
  ASSERT_TRUE(loaded.LoadTable(dir / "empty.idx"));
  EXPECT_EQ(loaded.Count(), 0);
  loaded.AddRecord("x", {});  // still usable
  EXPECT_TRUE(loaded.FindRecord("x"));
}

// Anything but a whole file of this layout and version is refused (the reader rebuilds it), and
// no damaged count makes the load allocate beyond the file.
TEST(HashList, TableLayoutRefusesOtherAndDamagedFiles) {
  test::TempDir dir;
  THeadWords table;
  table.SetCapacity(2);
  table.AddRecord("ab", {0, 4, 0});
  table.AddRecord("cd", {4, -1, 3});
  table.SaveTable(dir / "good.idx");
  table.SaveToFile(dir / "older.idx");
  const std::string good = test::ReadFile(dir / "good.idx");
  // 32 header bytes, 24 per record, 8 more bytes, then the key bytes "ab" and "cd": 32 + 48 + 8 +
  // 4 = 92.
  ASSERT_EQ(good.size(), 32u + 2 * 24 + 8 + 4);

  // Overwrites bytes of a copy of the good file at one offset; each case below names the field it
  // hits.
  auto patched = [&](std::size_t at, std::string bytes) {
    std::string copy = good;
    copy.replace(at, bytes.size(), bytes);
    return copy;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"older layout", test::ReadFile(dir / "older.idx")},
      {"other version", patched(4, std::string("\3\0\0\0", 4))},
      {"cut short", good.substr(0, good.size() - 1)},
      {"longer", good + "x"},
      {"header only", good.substr(0, 32)},
      {"tiny", "LXIX"},
      {"huge count", patched(12, "\xFF\xFF\xFF\x7F")},
      {"huge key bytes", patched(16, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F")},
      {"key ends fall", patched(32, std::string("\5\0\0\0\0\0\0\0", 8))},
      {"reserved of no headword", patched(32 + 2 * 24, std::string("\2\0\0\0", 4))},
  };
  // A refused file returns false and leaves no rows, while a missing file throws.
  for (const auto& [what, bytes] : cases) {
    test::WriteFile(dir / "bad.idx", bytes);
    THeadWords loaded;
    EXPECT_FALSE(loaded.LoadTable(dir / "bad.idx")) << what;
    EXPECT_EQ(loaded.Count(), 0) << what;
  }
  THeadWords loaded;
  ASSERT_TRUE(loaded.LoadTable(dir / "good.idx"));
  EXPECT_EQ(loaded.GetWord(1), (THeadWord{"cd", 4, -1, 3}));
  EXPECT_THROW(loaded.LoadTable(dir / "nope.idx"), Error);
}

}  // namespace
}  // namespace lexiscribe
