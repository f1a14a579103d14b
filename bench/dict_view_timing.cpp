// Timings of the dictionary view on a dictionary of 1,000,000 headwords (offscreen, no web view):
// opening with and without a current index cache up to the first entry shown, the Enter search and
// type-ahead anywhere in the table, the "RegEx" filter and its restore, and scrolling the list end to
// end. Run on demand, never by ctest:
//
//   QT_QPA_PLATFORM=offscreen build/bin/dict_view_timing [DICTIONARY.mdx]
//
// Without an argument it writes $TMPDIR/lexiscribe-view-bench/big.mdx once (1,000,000 generated words
// with short entries) and reuses it on later runs. Each figure is the median of its repetitions.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "browser/dict.h"
#include "browser/entry_view.h"
#include "browser/headword_list.h"
#include "browser/headword_model.h"
#include "readers/custom_mdict.h"
#include "readers/mdict_writer.h"

using lexiscribe::app::TDict;

namespace {

constexpr int kWords = 1'000'000;

std::string makeWord(std::mt19937 &random) {
  static const char *syllables[] = {"ba", "be", "ca", "co", "da", "de", "fa", "ge", "ha", "ka", "la", "le", "ma",
                                    "mo", "na", "pe", "ra", "re", "sa", "ta", "to", "va", "ze", "an", "er", "str"};
  std::string word;
  const int n = 2 + static_cast<int>(random() % 4);
  for (int i = 0; i < n; ++i) word += syllables[random() % std::size(syllables)];
  if (random() % 7 == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

std::filesystem::path generated() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lexiscribe-view-bench";
  const std::filesystem::path file = dir / "big.mdx";
  if (std::filesystem::exists(file)) return file;
  std::filesystem::create_directories(dir);
  std::fprintf(stderr, "writing %s ...\n", file.c_str());
  std::mt19937 random(11);
  lexiscribe::MemoryRecords records;
  lexiscribe::MDictWriter writer({});
  for (int i = 0; i < kWords; ++i) {
    const std::string word = makeWord(random) + std::to_string(i % 1000);
    writer.Add(word, records.Add("<div class=\"e\"><b>" + word + "</b> <i>noun</i> a word of the benchmark</div>"));
  }
  writer.Write(file, records.Reader());
  return file;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void print(const char *what, const std::vector<double> &ms) {
  std::printf("%-48s median %8.2f ms   max %8.2f ms   (%zu runs)\n", what, median(ms),
              ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()), ms.size());
}

// CPU time of the whole process (every thread) in milliseconds: on a busy machine it shows what the
// work costs when wall time also holds waiting for a core.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Opens the file in a fresh view; the time from the call until the first row's entry is shown (and
// the CPU time of that span in Cpu).
double openAndShowFirst(const QString &path, std::unique_ptr<TDict> &dict, double *cpu = nullptr) {
  dict = std::make_unique<TDict>();
  dict->resize(900, 700);
  dict->show();
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = processCpuMs();
  QSignalSpy opened(dict.get(), &TDict::opened);
  dict->OpenDictionary(path);
  if (!opened.wait(120000) || !opened.first().first().toBool()) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
    std::exit(1);
  }
  // The view shows the first row's entry as part of opening.
  QApplication::processEvents();
  if (cpu) *cpu = processCpuMs() - cpuStart;
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char **argv) {
  // The entry page's web engine: shared GL contexts, and no sandbox as root (it refuses to start).
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromStdString(generated().string());
  std::printf("dictionary: %s\n", qPrintable(path));

  std::unique_ptr<TDict> dict;
  {
    // A first open builds the index cache; the cache folder is emptied for it.
    const std::filesystem::path cache = lexiscribe::CacheDir() / "MDictIdx";
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(cache, ec))
      if (entry.path().filename().string().rfind(std::filesystem::path(path.toStdString()).filename().string(), 0) == 0)
        std::filesystem::remove(entry.path(), ec);
    print("open without a cache, first entry shown", {openAndShowFirst(path, dict)});
    std::vector<double> cached, cachedCpu;
    for (int i = 0; i < 5; ++i) {
      double cpu = 0;
      cached.push_back(openAndShowFirst(path, dict, &cpu));
      cachedCpu.push_back(cpu);
    }
    print("open with a current cache, first entry shown", cached);
    print("  the same, CPU time of the process", cachedCpu);
  }
  const int rows = dict->VTree()->model()->rowCount();
  std::printf("rows: %d\n", rows);

