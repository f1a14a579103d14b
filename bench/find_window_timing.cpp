// Find in entries in the window, on a large dictionary: from Enter in the find box to the first hits
// in the list and to the search's end, the longest the window's thread waited for a turn meanwhile,
// and `lexiscribe-cli search` of the same query for comparison. Run on demand, never by ctest, best in
// a real window:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/rel/bin/find_window_timing
//     DICTIONARY.mdx build/rel/bin/lexiscribe-cli [RUNS] [QUERY ...]    (one command)
//
// (QT_QPA_PLATFORM=offscreen works too.) The dictionary: bench/gen_source.py and `lexiscribe-cli
// pack` (see bench/README.md). Each query runs RUNS times (default 3), CLI and window alternating.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "browser/dict.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/entry_find_panel.h"

using lexiscribe::app::DictionaryWorkspace;
using lexiscribe::app::EntryFindPanel;
using lexiscribe::app::TDict;

namespace {

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct WindowRun {
  double firstHitMs = -1;
  double totalMs = 0;
  double cpuMs = 0;
  double longestWaitMs = 0;  // the longest gap between two turns of the event loop, less the tick
  double longestWaitEndMs = 0;  // when it ended, from Enter
  qsizetype hits = 0;
};

// The CLI's wall time for the same search (opening the dictionary included), hits to /dev/null.
double cliMs(const QString &cli, const QString &file, const QString &query) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(cli, {QStringLiteral("search"), file, query});
  process.waitForFinished(-1);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

WindowRun windowRun(DictionaryWorkspace &tabs, TDict *dict, const QString &query) {
  EntryFindPanel *panel = tabs.findPanel();
  WindowRun run;
  QElapsedTimer timer;
  // A 5 ms tick measures how long the window's thread is kept from its event loop.
  QElapsedTimer lastTurn;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const double gap = static_cast<double>(lastTurn.nsecsElapsed()) / 1e6 - 5.0;
    if (gap > run.longestWaitMs) {
      run.longestWaitMs = gap;
      run.longestWaitEndMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    lastTurn.start();
  });
  QMetaObject::Connection first = QObject::connect(panel, &EntryFindPanel::hitsArrived, [&] {
    if (run.firstHitMs < 0) run.firstHitMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  });
  QSignalSpy finished(panel, &EntryFindPanel::searchFinished);
  QLineEdit *box = dict->edFindEntries();
  box->setText(query);
  box->setFocus();
  const double cpuStart = cpuMs();
  timer.start();
  lastTurn.start();
  tick.start();
  QTest::keyClick(box, Qt::Key_Return);
  if (finished.isEmpty() && !finished.wait(600000)) std::fprintf(stderr, "the search did not end\n");
  run.totalMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  run.cpuMs = cpuMs() - cpuStart;
  tick.stop();
  QObject::disconnect(first);
  run.hits = panel->model()->hitCount();
  // The tab's job has ended (the search's end is handled after it).
  if (!QTest::qWaitFor([dict] { return !dict->isBusy(); }, 60000)) std::fprintf(stderr, "the tab stayed busy\n");
  return run;
}

}  // namespace

int main(int argc, char **argv) {
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: find_window_timing DICTIONARY.mdx LEXISCRIBE-CLI [RUNS] [QUERY ...]\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  const QString cli = QString::fromLocal8Bit(argv[2]);
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  QStringList queries;
  for (int i = 4; i < argc; ++i) queries.append(QString::fromLocal8Bit(argv[i]));
  if (queries.isEmpty()) queries = {QStringLiteral("tionster"), QStringLiteral("zebra")};

  DictionaryWorkspace tabs;
  tabs.resize(1200, 900);
  tabs.show();
  tabs.OpenDictionaryTab(file);
  TDict *dict = tabs.dicts().first();
  if (!QTest::qWaitFor([dict] { return dict->isReady() && !dict->isBusy(); }, 600000)) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
    return 1;
  }
  std::printf("platform %s, %lld rows\n", qPrintable(QGuiApplication::platformName()),
              static_cast<long long>(dict->WordCount()));
  for (const QString &query : queries) {
    for (int i = 0; i < runs; ++i) {
      const double cli_ms = cliMs(cli, file, query);
      const WindowRun run = windowRun(tabs, dict, query);
      std::printf("%-10s hits %6lld  first hit %7.1f ms  window %8.1f ms (CPU %8.1f ms)  cli %8.1f ms  "
                  "window/cli %.2f  longest wait %6.1f ms (ended at %.0f ms)\n",
                  qPrintable(query), static_cast<long long>(run.hits), run.firstHitMs, run.totalMs, run.cpuMs,
                  cli_ms, run.totalMs / cli_ms, run.longestWaitMs, run.longestWaitEndMs);
      std::fflush(stdout);
    }
  }
  return 0;
}
