// Replace all over a whole document in the editor: one JAL line per
// occurrence, each line holding a two-byte character before the occurrence,
// so that character and byte positions differ. Measured per run, with the
// document's lines as the argument.

#include "dialog_exec.h"
#include "editor_document.h"
#include "editor_form.h"
#include "editor_factory.h"
#include "main_window.h"
#include "search_dialogs.h"

#include "logic/program_folder.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_replace_all(benchmark::State& state) {
  QTemporaryDir home;
  qputenv("QUILLBAY_HOME", home.path().toLocal8Bit());
  set_program_name(QStringLiteral("quillbay"));
  QByteArray text;
  for (int i = 0; i < state.range(0); ++i) text += "var byte \xc3\xbc" "count = 0x23 -- a comment\n";
  const QString file = home.path() + "/doc.jal";
  {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
  TfrmSecMain window;
  window.show();
  window.FirstShow({file});
  QCoreApplication::processEvents();
  const auto doc = std::static_pointer_cast<TEditor>(EditorCollection->GetEditor(0));
  bool forward = true;
  for (auto _ : state) {
    // Back and forth, so that every run has the same occurrences to replace.
    const QString from = forward ? "byte" : "word", to = forward ? "word" : "byte";
    forward = !forward;
    queue_dialog_handler([&](QDialog& dialog) {
      auto& r = static_cast<TTextReplaceDialog&>(dialog);
      r.SetSearchText(from);
      r.SetReplaceText(to);
      return int(QDialog::Accepted);
    });
    queue_dialog_handler([](QDialog&) { return int(TConfirmReplaceDialog::YesToAll); });
    doc->Replace();
  }
  clear_dialog_handlers();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // Replaced back and forth: nothing to save when the window closes.
  doc->Form()->SynEditor->setModified(false);
}
BENCHMARK(BM_replace_all)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QUILLBAY_NONINTERACTIVE", "1");
  QApplication app(argc, argv);
  EditorCollection = std::make_unique<TEditorFactory>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  EditorCollection.reset();
  return 0;
}
