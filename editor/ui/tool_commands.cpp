#include "tool_commands.h"

#include "ascii_chart_form.h"
#include "dialog_exec.h"
#include "editor_prefs_dialog.h"
#include "str_to_jal_form.h"
#include "terminal_form.h"

#include <QAction>
#include <QMainWindow>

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
  wire("acnTerminal", [owner] {
    TfrmTerminal terminal(owner);
    exec_dialog(terminal);
  });
}
