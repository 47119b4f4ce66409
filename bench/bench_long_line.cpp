// One long line in the editor: opening a file that holds it, a character typed at its end and a
// save, against its yardstick: the same line set into a bare editing control, a character typed
// there, shown. The argument is the line's length in bytes (1 MB, and the 2 MiB the editor opens at
// most). Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N so that the
// editor and its yardstick alternate; compare real times, which include the control's layout.

#include "editor_document.h"
#include "editor_factory.h"
#include "editor_form.h"
#include "main_window.h"

#include "logic/program_folder.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// A comment line of the given length: one long run of one style, the slowest to lay out.
QByteArray long_line(int bytes) { return "-- " + QByteArray(bytes - 3, 'a'); }

struct Tfiles {
  QTemporaryDir dir;
  std::map<int, QString> made;
  QString file(int bytes) {
    if (auto it = made.find(bytes); it != made.end()) return it->second;
    const QString name = dir.path() + QStringLiteral("/long_%1.jal").arg(bytes);
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write("var byte x\n" + long_line(bytes) + "\nvar byte y\n");
    return made[bytes] = name;
  }
};

Tfiles& files() {
  static Tfiles f;
  return f;
}

std::unique_ptr<TfrmSecMain> window;

TfrmSecMain& editor_window() {
  if (!window) {
    window = std::make_unique<TfrmSecMain>();
    window->resize(1000, 700);
    window->show();
    window->FirstShow({});
    QCoreApplication::processEvents();
  }
  return *window;
}

void type_at_end_of_line(QsciScintilla& e, int line) {
  e.setCursorPosition(line, e.text(line).size() - 1);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  QApplication::sendEvent(&e, &press);
  e.repaint();
}

}  // namespace

static void BM_long_line_in_editor(benchmark::State& state) {
  const QString file = files().file(int(state.range(0)));
  TfrmSecMain& w = editor_window();
  for (auto _ : state) {
    w.DoOpenFile(file);
    QCoreApplication::processEvents();
    const auto doc = EditorCollection->GetEditor(EditorCollection->GetEditorCount() - 1);
    auto* form = static_cast<TEditor*>(doc.get())->Form();
    type_at_end_of_line(*form->SynEditor, 1);
    doc->SaveFile();
    QCoreApplication::processEvents();
    state.PauseTiming();
    // The file as it was, for the next round.
    form->SynEditor->undo();
    doc->SaveFile();
    EditorCollection->CloseAll();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_long_line_in_editor)->Arg(1000000)->Arg(2 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_long_line_in_bare_control(benchmark::State& state) {
  const QByteArray text = "var byte x\n" + long_line(int(state.range(0))) + "\nvar byte y\n";
  for (auto _ : state) {
    QsciScintilla e;
    e.setUtf8(true);
    e.resize(1000, 700);
    e.setText(QString::fromUtf8(text));
    e.show();
    QCoreApplication::processEvents();
    type_at_end_of_line(e, 1);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_long_line_in_bare_control)->Arg(1000000)->Arg(2 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QUILLBAY_NONINTERACTIVE", "1");
  QTemporaryDir home;
  qputenv("QUILLBAY_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  set_program_name(QStringLiteral("quillbay"));
  EditorCollection = std::make_unique<TEditorFactory>();
  for (const int bytes : {1000000, 2 << 20}) files().file(bytes);
  editor_window();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  EditorCollection->CloseAll();
  QCoreApplication::processEvents();
  window.reset();
  EditorCollection.reset();
  return 0;
}
