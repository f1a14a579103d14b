// The source editor on a dictionary-sized text, driven through the real main window and editor
// frame: open, save, typing at the start, middle and end, undo and redo, Ctrl+End and Ctrl+Home,
// Find of a word on the last line from the top, and Replace All of many matches; each with one view
// and with the split open. Every timed step includes the repaint a person would wait for.
//
//   python3 bench/gen_source.py --entries 450000 --seed 1 /tmp/source.txt     # about 200 MB
//   LEXISCRIBE_BENCH_SOURCE=/tmp/source.txt build/rel/bin/app_editor_bench   # offscreen by default
//   xvfb-run -a env QT_QPA_PLATFORM=xcb LEXISCRIBE_BENCH_SOURCE=... build/rel/bin/app_editor_bench
//
// Without LEXISCRIBE_BENCH_SOURCE the text is generated with gen_source.py (450,000 entries) into a
// temporary folder. LEXISCRIBE_BENCH_REPLACE names the text Replace All replaces (default
// `"pos">noun`, 124,986 matches in that text; the replacement adds a "2").

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <memory>

#include "editor/editor_frame.h"
#include "editor/editor_tools.h"
#include "editor/search_dialog.h"
#include "shell/editor_page.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"

namespace {

using Sci = QsciScintillaBase;
using lexiscribe::app::EditorCommand;
using lexiscribe::app::TEditorFrame;
using lexiscribe::app::TEditorTools;
using lexiscribe::app::TfrmMain;
using lexiscribe::app::TSearchDialog;

QString g_source;
QString g_saveTarget;
// A word found only on the last line, appended to the text after it is opened.
const QString kLastWord = QStringLiteral("zqxlastlineword");

double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = status.readAll().split(' ');
  return fields.value(1).toDouble() * 4096 / (1 << 20);
}

// The window with the text opened, shared by every benchmark after the open.
struct Session {
  TfrmMain window;
  TEditorFrame *doc = nullptr;

  Session() {
    window.show();
    QApplication::processEvents();
    doc = window.editorPage().OpenDocument(g_source);
    QsciScintilla *v = doc->lowerView();
    const QByteArray tail = "\r\n" + kLastWord.toUtf8() + "\r\n";
    v->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(tail.size()), tail.constData());
    v->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    doc->setModified(false);
    window.grab();
  }
  ~Session() { doc->setModified(false); }  // the window closes without asking

  QsciScintilla *view() const { return doc->lowerView(); }
  long length() const { return view()->SendScintilla(Sci::SCI_GETLENGTH); }
  void settle() {
    QApplication::processEvents();
    window.grab();  // the repaint a person waits for
  }
  void split(bool on) {
    doc->setSplit(on);
    settle();
  }
  // What a window shortcut does (Ctrl+Z, Ctrl+Shift+Z): the window's action is triggered.
  void command(EditorCommand c) { window.actions().editorAction(c)->trigger(); }
  void key(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
  // Puts the caret of every shown view at pos, so that each view shows the place being edited.
  void caretTo(long pos) {
    for (QsciScintilla *v : {doc->upperView(), doc->lowerView()}) {
      v->SendScintilla(Sci::SCI_GOTOPOS, pos);
      v->SendScintilla(Sci::SCI_SCROLLCARET);
    }
    doc->lowerView()->setFocus();
    settle();
  }
};

std::unique_ptr<Session> g_session;

Session &session() {
  if (!g_session) g_session = std::make_unique<Session>();
  return *g_session;
}

