#pragma once
// The window "DLL errors found": the missing exports of a plug-in library,
// one per line, in a stay-on-top window shown modally. Without interaction
// the lines go to the host as one message instead.

#include <string>
#include <vector>

// Stands in for the engine's plain message wherever this file is linked.
void show_dll_errors_window(const std::vector<std::string>& lines);
