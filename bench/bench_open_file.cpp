// Opening a big JAL file in the editor, against its yardstick: the same file read as text into a
// bare editing control with a stock lexer, shown and painted. The argument is the file's lines. Also
// the open with one of the code explorer's groups open, and a tab change between two such files. Run with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=N so that the editor and its yardstick alternate; compare CPU times.

#include "code_explorer.h"
#include "editor_window.h"
#include "jal_source.h"

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Tfiles {
  QTemporaryDir dir;
  std::map<int, QString> made;
  QString file(int lines, int copy = 0) {
    const int key = lines * 4 + copy;
    if (auto it = made.find(key); it != made.end()) return it->second;
    const QString name = dir.path() + QStringLiteral("/big_%1_%2.jal").arg(lines).arg(copy);
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(jal_source(lines));
    return made[key] = name;
  }
};

Tfiles& files() {
  static Tfiles f;
  return f;
}

// The measured steps are named so that callgrind can count them alone:
// --toggle-collect='*open_*_once*'.

// The yardstick: a bare control with a stock lexer, the file read as text into it, shown.
void open_plain(const QString& file) {
  QsciScintilla e;
  QsciLexerPascal lexer;
  e.setLexer(&lexer);
  e.setUtf8(true);
  e.setMarginLineNumbers(0, true);
  e.resize(800, 600);
  QFile f(file);
  f.open(QIODevice::ReadOnly);
  e.setText(QString::fromUtf8(f.readAll()));
  e.show();
  QCoreApplication::processEvents();
}

// The file opened in the editor as File Open does, and the window brought up to date.
void open_in_editor(TfrmSecMain& window, const QString& file) {
  window.DoOpenFile(file);
  QCoreApplication::processEvents();
}

[[gnu::noinline]] void open_plain_once(const QString& file) { open_plain(file); }
[[gnu::noinline]] void open_in_editor_once(TfrmSecMain& window, const QString& file) { open_in_editor(window, file); }

}  // namespace

static void BM_open_plain_control(benchmark::State& state) {
  const QString file = files().file(int(state.range(0)));
  for (auto _ : state) open_plain_once(file);
}
BENCHMARK(BM_open_plain_control)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Opens the file of state's length again and again; with_group_open, the explorer's "Procedures"
// is open meanwhile, so that the open also lists that group.
static void measure_open_in_editor(benchmark::State& state, bool with_group_open) {
  const QString file = files().file(int(state.range(0)));
  TfrmSecMain& window = editor_window();
  QTreeView* tree = window.frmCodeExplorer->tvCodeExplorer;
  const QModelIndex procedures = tree->model()->index(erProcedures, 0);
  tree->setExpanded(procedures, with_group_open);
  for (auto _ : state) {
    open_in_editor_once(window, file);
    state.PauseTiming();
    close_all_documents();
    state.ResumeTiming();
  }
  tree->setExpanded(procedures, false);
}

static void BM_open_in_editor(benchmark::State& state) { measure_open_in_editor(state, false); }
BENCHMARK(BM_open_in_editor)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

static void BM_open_with_explorer_group_open(benchmark::State& state) { measure_open_in_editor(state, true); }
BENCHMARK(BM_open_with_explorer_group_open)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

static void BM_tab_change(benchmark::State& state) {
  TfrmSecMain& window = editor_window();
  window.DoOpenFile(files().file(int(state.range(0)), 0));
  window.DoOpenFile(files().file(int(state.range(0)), 1));
  QCoreApplication::processEvents();
  int tab = 0;
  for (auto _ : state) {
    window.pctrlMain->setCurrentIndex(tab);
    tab ^= 1;
    QCoreApplication::processEvents();
  }
  close_all_documents();
}
BENCHMARK(BM_tab_change)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QTemporaryDir home;
  editor_bench_environment(home);
  QApplication app(argc, argv);
  editor_bench_start();
  // Files and window are made before anything is measured.
  for (const int lines : {50000, 200000}) {
    files().file(lines, 0);
    files().file(lines, 1);
  }
  // One open of each kind first, so that fonts and caches are warm also for a single iteration
  // (--benchmark_min_time=0, as under callgrind).
  open_plain(files().file(50000));
  open_in_editor(editor_window(), files().file(50000));
  close_all_documents();
  // The explorer's group open too: its rows' characters are drawn in the tree's font.
  QTreeView* tree = editor_window().frmCodeExplorer->tvCodeExplorer;
  tree->expand(tree->model()->index(erProcedures, 0));
  open_in_editor(editor_window(), files().file(50000));
  close_all_documents();
  tree->collapse(tree->model()->index(erProcedures, 0));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  close_editor_window();
  EditorCollection.reset();
  return 0;
}
