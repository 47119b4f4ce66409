#pragma once
// Benchora once its options are read: the main window on the files named,
// the crash report beside the settings, the windows made once the main
// window shows, and SIGTERM and SIGINT through the normal close. The event
// loop ends with that close, whatever the other windows do with their own.

#include <QStringList>

#include <functional>

class TForm_Benchora;

// Returns the event loop's status when the program ends. `made` runs once
// the windows beside the main window exist (a test drives the program
// through it).
int run_benchora(const QStringList& files, const std::function<void(TForm_Benchora&)>& made = {});