  std::mt19937 random(5);
  auto keyAt = [&](int row) { return dict->model()->index(row).data().toString(); };
  {
    std::vector<double> hits, misses;
    for (int i = 0; i < 20; ++i) {
      const QString word = keyAt(static_cast<int>(random() % rows));
      dict->VTree()->setCurrentIndex(dict->model()->index(static_cast<int>(random() % rows)));
      QElapsedTimer timer;
      timer.start();
      dict->FindByPrefix(word);
      QApplication::processEvents();
      hits.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    for (int i = 0; i < 5; ++i) {
      QElapsedTimer timer;
      timer.start();
      dict->FindByPrefix(QStringLiteral("zzzz-not-there"));
      misses.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    print("Enter search, a word anywhere", hits);
    print("Enter search, nothing matches (whole table)", misses);
  }
  {
    std::vector<double> hits, misses;
    for (int i = 0; i < 20; ++i) {
      const QString word = keyAt(static_cast<int>(random() % rows));
      dict->VTree()->setCurrentIndex(dict->model()->index(static_cast<int>(random() % rows)));
      QTest::qWait(lexiscribe::app::HeadwordList::kTypeAheadTimeoutMs + 10);
      QElapsedTimer timer;
      timer.start();
      dict->VTree()->keyboardSearch(word);
      QApplication::processEvents();
      hits.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    for (int i = 0; i < 3; ++i) {
      QTest::qWait(lexiscribe::app::HeadwordList::kTypeAheadTimeoutMs + 10);
      QElapsedTimer timer;
      timer.start();
      dict->VTree()->keyboardSearch(QStringLiteral("~~~~"));
      misses.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    print("type-ahead, a whole word typed at once", hits);
    print("type-ahead, nothing matches (whole table)", misses);
  }
  {
    std::vector<double> filter, restore, filterCpu;
    for (int i = 0; i < 5; ++i) {
      for (const auto &[pattern, into] : {std::pair{QStringLiteral("^ba"), &filter}, std::pair{QString(), &restore}}) {
        dict->edEntry()->setText(pattern);
        QSignalSpy filtered(dict.get(), &TDict::filtered);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuMs();
        dict->filter();
        filtered.wait(60000);
        QApplication::processEvents();
        into->push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (into == &filter) filterCpu.push_back(processCpuMs() - cpuStart);
      }
    }
    print("\"RegEx\" ^ba, until the kept rows are listed", filter);
    print("  the same, CPU time of the process", filterCpu);
    print("\"RegEx\" with an empty box (whole table back)", restore);
  }
  {
    // A link in the page to a word anywhere: from the click's URL until the list has selected the
    // word and the entry is handed to the page, and until the page has loaded it.
    auto *view = dict->findChild<lexiscribe::app::TEntryView *>();
    std::vector<double> handed, loaded;
    for (int i = 0; i < 20; ++i) {
      const QString word = keyAt(static_cast<int>(random() % rows));
      QSignalSpy finished(view, &lexiscribe::app::TEntryView::loadFinished);
      QElapsedTimer timer;
      timer.start();
      view->followLink(QStringLiteral("entry://") + word);
      handed.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      finished.wait(20000);
      loaded.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    print("follow a link, entry handed to the page", handed);
    print("follow a link, page loaded", loaded);
  }
  {
    std::vector<double> pages;
    QScrollBar *bar = dict->VTree()->verticalScrollBar();
    const int steps = 200;
    QElapsedTimer all;
    all.start();
    for (int i = 0; i <= steps; ++i) {
      QElapsedTimer timer;
      timer.start();
      bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / steps));
      dict->VTree()->viewport()->repaint();
      pages.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    print("scroll and paint one screen, end to end", pages);
    std::printf("%-48s %8.2f ms\n", "201 screens, top to bottom", static_cast<double>(all.nsecsElapsed()) / 1e6);
  }
  return 0;
}
