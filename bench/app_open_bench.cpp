// Opening a large source text in the desktop program's editor: reading the file, handing it to the
// editor, and the first paint of the window; and typing at the end of that text, with one view and
// with the window's split open. Run on demand:
//   QT_QPA_PLATFORM=offscreen build/bin/app_open_bench [--benchmark_filter=Open]
//   xvfb-run -a build/bin/app_open_bench     (an X server: input method and painting as on a desktop)
// LEXISCRIBE_BENCH_MB sets the size of the generated text (default 200).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QFile>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include "editor/editor_frame.h"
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

// One keystroke at the end of the text, as the window gets it: a letter typed into the focused view,
// then the events it causes (repaint, margin, marks) handled. The text is opened, scrolled to its end
// and styled before timing starts; state.range(0) = 1 opens the split, so both views show the end.
void BM_TypeAtEnd(benchmark::State &state) {
  lexiscribe::app::TfrmMain window;
  window.show();
  QApplication::processEvents();
  lexiscribe::app::TEditorFrame *doc = window.editorPage().OpenDocument(g_path);
  doc->setSplit(state.range(0) != 0);
  for (QsciScintilla *view : {doc->upperView(), doc->lowerView()}) {
    view->setFocus();
    view->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  }
  window.grab();
  QApplication::processEvents();
  QWidget *target = doc->lowerView();
  int i = 0;
  for (auto _ : state) {
    const QString letter(QChar(u'a' + (i++ % 26)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (i % 26), Qt::NoModifier, letter);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (i % 26), Qt::NoModifier, letter);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    window.grab();  // the repaint a person would wait for
    QApplication::processEvents();
  }
  doc->setModified(false);  // the window closes without asking
}
BENCHMARK(BM_TypeAtEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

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
