#include "readers/hash_list.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

TEST(HashList, HashOfMatchesTheDefinedValues) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"", 0}, {"a", 0x61}, {"ab", 0x1E6}, {"abc", 0x7FB}, {"apple", 0x7BD5}};
  for (const auto& [key, hash] : cases) EXPECT_EQ(THashList::HashOf(key), hash) << key;
}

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
  ASSERT_EQ(bytes.size(), 7u + 3 * 16 + 3 + 3 + 5);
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
    test::WriteFile(dir / "bad.idx", std::string("\0\0\0\xFF\xFF\xFF\x7F", 7));
    THeadWords loaded;
    loaded.LoadFromFile(dir / "bad.idx");
    EXPECT_EQ(loaded.Count(), 0);
  }
  THeadWords missing;
  EXPECT_THROW(missing.LoadFromFile(dir / "nope.idx"), Error);
}

}  // namespace
}  // namespace lexiscribe
