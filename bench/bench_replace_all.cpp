// Replace all over a whole document in the editor, against its yardstick: replacing the whole
// text of the same control once, inside one undo action. One line in five holds an occurrence,
// each line a two-byte character before it, so that character and byte positions differ. The
// argument is the document's lines. Run with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=N to have the two alternate.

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

#include <memory>

#include <benchmark/benchmark.h>

namespace {

QByteArray document(int lines, const char* word) {
  QByteArray text;
  for (int i = 0; i < lines; ++i)
    text += i % 5 == 0 ? QByteArray("var ") + word + " \xc3\xbc" "count = 0x23 -- a comment\n"
                       : QByteArray("   x = x + 1 -- \xc3\xbc" "nrelated line\n");
  return text;
}

struct Topen_document {
  QTemporaryDir home;
  std::unique_ptr<TfrmSecMain> window;
  std::shared_ptr<TEditor> doc;
  explicit Topen_document(int lines) {
    qputenv("QUILLBAY_HOME", home.path().toLocal8Bit());
    set_program_name(QStringLiteral("quillbay"));
    const QString file = home.path() + "/doc.jal";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(document(lines, "byte"));
    f.close();
    window = std::make_unique<TfrmSecMain>();
    window->show();
    window->FirstShow({file});
    QCoreApplication::processEvents();
    doc = std::static_pointer_cast<TEditor>(EditorCollection->GetEditor(0));
  }
  ~Topen_document() {
    // Replaced back and forth: nothing to save when the window closes.
    doc->Form()->SynEditor->setModified(false);
  }
};

}  // namespace

static void BM_replace_whole_text(benchmark::State& state) {
  Topen_document open(int(state.range(0)));
  QsciScintilla& e = *open.doc->Form()->SynEditor;
  const QByteArray texts[2] = {document(int(state.range(0)), "word"), document(int(state.range(0)), "byte")};
  int which = 0;
  for (auto _ : state) {
    const QByteArray& text = texts[which];
    which ^= 1;
    e.beginUndoAction();
    e.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, 0UL);
    e.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(e.length()));
    e.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
    e.endUndoAction();
  }
}
BENCHMARK(BM_replace_whole_text)->Arg(50000)->Unit(benchmark::kMillisecond);

static void BM_replace_all(benchmark::State& state) {
  Topen_document open(int(state.range(0)));
  const auto& doc = open.doc;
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
  state.SetItemsProcessed(state.iterations() * (state.range(0) / 5));
}
BENCHMARK(BM_replace_all)->Arg(50000)->Unit(benchmark::kMillisecond);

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
