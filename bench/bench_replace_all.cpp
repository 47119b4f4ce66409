// Replace all over a whole document in the editor, against its yardstick: replacing the whole
// text of the same control once, inside one undo action. One line in five holds an occurrence,
// each line a two-byte character before it, so that character and byte positions differ. The
// argument is the document's lines. Run with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=N to have the two alternate. Each run goes through the replace dialog
// and "Yes to all" as a user does; the document is opened before anything is measured.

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

#include <map>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

QByteArray document(int lines, const char* word) {
  QByteArray text;
  for (int i = 0; i < lines; ++i)
    text += i % 5 == 0 ? QByteArray("var ") + word +
                             " \xc3\xbc"
                             "count = 0x23 -- a comment\n"
                       : QByteArray(
                             "   x = x + 1 -- \xc3\xbc"
                             "nrelated line\n");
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

// One document per length, opened before anything is measured and always left holding the
// "byte" text between runs.
std::map<int, std::unique_ptr<Topen_document>> documents;

Topen_document& opened(int lines) {
  auto& d = documents[lines];
  if (!d) d = std::make_unique<Topen_document>(lines);
  return *d;
}

// The measured steps, named so that callgrind can count them alone:
// --toggle-collect='*replace_*_once*'.
void replace_whole_text_once(QsciScintilla& e, const QByteArray& text) {
  e.beginUndoAction();
  e.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, 0UL);
  e.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(e.length()));
  e.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
  e.endUndoAction();
}

void replace_all_once(TEditor& doc, const QString& from, const QString& to) {
  queue_dialog_handler([&](QDialog& dialog) {
    auto& r = static_cast<TTextReplaceDialog&>(dialog);
    r.SetSearchText(from);
    r.SetReplaceText(to);
    return int(QDialog::Accepted);
  });
  queue_dialog_handler([](QDialog&) { return int(TConfirmReplaceDialog::YesToAll); });
  doc.Replace();
}

}  // namespace

static void BM_replace_whole_text(benchmark::State& state) {
  const int lines = int(state.range(0));
  QsciScintilla& e = *opened(lines).doc->Form()->SynEditor;
  const QByteArray texts[2] = {document(lines, "word"), document(lines, "byte")};
  int which = 0;
  for (auto _ : state) {
    replace_whole_text_once(e, texts[which]);
    which ^= 1;
  }
  if (which == 1) replace_whole_text_once(e, texts[1]);
}
BENCHMARK(BM_replace_whole_text)->Arg(50000)->Unit(benchmark::kMillisecond);

static void BM_replace_all(benchmark::State& state) {
  TEditor& doc = *opened(int(state.range(0))).doc;
  bool forward = true;
  for (auto _ : state) {
    // Back and forth, so that every run has the same occurrences to replace.
    if (forward) replace_all_once(doc, QStringLiteral("byte"), QStringLiteral("word"));
    else replace_all_once(doc, QStringLiteral("word"), QStringLiteral("byte"));
    forward = !forward;
  }
  if (!forward) replace_all_once(doc, QStringLiteral("word"), QStringLiteral("byte"));
  clear_dialog_handlers();
  state.SetItemsProcessed(state.iterations() * (state.range(0) / 5));
}
BENCHMARK(BM_replace_all)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QUILLBAY_NONINTERACTIVE", "1");
  QApplication app(argc, argv);
  EditorCollection = std::make_unique<TEditorFactory>();
  opened(50000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  documents.clear();
  EditorCollection.reset();
  return 0;
}
