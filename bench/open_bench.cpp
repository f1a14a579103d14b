// Opening an .mdx: the pass over the key blocks (first open, writes the index cache) against loading
// the headword table from a current cache, in the readers' layout and in the older record-by-record
// layout, side by side in one run.
//
//   LEXISCRIBE_BENCH_MDX=/tmp/big.mdx open_bench --benchmark_repetitions=5
//
// The caches go to $TMPDIR/lexiscribe-open-bench/ and are kept for later runs (so a run limited to
// one benchmark by --benchmark_filter, under /usr/bin/time -v, shows that path's peak memory after a
// cached open). process_cpu_s: CPU time (user + system) of the
// whole process per open, steadier than wall time on a loaded machine.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "readers/mdx.h"

namespace lexiscribe {
namespace {

double ProcessCpuSeconds() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct BenchFiles {
  std::filesystem::path mdx;
  std::filesystem::path cacheDir;
  std::filesystem::path olderCache;  // the same table in the older layout
};

const BenchFiles* Files() {
  static const BenchFiles files = [] {
    BenchFiles f;
    if (const char* mdx = std::getenv("LEXISCRIBE_BENCH_MDX"); mdx && *mdx) f.mdx = mdx;
    if (f.mdx.empty() || !std::filesystem::exists(f.mdx)) return f;
    f.cacheDir = std::filesystem::temp_directory_path() / "lexiscribe-open-bench";
    std::filesystem::create_directories(f.cacheDir);
    ::setenv("LEXISCRIBE_CACHE_DIR", f.cacheDir.c_str(), 1);
    f.olderCache = f.cacheDir / (f.mdx.filename().string() + ".older.idx");
    TMdx reader(f.mdx);
    if (!std::filesystem::exists(f.olderCache) ||
        std::filesystem::last_write_time(f.olderCache) < std::filesystem::last_write_time(f.mdx))
      reader.HeadWords.SaveToFile(f.olderCache);
    return f;
  }();
  return files.mdx.empty() ? nullptr : &files;
}

template <typename Body>
void RunOpens(benchmark::State& state, Body body) {
  const BenchFiles* files = Files();
  if (!files) {
    state.SkipWithError("set LEXISCRIBE_BENCH_MDX to an .mdx file");
    return;
  }
  std::int64_t words = 0;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) words = body(*files);
  state.counters["process_cpu_s"] = (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["headwords"] = static_cast<double>(words);
}

// First open: reads every key block and writes the cache.
void BM_FirstOpen(benchmark::State& state) {
  RunOpens(state, [](const BenchFiles& f) {
    TMdx probe;
    probe.FileName = f.mdx;
    std::filesystem::remove(probe.IndexFileName());
    TMdx reader(f.mdx);
    return reader.Count();
  });
}

// The older cache layout, read record by record (what a cached open did before the current layout).
void BM_CachedOpenOlderLayout(benchmark::State& state) {
  RunOpens(state, [](const BenchFiles& f) {
    TMdx reader;
    reader.LoadFile(f.mdx);
    reader.HeadWords.LoadFromFile(f.olderCache);
    return reader.Count();
  });
}

// A cached open as the readers do it now.
void BM_CachedOpen(benchmark::State& state) {
  RunOpens(state, [](const BenchFiles& f) {
    TMdx reader(f.mdx);
    return reader.Count();
  });
}

BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CachedOpenOlderLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CachedOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lexiscribe

BENCHMARK_MAIN();
