#pragma once
// Connects the main window's commands for the editor preferences, the ASCII
// chart, the text-to-JAL converter and the serial terminal, and creates the
// ASCII chart, which lives as long as the main window.

class QMainWindow;
class TfrmAsciiChart;

TfrmAsciiChart* ConnectToolCommands(QMainWindow& main);
