// Export and lookup speed on a generated .mdx of a few hundred MB of text (LEXISCRIBE_BENCH_MB,
// default 300), kept in $TMPDIR/lexiscribe-export-bench between runs.
//
//   export_bench --benchmark_repetitions=3   (each benchmark runs one pass per repetition)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/files.h"
#include "readers/mdict_pack.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"

namespace lexiscribe {
namespace {

struct BenchData {
  std::filesystem::path folder;
  std::filesystem::path text;
  std::filesystem::path mdx;
  std::uint64_t textBytes = 0;
};

// Entries of varied HTML built from a small vocabulary, so that zlib compresses them about as well
// as real dictionary text (3-5x).
void WriteSourceText(const std::filesystem::path& name, std::uint64_t targetBytes) {
  static const char* const kWords[] = {"the",  "of",   "and",  "noun", "verb", "plant", "water", "light",
                                       "stone", "river", "small", "large", "green", "quick", "house", "field",
                                       "<i>",  "</i>", "<b>",  "</b>", "(",    ")",     "see",   "also"};
  std::mt19937 random(42);
  AtomicFile out(name);
  out.Write("\xEF\xBB\xBF");
  std::string entry;
  std::uint64_t written = 3;
  for (int i = 0; written < targetBytes; ++i) {
    entry = fmt::format("w{:08}\r\n<div class=\"e\"><span class=\"hw\">w{:08}</span>", i, i);
    const int words = 20 + static_cast<int>(random() % 40);
    for (int w = 0; w < words; ++w) {
      entry += ' ';
      entry += kWords[random() % std::size(kWords)];
    }
    entry += fmt::format(" {}</div>\r\n</>\r\n", random() % 100000);
    out.Write(entry);
    written += entry.size();
  }
  out.Commit();
}

const BenchData& Data() {
  static const BenchData data = [] {
    BenchData d;
    const char* mb = std::getenv("LEXISCRIBE_BENCH_MB");
    const std::uint64_t megabytes = mb ? std::strtoull(mb, nullptr, 10) : 300;
    d.folder = GetTempDir() / fmt::format("lexiscribe-export-bench-{}", megabytes);
    d.text = d.folder / "bench.txt";
    d.mdx = d.folder / "bench.mdx";
    EnsureFolder(d.folder);
    if (GetFileSize64(d.mdx) <= 0) {
      std::fprintf(stderr, "generating %llu MB of source text and packing it (once)...\n",
                   static_cast<unsigned long long>(megabytes));
      WriteSourceText(d.text, megabytes << 20);
      PackSourceText(d.text, d.mdx, MDictWriterOptions{});
    }
    d.textBytes = static_cast<std::uint64_t>(GetFileSize64(d.text));
    return d;
  }();
  return data;
}

// Baseline: read every record block and inflate it with zlib alone.
void BM_InflateRecordBlocksZlib(benchmark::State& state) {
  TMdx dict;
  dict.Open(Data().mdx);
  std::FILE* file = std::fopen(Data().mdx.c_str(), "rb");
  std::string packed, plain;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::fseek(file, static_cast<long>(dict.RecordDataPos), SEEK_SET);
    for (const TRecordBlock& block : dict.RecordBlocks) {
      packed.resize(block.CompressedSize);
      if (std::fread(packed.data(), 1, packed.size(), file) != packed.size()) state.SkipWithError("short read");
      plain.resize(block.DecompressedSize);
      uLongf length = plain.size();
      if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &length,
                     reinterpret_cast<const Bytef*>(packed.data() + 8), packed.size() - 8) != Z_OK)
        state.SkipWithError("inflate failed");
      bytes += length;
    }
  }
  std::fclose(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The reader's own block decoding (libdeflate, checksums checked), every block once.
void BM_DecodeRecordBlocks(benchmark::State& state) {
  TMdx dict;
  dict.Open(Data().mdx);
  std::string plain;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t b = 0; b < dict.RecordBlockCount(); ++b) {
      dict.DecodeRecordBlock(b, plain);
      bytes += plain.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// CPU seconds of the whole process (all threads) so far.
double ProcessCpuSeconds() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The whole export to source text (TMdx::Export). process_cpu_s: CPU time of the whole process.
void BM_ExportMdx(benchmark::State& state) {
  TMdx dict;
  dict.Open(Data().mdx);
  const std::filesystem::path out = Data().folder / "export.txt";
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    std::string notFound;
    dict.Export(out, nullptr, notFound, true);
  }
  state.counters["process_cpu_s"] = (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * GetFileSize64(out)));
  std::filesystem::remove(out);
}

// Random lookups of 100,000 headwords: hash lookup + record block read and decode.
void BM_RandomLookups(benchmark::State& state) {
  TMdx dict;
  dict.Open(Data().mdx);
  std::mt19937 random(7);
  std::vector<std::string> keys;
  for (int i = 0; i < 100000; ++i)
    keys.emplace_back(dict.HeadWords.GetKey(static_cast<std::int64_t>(random() % dict.Count())));
  std::string text;
  for (auto _ : state)
    for (const std::string& key : keys) dict.GetEntryByKey(key, text);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}

// Scanning the source text into the index cache.
void BM_IndexSourceText(benchmark::State& state) {
  TMDictTxt dict;
  dict.FileName = Data().text;
  for (auto _ : state) dict.BuildIndex();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().textBytes));
}

// Exporting the source text whole through its reader.
void BM_ExportSourceText(benchmark::State& state) {
  TMDictTxt dict;
  dict.Open(Data().text);
  const std::filesystem::path out = Data().folder / "export-text.txt";
  for (auto _ : state) {
    std::string notFound;
    dict.Export(out, nullptr, notFound, true);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().textBytes));
  std::filesystem::remove(out);
}

BENCHMARK(BM_InflateRecordBlocksZlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DecodeRecordBlocks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ExportMdx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RandomLookups)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IndexSourceText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ExportSourceText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace lexiscribe

BENCHMARK_MAIN();
