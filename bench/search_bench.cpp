// Speed of the dictionary view's searches over a table of 1,000,000 headwords built in memory: the
// "RegEx" filter (matching every key, then keeping the matches), the Enter search and lower bounds.
//
//   search_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "readers/head_word_search.h"

namespace lexiscribe {
namespace {

constexpr int kWords = 1'000'000;

// Words of 4 to 14 letters, sorted as the key order of a file sorts them.
const THeadWords& Table() {
  static const THeadWords table = [] {
    std::mt19937 random(7);
    std::vector<std::string> words;
    words.reserve(kWords);
    for (int i = 0; i < kWords; ++i) {
      std::string word;
      const int length = 4 + static_cast<int>(random() % 11);
      for (int k = 0; k < length; ++k) word += static_cast<char>('a' + random() % 26);
      words.push_back(std::move(word));
    }
    const TKeyOrder order{false, true, false};
    std::sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) { return order.Less(a, b); });
    THeadWords t;
    t.SetCapacity(kWords);
    for (int i = 0; i < kWords; ++i) t.AddRecord(words[static_cast<std::size_t>(i)], TEntryPos{i, 1, 0});
    t.Seal();
    return t;
  }();
  return table;
}

void BM_MatchHeadWords(benchmark::State& state, const char* pattern) {
  const THeadWords& table = Table();
  std::size_t kept = 0;
  for (auto _ : state) kept = MatchHeadWords(table, pattern).size();
  state.counters["kept"] = static_cast<double>(kept);
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK_CAPTURE(BM_MatchHeadWords, Prefix, "^ab")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchHeadWords, Anywhere, "qu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchHeadWords, Class, "^[a-c].*z$")->Unit(benchmark::kMillisecond);

// The filter's second half: keeping the matched rows of the table (Retain), one pass.
void BM_RetainMatches(benchmark::State& state) {
  const std::vector<std::int64_t> rows = MatchHeadWords(Table(), "e");
  for (auto _ : state) {
    state.PauseTiming();
    THeadWords copy;
    copy.SetCapacity(kWords);
    for (std::int64_t i = 0; i < kWords; ++i) copy.AddRecord(Table().GetKey(i), Table().GetPos(i));
    state.ResumeTiming();
    std::size_t next = 0;
    copy.Retain([&](std::int64_t row) {
      if (next < rows.size() && rows[next] == row) {
        ++next;
        return true;
      }
      return false;
    });
    benchmark::DoNotOptimize(copy.Count());
  }
}
BENCHMARK(BM_RetainMatches)->Unit(benchmark::kMillisecond);

// The Enter search when nothing matches: every row is tested once.
void BM_FindPrefixMiss(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindPrefix(Table(), "zzzzzzzzzzzzzzzzz", 0));
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_FindPrefixMiss)->Unit(benchmark::kMillisecond);

void BM_LowerBound(benchmark::State& state) {
  const TKeyOrder order{false, true, false};
  std::mt19937 random(3);
  for (auto _ : state) {
    const std::string key(Table().GetKey(static_cast<std::int64_t>(random() % kWords)));
    benchmark::DoNotOptimize(LowerBound(Table(), key, order));
  }
}
BENCHMARK(BM_LowerBound);

}  // namespace
}  // namespace lexiscribe

BENCHMARK_MAIN();
