#include "tool_commands.h"

#include "ascii_chart_form.h"
#include "dialog_exec.h"
#include "editor_prefs_dialog.h"
#include "str_to_jal_form.h"

#include "logic/main_window_rules.h"
#include "qt/message_box.h"
#include "qt/program_module.h"

#include <QAction>
#include <QMainWindow>

bool RunTerminal(const QString& file, QWidget* owner) {
  // Looked up at every command, so that each one that finds no module says why.
  QString why;
  const auto run = pqt::module_function<void (*)(QWidget*)>(file, "quillbay_terminal", &why);
  if (!run) {
    pqt::show_error(owner, application_title(),
                    QStringLiteral("The Mini Terminal's module could not be loaded: ") + why);
    return false;
  }
  run(owner);
  return true;
}

void ConnectToolCommands(QMainWindow& main) {
  const auto wire = [&](const char* name, auto run) {
    if (auto* a = main.findChild<QAction*>(QString::fromLatin1(name))) {
      a->setEnabled(true);
      QObject::connect(a, &QAction::triggered, &main, run);
    }
  };
  QMainWindow* owner = &main;
  wire("acnEditPrefs", [owner] { RunEditorPreferences(owner); });
  // The chart lives from its first showing to the program's end, keeping what it shows; made at
  // start, it would take a twelfth of the start-up for a window the user may never open.
  wire("acnASCII", [owner] {
    auto* chart = owner->findChild<TfrmAsciiChart*>(QString(), Qt::FindDirectChildrenOnly);
    if (!chart) {
      chart = new TfrmAsciiChart(owner);
      chart->LoadSettings();
    }
    exec_dialog(*chart);
  });
  wire("acnStrToJALCMD", [owner] {
    TfrmStrToJAL dialog(owner);
    exec_dialog(dialog);
  });
  wire("acnTerminal", [owner] { RunTerminal(QStringLiteral(TERMINAL_MODULE), owner); });
}
