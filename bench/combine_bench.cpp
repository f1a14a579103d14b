// Combine benchmarks: two generated source texts (200,000 entries each by default; set
// LEXISCRIBE_BENCH_ENTRIES to change it) merged, united, and both in one run. Run on demand:
//   build/bin/combine_bench --benchmark_min_time=1
// bench/combine_bench.py measures the command line against sort + cat with /usr/bin/time -v.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "combining/combine_context.h"
#include "combining/merge_files.h"
#include "combining/start_combine.h"
#include "combining/unite_headwords.h"
#include "common/files.h"

namespace {

using namespace lexiscribe;

std::int64_t EntryCount() {
  const char* text = std::getenv("LEXISCRIBE_BENCH_ENTRIES");
  return text ? std::atoll(text) : 200000;
}

// A source text of Count entries whose headwords are word0..word(Count-1) taken from Offset on, in a
// shuffled order, each with a three-line HTML body.
void WriteSource(const std::filesystem::path& name, std::int64_t count, std::int64_t offset, unsigned seed) {
  std::vector<std::int64_t> order(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i + offset;
  std::mt19937 random(seed);
  std::shuffle(order.begin(), order.end(), random);
  std::ofstream out(name, std::ios::binary);
  std::string entry;
  for (const std::int64_t n : order) {
    entry = "word" + std::to_string(n) + "\r\n";
    entry += "<div class=\"entry\"><span class=\"pos\">noun</span> the meaning of word " + std::to_string(n) +
             "</div>\r\n";
    entry += "<div class=\"example\">An example sentence that uses the word in a typical way.</div>\r\n";
    entry += "<div class=\"note\">Source " + std::to_string(seed) + ", a note of about sixty bytes.</div>\r\n</>\r\n";
    out << entry;
  }
}

// The shared inputs, made once per process in a temporary folder and removed at exit.
struct Inputs {
  std::filesystem::path folder;
  std::filesystem::path a, b, merged;
  Inputs() {
    folder = GetTempDir() / ("combine_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    a = folder / "a.txt";
    b = folder / "b.txt";
    merged = folder / "merged.txt";
    const std::int64_t n = EntryCount();
    // Half of the second dictionary's headwords are also in the first.
    WriteSource(a, n, 0, 1);
    WriteSource(b, n, n / 2, 2);
  }
  ~Inputs() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Inputs& SharedInputs() {
  static Inputs inputs;
  return inputs;
}

void BM_MergeFiles(benchmark::State& state) {
  Inputs& in = SharedInputs();
  TCombineContext context;
  for (auto _ : state) MergeFiles(context, in.merged, {{in.a}, {in.b}});
  state.SetItemsProcessed(state.iterations() * 2 * EntryCount());
  state.SetBytesProcessed(state.iterations() *
                          (GetFileSize64(in.a) + GetFileSize64(in.b)));
}
BENCHMARK(BM_MergeFiles)->Unit(benchmark::kMillisecond);

void BM_UniteHeadwords(benchmark::State& state) {
  Inputs& in = SharedInputs();
  TCombineContext context;
  MergeFiles(context, in.merged, {{in.a}, {in.b}});
  context.Settings.BigHeadword = true;
  context.Settings.Jumpers = true;
  context.Settings.Subtitles = true;
  for (auto _ : state) UniteHeadwords(context, in.folder / "out.txt", in.merged);
  state.SetItemsProcessed(state.iterations() * 2 * EntryCount());
}
BENCHMARK(BM_UniteHeadwords)->Unit(benchmark::kMillisecond);

void BM_StartCombine(benchmark::State& state) {
  Inputs& in = SharedInputs();
  TCombineContext context;
  for (auto _ : state) StartCombine(context, {in.folder / "out.txt", {{in.a}, {in.b}}, {}});
  state.SetItemsProcessed(state.iterations() * 2 * EntryCount());
}
BENCHMARK(BM_StartCombine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
