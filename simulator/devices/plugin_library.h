#pragma once
// Finding and loading plug-in libraries. A library is loaded only under the
// name "devices.ini" gives for its type, from the program folder, and only
// when that name is a plain file name: a name with a folder part is not
// looked up anywhere else.

#include "plugin_interface.h"

#include <cstdint>
#include <string>
#include <vector>

// The library name of `type` in section "DLL files" of the program folder's
// "devices.ini" ("" when none).
std::string plugin_library_name(int32_t type);
// The file loaded for a catalogue name: the program folder plus the name,
// with a final ".dll" (any case) read as ".so"; "" when the name is empty or
// has a folder part.
std::string plugin_library_path(const std::string& catalogue_name);

// A loaded library. The library stays loaded until the program ends: a
// window or object it made may outlive the device.
class Tplugin_library {
public:
  // Loads `catalogue_name`; on failure shows "DLL library not found", a
  // line break, the program folder and the name.
  explicit Tplugin_library(const std::string& catalogue_name);
  bool loaded() const { return handle_ != nullptr; }
  // The export's address, or null; a missing required one adds the line
  // name + "/" + export to `errors`.
  void* find(const char* export_name, std::vector<std::string>* errors);

private:
  std::string name_;
  void* handle_ = nullptr;
};

// Shows the lines of missing exports in the window "DLL errors found". The
// default hands them to the host as one message; the program's windows put
// their own viewer here.
inline void (*show_dll_errors)(const std::vector<std::string>& lines) = nullptr;
void report_dll_errors(const std::vector<std::string>& lines);

// Handles of the host's toolkit handed to full plug-ins (opaque here): the
// application and the main window's MDI area. Null without windows.
inline void* (*plugin_application_handle)() = nullptr;
inline void* (*plugin_main_window_handle)() = nullptr;

// Copies a library's text, at most `max_length` bytes; null reads as "".
// A pointer into memory the program cannot read ends the text where the
// readable part ends instead of crashing the program.
std::string plugin_text(const char* text, size_t max_length = size_t(1) << 20);
