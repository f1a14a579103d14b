// Opening a large source text in the desktop program's editor: reading the file, handing it to the
// editor, and the first paint of the window. Run on demand:
//   QT_QPA_PLATFORM=offscreen build/bin/app_open_bench [--benchmark_repetitions=3]
// LEXISCRIBE_BENCH_MB sets the size of the generated text (default 200).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "shell/editor_page.h"
#include "shell/main_window.h"

namespace {

QString g_path;

// Entries of a few lines each, like an exported dictionary.
void writeSourceText(const QString &path, qint64 megabytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  QByteArray block;
  for (int i = 0; block.size() < (1 << 20); ++i) {
    block += "headword" + QByteArray::number(i) + "\r\n";
    block += "<div class=\"entry\"><span class=\"hw\">headword</span> <span class=\"pos\">noun</span>\r\n";
    block += "<p>A sense of the word, with an example sentence and a link <a href=\"entry://other\">other</a>.</p></div>\r\n";
    block += "</>\r\n";
  }
  for (qint64 written = 0; written < megabytes << 20; written += block.size()) file.write(block);
}

void BM_OpenLargeDocument(benchmark::State &state) {
  for (auto _ : state) {
    lexiscribe::app::TfrmMain window;
    window.show();
    QApplication::processEvents();
    lexiscribe::app::TEditorFrame *doc = window.editorPage().OpenDocument(g_path);
    window.grab();  // the first paint, styling included
    benchmark::DoNotOptimize(doc);
    state.PauseTiming();
    doc->setModified(false);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * QFile(g_path).size());
}
BENCHMARK(BM_OpenLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  g_path = dir.filePath(QStringLiteral("large.txt"));
  const qint64 megabytes = qEnvironmentVariableIntValue("LEXISCRIBE_BENCH_MB") > 0
                               ? qEnvironmentVariableIntValue("LEXISCRIBE_BENCH_MB")
                               : 200;
  writeSourceText(g_path, megabytes);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
