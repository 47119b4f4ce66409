// The main window's tool commands: the compile, tool and help commands wired
// into the menus and the tool bar, the environment options, the backup, the
// tab menu's copy-path items and the launchers of outside tools and help.

#include "main_window.h"

#include "about_box.h"
#include "backup_window.h"
#include "compile_results.h"
#include "edit_app_intfs.h"
#include "env_options_dialog.h"
#include "main_window_internal.h"
#include "shell_launch.h"

#include "logic/include_resolution.h"
#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "qt/desktop_open.h"
#include "qt/message_box.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QToolBar>
#include <QUrl>

using main_window_internal::reported;
using main_window_internal::tell;

namespace {

QAction* find_action(QObject* window, const char* name) {
  return window->findChild<QAction*>(QString::fromLatin1(name));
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
