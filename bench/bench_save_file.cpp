// Saving a big JAL file in the editor, against opening the same file in the same run: the save
// (Ctrl+S) after a replace all of "value" by "amount" (three lines of every fifteen: 39,948
// occurrences at 200,000 lines, 199,734 at 1,000,000), and after one key typed on the first line
// and one on the last, at 200,000 and 1,000,000 lines. Each save starts from the file as
// it was: it is written anew, opened and edited before the save is measured. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=N so that opens and saves
// alternate; compare CPU times.

#include "dialog_exec.h"
#include "editor_document.h"
#include "editor_form.h"
#include "editor_window.h"
#include "jal_source.h"
#include "search_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// The file of the given length, as it was made: written again before each open.
const QByteArray& original(int lines) {
  static std::map<int, QByteArray> made;
  QByteArray& bytes = made[lines];
  if (bytes.isEmpty()) bytes = jal_source(lines);
  return bytes;
}

QString file_of(int lines) {
  const QString name = folder().path() + QStringLiteral("/big_%1.jal").arg(lines);
  QFile f(name);
  f.open(QIODevice::WriteOnly);
  f.write(original(lines));
  return name;
}

TEditor& document() { return *std::static_pointer_cast<TEditor>(EditorCollection->GetEditor(0)); }

// The measured steps are named so that callgrind can count them alone:
// --toggle-collect='*open_once*' --toggle-collect='*save_once*'.
[[gnu::noinline]] void open_once(TfrmSecMain& window, const QString& file) {
  window.DoOpenFile(file);
  QCoreApplication::processEvents();
}

[[gnu::noinline]] void save_once(TEditor& doc) {
  doc.Save();
  QCoreApplication::processEvents();
}

void replace_all(TEditor& doc) {
  queue_dialog_handler([](QDialog& dialog) {
    auto& r = static_cast<TTextReplaceDialog&>(dialog);
    r.SetSearchText(QStringLiteral("value"));
    r.SetReplaceText(QStringLiteral("amount"));
    return int(QDialog::Accepted);
  });
  queue_dialog_handler([](QDialog&) { return int(TConfirmReplaceDialog::YesToAll); });
  doc.Replace();
  clear_dialog_handlers();
}

// A key on the first line and one on the last line with text.
void two_keys(TEditor& doc) {
  TSynEdit& e = *doc.Form()->SynEditor;
  e.setFocus();
  e.setCursorPosition(0, 0);
  QTest::keyClick(&e, Qt::Key_X);
  e.setCursorPosition(e.lines() - 2, 0);
  QTest::keyClick(&e, Qt::Key_X);
}

enum class Tedit { replace_all, two_keys };

void measure_save(benchmark::State& state, Tedit edit) {
  TfrmSecMain& w = editor_window();
  const int lines = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    open_once(w, file_of(lines));
    TEditor& doc = document();
    if (edit == Tedit::replace_all) replace_all(doc);
    else two_keys(doc);
    QCoreApplication::processEvents();
    if (!doc.GetModified()) state.SkipWithError("the edit changed nothing");
    state.ResumeTiming();
    save_once(doc);
    state.PauseTiming();
    if (doc.GetModified()) state.SkipWithError("the save failed");
    close_all_documents();
    state.ResumeTiming();
  }
}

}  // namespace

static void BM_open(benchmark::State& state) {
  TfrmSecMain& w = editor_window();
  const QString file = file_of(int(state.range(0)));
  for (auto _ : state) {
    open_once(w, file);
    state.PauseTiming();
    close_all_documents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_open)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_save_after_replace_all(benchmark::State& state) { measure_save(state, Tedit::replace_all); }
BENCHMARK(BM_save_after_replace_all)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_save_after_two_keys(benchmark::State& state) { measure_save(state, Tedit::two_keys); }
BENCHMARK(BM_save_after_two_keys)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QTemporaryDir home;
  editor_bench_environment(home);
  QApplication app(argc, argv);
  editor_bench_start();
  // One open and one save first, so that fonts and caches are warm also for a single iteration
  // (--benchmark_min_time=0, as under callgrind); not through open_once and save_once, which
  // callgrind counts.
  editor_window().DoOpenFile(file_of(200000));
  two_keys(document());
  document().Save();
  close_all_documents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  close_editor_window();
  EditorCollection.reset();
  return 0;
}
