#pragma once
// Starting outside programs and opening files the desktop's way: programs
// with an argument vector (never a shell string), files and folders through
// the desktop's file-URL handler. Tests put a recorder in place.

#include <QString>
#include <QStringList>

#include <functional>

struct Tlaunch {
  QString program;  // empty for a file opened through the desktop
  QStringList arguments;
  QString folder;  // working folder; empty inherits the program's
  QString opened;  // the file or folder given to the desktop
};

// When set, every launch goes here instead (answering whether it started).
std::function<bool(const Tlaunch&)>& launch_recorder();

// Starts a program detached; false when it cannot be started.
bool start_program(const QString& program, const QStringList& arguments, const QString& folder = {});
// Opens a file or a folder with the desktop's handler.
bool shell_open(const QString& path);

// The desktop's calculator and terminal emulator found on PATH; empty when
// none is installed. $TERMINAL names the user's own terminal first.
QString find_calculator();
QString find_terminal();
// The names looked for, in order ($TERMINAL first when set).
QStringList calculator_names();
QStringList terminal_names();