void BM_Open(benchmark::State &state) {
  const double before = residentMegabytes();
  const double fileMegabytes = static_cast<double>(QFile(g_source).size()) / (1 << 20);
  for (auto _ : state) {
    TfrmMain window;
    window.show();
    QApplication::processEvents();
    TEditorFrame *doc = window.editorPage().OpenDocument(g_source);
    window.grab();
    state.PauseTiming();
    state.counters["memory_MB"] = residentMegabytes() - before;
    state.counters["memory_x_file"] = (residentMegabytes() - before) / fileMegabytes;
    doc->setModified(false);
    state.ResumeTiming();
  }
  state.counters["file_MB"] = fileMegabytes;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Save(benchmark::State &state) {
  Session &s = session();
  s.doc->setFilePath(g_saveTarget);
  for (auto _ : state) {
    s.doc->setModified(true);
    s.window.editorPage().SaveDocument(s.doc, false);
  }
  s.doc->setFilePath(g_source);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One letter typed at the start (0), in the middle (1) or at the end (2); range(1): split open.
void BM_Type(benchmark::State &state) {
  Session &s = session();
  s.split(state.range(1) != 0);
  const long len = s.length();
  const long at = state.range(0) == 0 ? 0 : state.range(0) == 1 ? len / 2 : len;
  s.caretTo(s.view()->SendScintilla(Sci::SCI_POSITIONFROMLINE, s.view()->SendScintilla(Sci::SCI_LINEFROMPOSITION, at)));
  int typed = 0;
  for (auto _ : state) {
    const int letter = typed++ % 26;
    s.key(s.view(), Qt::Key_A + letter, Qt::NoModifier, QString(QChar(u'a' + letter)));
    s.settle();
  }
  for (int i = 0; i < typed; ++i) s.view()->SendScintilla(Sci::SCI_UNDO);
  s.doc->setModified(false);
  s.split(false);
}
BENCHMARK(BM_Type)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"where", "split"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// Ctrl+Z (range 0 = 0) or Ctrl+Shift+Z (redo) of one letter typed at the end.
void BM_UndoRedo(benchmark::State &state) {
  Session &s = session();
  s.split(state.range(1) != 0);
  s.caretTo(s.length());
  const bool redo = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (redo) {
      s.key(s.view(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
      s.command(EditorCommand::Undo);
    } else {
      s.key(s.view(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    }
    s.settle();
    state.ResumeTiming();
    s.command(redo ? EditorCommand::Redo : EditorCommand::Undo);
    s.settle();
    if (redo) {
      state.PauseTiming();
      s.command(EditorCommand::Undo);
      s.settle();
      state.ResumeTiming();
    }
  }
  s.doc->setModified(false);
  s.split(false);
}
BENCHMARK(BM_UndoRedo)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"redo", "split"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

// Ctrl+End from the start (range 0 = 0) or Ctrl+Home from the end, until the window is repainted.
void BM_CtrlEndHome(benchmark::State &state) {
  Session &s = session();
  s.split(state.range(1) != 0);
  const bool home = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.caretTo(home ? s.length() : 0);
    state.ResumeTiming();
    s.key(s.view(), home ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    s.settle();
  }
  if (s.view()->SendScintilla(Sci::SCI_GETCURRENTPOS) != (home ? 0 : s.length())) state.SkipWithError("caret did not move");
  s.split(false);
}
BENCHMARK(BM_CtrlEndHome)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"home", "split"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

TSearchDialog *openDialog(Session &s, bool replace) {
  s.doc->runCommand(replace ? lexiscribe::app::EditorCommand::Replace : lexiscribe::app::EditorCommand::Find);
  TEditorTools *tools = TEditorTools::of(s.doc);
  return replace ? tools->replaceDialog() : tools->findDialog();
}

// "&Find..." of a word on the last line, from the top, letter case ignored (0) or matched (1).
void BM_FindLastLine(benchmark::State &state) {
  Session &s = session();
  s.split(state.range(1) != 0);
  TSearchDialog *dialog = openDialog(s, false);
  auto *findButton = dialog->findChild<QAbstractButton *>(QStringLiteral("btnFind"));
  for (auto _ : state) {
    state.PauseTiming();
    s.caretTo(0);
    dialog->setFindText(kLastWord);
    lexiscribe::app::TSearchOptions options;
    options.caseSensitive = state.range(0) != 0;
    dialog->setOptions(options);
    state.ResumeTiming();
    findButton->click();
    s.settle();
  }
  if (s.view()->selectedText() != kLastWord) state.SkipWithError("the word was not found");
  dialog->hide();
  s.split(false);
}
BENCHMARK(BM_FindLastLine)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"case", "split"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// "Replace All" over the entire text, then one Ctrl+Z (BM_ReplaceAllUndo times that). The window's
// answering meanwhile is the longest gap between two runs of a 10 ms timer.
void BM_ReplaceAll(benchmark::State &state) {
  Session &s = session();
  s.split(state.range(0) != 0);
  const QString from = qEnvironmentVariable("LEXISCRIBE_BENCH_REPLACE", QStringLiteral("\"pos\">noun"));
  const QString to = from + QStringLiteral("2");
  TSearchDialog *dialog = openDialog(s, true);
  auto *allButton = dialog->findChild<QAbstractButton *>(QStringLiteral("btnReplaceAll"));
  const long before = s.length();
  double undoMs = 0;
  qint64 longestGap = 0;
  bool restored = true;
  for (auto _ : state) {
    state.PauseTiming();
    s.caretTo(0);
    dialog->setFindText(from);
    lexiscribe::app::TSearchOptions options;
    options.caseSensitive = true;
    options.entireScope = true;
    dialog->setOptions(options);
    dialog->findChild<QComboBox *>(QStringLiteral("cbReplaceText"))->setEditText(to);
    QElapsedTimer clock;
    QTimer tick;
    qint64 last = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longestGap = std::max(longestGap, clock.elapsed() - last);
      last = clock.elapsed();
    });
    tick.start(10);
    clock.start();
    state.ResumeTiming();
    allButton->click();
    s.settle();
    state.PauseTiming();
    tick.stop();
    state.counters["matches"] = static_cast<double>(s.length() - before) / (to.size() - from.size());
    QElapsedTimer undoClock;
    undoClock.start();
    s.command(EditorCommand::Undo);
    s.settle();
    undoMs = static_cast<double>(undoClock.nsecsElapsed()) / 1e6;
    restored = restored && s.length() == before;
    s.doc->setModified(false);
    state.ResumeTiming();
  }
  if (!restored) state.SkipWithError("one undo did not restore the text");
  state.counters["undo_ms"] = undoMs;
  state.counters["longest_gap_ms"] = static_cast<double>(longestGap);
  dialog->hide();
  s.split(false);
}
BENCHMARK(BM_ReplaceAll)->Arg(0)->Arg(1)->ArgName("split")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  g_saveTarget = dir.filePath(QStringLiteral("saved.txt"));
  g_source = qEnvironmentVariable("LEXISCRIBE_BENCH_SOURCE");
  if (g_source.isEmpty()) {
    g_source = dir.filePath(QStringLiteral("source.txt"));
    const QString script = QStringLiteral(LEXISCRIBE_SOURCE_DIR "/bench/gen_source.py");
    if (QProcess::execute(QStringLiteral("python3"), {script, QStringLiteral("--entries"), QStringLiteral("450000"), g_source}) != 0) {
      std::fprintf(stderr, "could not generate the source text\n");
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_session.reset();
  return 0;
}
