#pragma once
// Connects the main window's commands for the editor preferences, the ASCII
// chart, the text-to-JAL converter and the serial terminal. The ASCII chart is
// made when it is first opened and lives as long as the main window.

class QMainWindow;

void ConnectToolCommands(QMainWindow& main);
