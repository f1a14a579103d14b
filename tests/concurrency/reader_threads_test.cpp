// Reads of one opened reader from several threads at once: lookups, exports and the "RegEx" filter's
// matching. Built and run under ThreadSanitizer by scripts/test.sh (build/tsan), where a shared
// scratch buffer, a lazily linked hash chain or shared match data shows up as a data race.

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "../core/export_test_helpers.h"
#include "readers/head_word_search.h"
#include "readers/mdd_volumes.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

constexpr int kWords = 1500;

std::string Key(int i) { return fmt::format("word{:04}", i); }
std::string Body(int i) { return fmt::format("<p>entry {} {}</p>\r\n", i, std::string(static_cast<std::size_t>(i % 97), 'x')); }

// Runs every job on a thread of its own, all released at once, and joins them; returns the number
// of jobs that threw.
int RunTogether(const std::vector<std::function<void()>>& jobs) {
  std::atomic<bool> go{false};
  std::atomic<int> thrown{0};
  {
    std::vector<std::jthread> threads;
    for (const auto& job : jobs)
      threads.emplace_back([&go, &thrown, &job] {
        while (!go.load()) std::this_thread::yield();
        try {
          job();
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
          ++thrown;
        }
      });
    go = true;
  }
  return thrown.load();
}

class ReaderThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    Entries entries;
    for (int i = 0; i < kWords; ++i) entries.emplace_back(Key(i), Body(i));
    MDictWriterOptions options;
    options.RecordBlockSize = 512;  // many blocks, so the lookups keep replacing cached ones
    MakeDictionary(m_dir / "words.mdx", entries, options);
  }

  // Looks up every kind of way, exports twice and matches a pattern, all at once, on one reader.
  void Hammer(TCustomMDict& reader, const std::string& expectedExport) {
    std::atomic<int> failures{0};
    std::vector<std::function<void()>> jobs;
    for (int t = 0; t < 4; ++t)
      jobs.emplace_back([&, t] {
        std::mt19937 random(static_cast<unsigned>(t));
        std::string text;
        for (int n = 0; n < 600; ++n) {
          const int i = static_cast<int>(random() % kWords);
          if (n % 2 == 0)
            reader.GetEntryByKey(Key(i), text);
          else
            reader.GetEntryByIndex(i, text);
          if (text.find(fmt::format("<p>entry {} ", i)) != 0) ++failures;
        }
      });
    for (int t = 0; t < 2; ++t)
      jobs.emplace_back([&, t] {
        const auto target = m_dir / fmt::format("export{}.txt", t);
        std::string notFound;
        reader.Export(target, nullptr, notFound, true);
        if (ReadFile(target) != expectedExport) ++failures;
      });
    jobs.emplace_back([&] {
      for (int n = 0; n < 5; ++n) {
        if (MatchHeadWords(reader.HeadWords, "7$").size() != kWords / 10) ++failures;
        if (FindPrefix(reader.HeadWords, "WORD0100", 5) != 100) ++failures;
        if (LowerBound(reader.HeadWords, "word0500", TKeyOrder{}) != 500) ++failures;
      }
    });
    EXPECT_EQ(RunTogether(jobs), 0);
    EXPECT_EQ(failures.load(), 0);
  }

  TempDir m_dir;
};

TEST_F(ReaderThreads, ContainerReadsRunConcurrently) {
  TMdx reference(m_dir / "words.mdx");  // builds the index cache
  std::string notFound;
  reference.Export(m_dir / "expected.txt", nullptr, notFound, true);
  const std::string expected = ReadFile(m_dir / "expected.txt");

  TMdx fresh(m_dir / "words.mdx");  // the table loaded from the cache this time
  Hammer(reference, expected);
  Hammer(fresh, expected);
}

TEST_F(ReaderThreads, SourceTextReadsRunConcurrently) {
  TMdx mdx(m_dir / "words.mdx");
  std::string notFound;
  mdx.Export(m_dir / "words.txt", nullptr, notFound, true);
  const std::string expected = ReadFile(m_dir / "words.txt");

  TMDictTxt text;
  text.Open(m_dir / "words.txt");
  Hammer(text, expected);
}

// Resources looked up by URL path (exact key, and the letter-case fallback through the key order)
// from several threads at once.
TEST_F(ReaderThreads, ResourceLookupsRunConcurrently) {
  Entries resources;
  for (int i = 0; i < 300; ++i) resources.emplace_back(fmt::format("img/Pic{:03}.png", i), fmt::format("png {}", i));
  MakeResources(m_dir / "words.mdd", resources);
  TMddVolumes volumes;
  volumes.Open(m_dir / "words.mdd");
  std::atomic<int> failures{0};
  std::vector<std::function<void()>> jobs;
  for (int t = 0; t < 4; ++t)
    jobs.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      std::string data;
      for (int n = 0; n < 300; ++n) {
        const int i = static_cast<int>(random() % 300);
        const std::string path = n % 2 == 0 ? fmt::format("/img/Pic{:03}.png", i) : fmt::format("IMG/PIC{:03}.PNG", i);
        if (!volumes.FindResource(path, data) || data != fmt::format("png {}", i)) ++failures;
      }
    });
  EXPECT_EQ(RunTogether(jobs), 0);
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace lexiscribe::test
