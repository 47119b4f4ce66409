#pragma once
// Connects the main window's commands for the editor preferences, the ASCII
// chart, the text-to-JAL converter and the serial terminal. The ASCII chart is
// made when it is first opened and lives as long as the main window.

class QMainWindow;
class QString;
class QWidget;

void ConnectToolCommands(QMainWindow& main);

// The serial terminal, a modal dialog of `owner`, from the module file `file`
// beside the program, which holds it with Qt Serial Port so that the start
// does not load that. False when the module cannot be loaded, which a
// message names with the reason.
bool RunTerminal(const QString& file, QWidget* owner);
