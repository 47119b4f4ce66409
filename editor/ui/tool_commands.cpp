#include "tool_commands.h"

#include "ascii_chart_form.h"
#include "dialog_exec.h"
#include "editor_prefs_dialog.h"
#include "str_to_jal_form.h"
#include "terminal_form.h"

#include <QAction>
#include <QMainWindow>

TfrmAsciiChart* ConnectToolCommands(QMainWindow& main) {
  auto* chart = new TfrmAsciiChart(&main);
  chart->LoadSettings();
  const auto wire = [&](const char* name, auto run) {
    if (auto* a = main.findChild<QAction*>(QString::fromLatin1(name))) {
      a->setEnabled(true);
      QObject::connect(a, &QAction::triggered, &main, run);
    }
  };
  QMainWindow* owner = &main;
  wire("acnEditPrefs", [owner] { RunEditorPreferences(owner); });
  wire("acnASCII", [chart] { exec_dialog(*chart); });
  wire("acnStrToJALCMD", [owner] {
    TfrmStrToJAL dialog(owner);
    exec_dialog(dialog);
  });
  wire("acnTerminal", [owner] {
    TfrmTerminal terminal(owner);
    exec_dialog(terminal);
  });
  return chart;
}
