// The main window's compile, programmer, options, backup and tool commands.

#include "main_window.h"

#include "about_box.h"
#include "backup_window.h"
#include "compile_progress.h"
#include "compile_results.h"
#include "edit_app_intfs.h"
#include "env_options_dialog.h"
#include "shell_launch.h"

#include "logic/compile_run.h"
#include "logic/include_resolution.h"
#include "logic/line_utils.h"
#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "logic/programmer_run.h"
#include "logic/text_file.h"
#include "qt/desktop_open.h"
#include "qt/message_box.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QUrl>

namespace {

QAction* find_action(QObject* window, const char* name) {
  return window->findChild<QAction*>(QString::fromLatin1(name));
}

void tell(QWidget* parent, const QString& text) { pqt::show_information(parent, application_title(), text); }

// Every command reports its failure instead of letting it reach the event loop.
template <class F>
void reported(QWidget* parent, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    pqt::show_error(parent, application_title(), QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace

void TfrmSecMain::CreateToolCommands() {
  struct Tcommand {
    const char* name;
    const char* hint;
    std::function<void()> run;
  };
  const Tcommand commands[] = {
      {"actCompile", "Compile active jal file", [this] { Compile(); }},
      {"actCompileprogram", "Compile + Program", [this] { CompileAndProgram(); }},
      {"acnProgram", "Program", [this] { RunProgrammer(); }},
      {"actCompileOptions", nullptr, [this] { ShowEnvironmentOptions(); }},
      {"acnCalc", "Windows Calculator", [this] { RunCalculator(); }},
      {"acnExplorer", nullptr, [this] { ExploreActiveFolder(); }},
      {"acnDosPrompt", nullptr, [this] { CommandPrompt(); }},
      {"acnBackUp", "Backup files", [this] { BackUpProject(); }},
      {"acthelp", nullptr, [this] { ShowHelp(); }},
      {"actAbout", nullptr, [this] { ShowAbout(); }},
  };
  for (const Tcommand& c : commands) {
    QAction* a = find_action(this, c.name);
    if (!a) continue;
    if (c.hint) {
      a->setToolTip(QString::fromLatin1(c.hint));
      a->setStatusTip(QString::fromLatin1(c.hint));
    }
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, run = c.run] { reported(this, run); });
    addAction(a);  // its shortcut works from every control of the window
  }
  QAction* program = find_action(this, "acnProgram");
  if (program) program->setEnabled(false);  // until a compile made a hex file
  for (const auto& [name, hint] :
       {std::pair{"acnTerminal", "Serial Port Communication Terminal"}, std::pair{"acnASCII", "Display ASCII Chart"},
        std::pair{"acnStrToJALCMD", "Convert String for JAL functions/procedures"}})
    if (QAction* a = find_action(this, name); a && a->toolTip() == a->text()) a->setToolTip(QString::fromLatin1(hint));

  // Tool bar: the compile group and the tools before Exit.
  if (QAction* exit = actFileExit) {
    QList<QAction*> compile_group, tools;
    for (const char* n : {"actCompile", "actCompileprogram", "acnProgram"})
      if (QAction* a = find_action(this, n)) compile_group << a;
    for (const char* n : {"acnASCII", "acnStrToJALCMD", "acnTerminal", "acnCalc"})
      if (QAction* a = find_action(this, n)) tools << a;
    ToolBar->insertActions(exit, compile_group);
    ToolBar->insertSeparator(exit);
    ToolBar->insertActions(exit, tools);
    ToolBar->insertSeparator(exit);
    if (program)
      if (QWidget* b = ToolBar->widgetForAction(program)) b->setObjectName(QStringLiteral("tbProgram"));
  }

  // Tab menu: the copy-path items and the folder window before Set As Main.
  if (auto* menu = findChild<QMenu*>(QStringLiteral("pctrlPopupMenu"))) {
    const char* captions[] = {"Copy current filename with path", "Copy current filename with path as .asm",
                              "Copy current filename with path as .hex", "Copy File Path"};
    QList<QAction*> items;
    for (int tag = 0; tag < 4; ++tag) {
      auto* item = new QAction(QString::fromLatin1(captions[tag]), menu);
      item->setData(tag);
      connect(item, &QAction::triggered, this, [this, tag] { CopyPath(tag); });
      items << item;
    }
    if (QAction* explore = find_action(this, "acnExplorer")) items << explore;
    menu->insertActions(acnSetAsMain, items);
    menu->insertSeparator(acnSetAsMain);
  }

  // F1 anywhere in the window opens the help document.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, [this] { reported(this, [this] { ShowHelp(); }); });

  connect(frmCompileResult, &TfrmCompileResult::ResultDoubleClicked, this,
          [this] { reported(this, [this] { LoadFileFromResults(frmCompileResult->mCompileResults); }); });
}

void TfrmSecMain::UpdateToolActions() {
  if (QAction* program = find_action(this, "acnProgram"))
    program->setEnabled(!last_hex_file_.isEmpty() && QFileInfo(last_hex_file_).isFile());
}

// ---- Compile ----------------------------------------------------------------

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

// ---- Programmer -------------------------------------------------------------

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

// ---- Options and backup -----------------------------------------------------

void TfrmSecMain::ShowEnvironmentOptions() {
  TfrmEnvOptions dialog(this, storage_.file_name());
  dialog.exec();
}

void TfrmSecMain::BackUpProject() {
  const QString main_file = GetMainJALFIle();
  TfrmBackUp window(this, storage_.file_name(), main_file);
  const QStringList files = main_file.isEmpty()
                                ? QStringList()
                                : CollectIncludeClosure(main_file, library_paths_of(storage_.file_name()));
  window.SetFiles(files);
  if (!files.isEmpty()) window.exec();
}

// ---- Tab menu and tools -----------------------------------------------------

void TfrmSecMain::CopyPath(int tag) {
  const auto doc = ActiveEditor;
  if (!doc) return;
  const QString name = doc->GetFileName();
  const int slash = int(name.lastIndexOf(QLatin1Char('/')));
  const int dot = int(name.lastIndexOf(QLatin1Char('.')));
  const QString stem = dot > slash ? name.left(dot) : name;
  QString text;
  switch (tag) {
    case 0: text = name; break;
    case 1: text = stem + QStringLiteral(".asm"); break;
    case 2: text = stem + QStringLiteral(".hex"); break;
    case 3: text = name.left(slash + 1); break;
    default: return;
  }
  QGuiApplication::clipboard()->setText(text);
}

namespace {

// A tool that is not there or does not start says so, naming it.
void cannot_start(QWidget* parent, const QString& what) {
  pqt::show_error(parent, application_title(), QStringLiteral("Could not start %1.").arg(what));
}

void open_or_tell(QWidget* parent, const QString& path) {
  if (!shell_open(path)) cannot_start(parent, QStringLiteral("the desktop's program for \"%1\"").arg(path));
}

}  // namespace

void TfrmSecMain::RunCalculator() {
  const QString calc = find_calculator();
  if (calc.isEmpty())
    cannot_start(this, QStringLiteral("a calculator: none of %1 is installed").arg(calculator_names().join(", ")));
  else if (!start_program(calc, {})) cannot_start(this, QStringLiteral("\"%1\"").arg(calc));
}

void TfrmSecMain::ExploreActiveFolder() {
  const auto doc = ActiveEditor;
  if (!doc) return;
  open_or_tell(this, QFileInfo(doc->GetFileName()).absolutePath());
}

void TfrmSecMain::CommandPrompt() {
  if (!ActiveEditor) return;
  const QString main_file = GetMainJALFIle();
  const QString folder = main_file.isEmpty() ? QDir::currentPath() : QFileInfo(main_file).absolutePath();
  const QString terminal = find_terminal();
  if (terminal.isEmpty())
    cannot_start(this, QStringLiteral("a terminal: none of %1 is installed").arg(terminal_names().join(", ")));
  else if (!start_program(terminal, {}, folder)) cannot_start(this, QStringLiteral("\"%1\"").arg(terminal));
}

namespace {

// Help that the desktop cannot show (no browser, no PDF viewer) says so, naming the file.
void open_help(QWidget* parent, const QString& path) {
  pqt::open_on_desktop(QUrl::fromLocalFile(path), [parent = QPointer<QWidget>(parent), path](const QString& reason) {
    pqt::show_error(parent, application_title(),
                    QStringLiteral("The help \"%1\" could not be opened: %2.").arg(path, reason));
  });
}

}  // namespace

void TfrmSecMain::ShowHelp() {
  const QString root = QDir::cleanPath(program_folder() + QStringLiteral("/..")) + QLatin1Char('/');
  const base::Tini_document ini = storage_.load();
  const QString format = read_form_string(ini, keys::frmSecMain, keys::HelpFormat, {}).toLower();
  const QString file = read_form_string(ini, keys::frmSecMain, keys::HelpFile, {});
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    open_help(this, file);
    return;
  }
  const QString html = root + QStringLiteral("Documentation/JAL/html/index.html");
  const QString pdf = root + QStringLiteral("Documentation/JAL/pjal_doc_a4.pdf");
  QStringList candidates = {format == QLatin1String("html") ? html : pdf};
  // The program ships the HTML pages only: without a PDF they stand in.
  if (format != QLatin1String("html")) candidates << html;
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile()) {
      open_help(this, candidate);
      return;
    }
  }
  tell(this, QStringLiteral("No Help File found") + QStringLiteral("\n") + candidates.front());
}

void TfrmSecMain::ShowAbout() {
  TfrmAbout about;
  about.exec();
}
