// The main window's compile and programmer runs: compiling the main JAL file,
// its messages in the results window and the jump to a message's line, and
// the chip programmer started on the hex file the compile made.

#include "main_window.h"

#include "compile_progress.h"
#include "compile_results.h"
#include "edit_app_intfs.h"
#include "main_window_internal.h"
#include "shell_launch.h"

#include "logic/compile_run.h"
#include "logic/include_resolution.h"
#include "logic/line_utils.h"
#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "logic/programmer_run.h"
#include "logic/text_file.h"
#include "qt/message_box.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>

using main_window_internal::tell;

void TfrmSecMain::Compile() {
  last_compiled_document_.clear();
  ActivateEditor();
  if (!ActiveEditor) return;
  if (AnyDocumentModified()) {
    for (int i = 0; i < EditorCollection->GetEditorCount(); ++i)
      if (const auto doc = EditorCollection->GetEditor(i)) doc->SaveFile();
    UpdateMainCaption();
  }
  const QString main_file = GetMainJALFIle();
  // Without a main file there is no hex file to set aside.
  last_hex_file_ = main_file.isEmpty() ? QString() : hex_file_of(main_file);
  backup_old_hex(last_hex_file_);
  UpdateToolActions();
  if (!QFileInfo::exists(main_file)) {
    tell(this, main_file + " does not exist.");
    return;
  }
  // The main file need not be the file in front: the results say which one ran.
  frmCompileResult->setWindowTitle(QStringLiteral("Compile Results - ") + main_file);

  const QString log_file = writable_file_path(QStringLiteral("temp.log"));
  const base::Tini_document ini = storage_.load();
  const TCompilerSettings settings = read_compiler_settings(ini, program_folder());
  // Only a default that was taken is written, so a compile never rewrites the file for nothing.
  if (base::Tini_document probe = ini; write_back_defaults(probe, settings))
    storage_.update([&](base::Tini_document& d) { write_back_defaults(d, settings); });
  const auto command = compile_command(ini, program_folder(), main_file, log_file);
  if (!command) {
    tell(this, compiler_missing_message(settings));
    ShowEnvironmentOptions();
    return;
  }
  QFile::remove(log_file);
  {
    TfrmCompile progress(this, *command, main_file);
    progress.exec();
  }
  UpdateToolActions();
  if (!QFileInfo::exists(log_file)) {
    tell(this, QStringLiteral("No temp.log present"));
    return;
  }

  last_compiled_document_ = ActiveEditor ? ActiveEditor->GetFileName() : QString();
  QStringList lines;
  try {
    lines = split_lines(read_text_file(log_file).text);
  } catch (const Ttext_file_error&) {
    lines.clear();
  }
  QPlainTextEdit* memo = frmCompileResult->mCompileResults;
  QStringList results;
  last_results_ = {};
  for (const TCompileResult& r : compile_results(lines)) {
    results << r.text;
    last_results_.sources << r.source;
  }
  last_results_.text = results.join(QLatin1Char('\n'));
  last_results_.folder = command->working_folder;
  memo->setPlainText(last_results_.text);
  // The compiler's banner and other plain lines come first: the caret goes to the first message.
  int first_message = 0;
  while (first_message < results.size() && !result_target(results[first_message])) ++first_message;
  if (first_message == results.size()) first_message = 0;
  memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(first_message)));
  if (!frmCompileResult->isVisible()) {
    actShowCompResults->setChecked(true);
    actShowCompResults->setToolTip(QStringLiteral("Hide Compile Results"));
    frmCompileResult->setVisible(true);
  }
  if (storage_.ReadExactTrue(keys::Compiler, keys::cbShowLog_Checked)) {
    // A tab still showing an earlier compile's log shows this one; one edited since keeps its text.
    const QString log_name = QFileInfo(log_file).absoluteFilePath();
    for (int i = 0; i < EditorCollection->GetEditorCount(); ++i)
      if (const auto doc = EditorCollection->GetEditor(i); doc && doc->GetFileName() == log_name && !doc->GetModified())
        doc->OpenFile(log_name, std::nullopt);
    DoOpenFile(log_file);
  }
  LoadFileFromResults(memo);
}

void TfrmSecMain::CompileAndProgram() {
  Compile();
  RunProgrammer();
}

QString TfrmSecMain::ResultSourceFile(const QString& results_text, int index) const {
  // The sources belong to the text the last compile put into the memo.
  if (index < 0 || results_text != last_results_.text || index >= last_results_.sources.size()) return {};
  const QString source = last_results_.sources[index];
  if (source.isEmpty()) return {};
  const QFileInfo file(QDir(last_results_.folder), source);
  return file.isFile() ? file.absoluteFilePath() : QString();
}

void TfrmSecMain::LoadFileFromResults(QPlainTextEdit* results) {
  if (!results) return;
  const QString text = results->toPlainText();
  const QStringList lines = split_lines(text);
  const int index = result_index_to_jump(lines, results->textCursor().blockNumber());
  const auto target = result_target(index < 0 ? QString() : lines[index]);
  if (!target) return;
  const TBufferCoord at{0, target->line};
  // The file the compiler named, where it is there: another file of that
  // name, open or in a library folder, is not the one meant.
  if (const QString named = ResultSourceFile(text, index); !named.isEmpty()) {
    DoOpenFile(named);
    if (ActiveEditor) ActiveEditor->SetCaretPos(at);
    return;
  }
  for (int i = EditorCollection->GetEditorCount() - 1; i >= 0; --i) {
    const auto doc = EditorCollection->GetEditor(i);
    if (!doc || QFileInfo(doc->GetFileName()).fileName().compare(target->file, Qt::CaseInsensitive) != 0) continue;
    doc->Activate();
    doc->SetCaretPos(at);
    return;
  }
  const QString beside = QFileInfo(last_compiled_document_).absolutePath() + QLatin1Char('/') + target->file;
  if (!last_compiled_document_.isEmpty() && QFileInfo(beside).isFile()) {
    DoOpenFile(QFileInfo(beside).absoluteFilePath());
  } else {
    const QString found = GetFullJALFilename(last_compiled_document_, QFileInfo(target->file).fileName());
    if (found.isEmpty() || !QFileInfo(found).isFile()) return;
    DoOpenFile(found);
  }
  if (ActiveEditor) ActiveEditor->SetCaretPos(at);
}

QString TfrmSecMain::FindDeviceName() const {
  return ::FindDeviceName(include_name_list(GetMainJALFIle()), programmer_device_list(program_folder()));
}

void TfrmSecMain::RunProgrammer() {
  if (last_hex_file_.isEmpty() || !QFileInfo(last_hex_file_).isFile()) return;
  const base::Tini_document ini = storage_.load();
  if (exact_true(ini, keys::cbPromptProgram_Checked) &&
      pqt::message_box(this, application_title(), programmer_question(last_hex_file_), QMessageBox::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
    return;
  const QString programmer = read_form_string(ini, keys::Compiler, keys::feProgrammer_Text, {});
  if (programmer.isEmpty() || !QFileInfo(programmer).isFile()) {
    pqt::message_box(this, application_title(), programmer_missing_message(), QMessageBox::Warning, QMessageBox::Ok,
                     QMessageBox::Ok);
    return;
  }
  const QString params = read_form_string(ini, keys::Compiler, keys::eParams_Text, {});
  // Its failure to start is not reported, as with any program started for the user.
  // It runs in the hex file's folder, so that the bare name of "%N" or "%n" finds the file.
  start_program(programmer, programmer_arguments(params, last_hex_file_, FindDeviceName()),
                QFileInfo(last_hex_file_).absolutePath());
}
