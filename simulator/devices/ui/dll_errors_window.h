#pragma once
// The window "DLL errors found": the missing exports of a plug-in library,
// one per line, in a stay-on-top window shown modally. Without interaction
// the lines go to the host as one message instead.

#include <string>
#include <vector>

void show_dll_errors_window(const std::vector<std::string>& lines);
// Puts the window in place of the engine's plain message.
void install_dll_errors_window();
