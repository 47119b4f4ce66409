#include "plugin_library.h"

#include "device_catalogue.h"
#include "host.h"
#include "sim_values.h"

#include <dlfcn.h>

std::string plugin_library_name(int32_t type) { return load_catalogue(app_directory + "devices.ini").library_of(type); }

std::string plugin_library_path(const std::string& catalogue_name) {
  if (catalogue_name.empty() || catalogue_name.find_first_of("/\\") != std::string::npos) return "";
  std::string file = catalogue_name;
  const size_t n = file.size();
  if (n > 4 && file[n - 4] == '.' && (file[n - 3] | 0x20) == 'd' && (file[n - 2] | 0x20) == 'l' && (file[n - 1] | 0x20) == 'l')
    file = file.substr(0, n - 4) + ".so";
  const std::string folder = app_directory.empty() ? "./" : app_directory;
  return folder + (folder.back() == '/' ? "" : "/") + file;
}

Tplugin_library::Tplugin_library(const std::string& catalogue_name) : name_(catalogue_name) {
  const std::string path = plugin_library_path(catalogue_name);
  if (!path.empty()) handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) host().show_message("DLL library not found\n" + app_directory + catalogue_name);
}

void* Tplugin_library::find(const char* export_name, std::vector<std::string>* errors) {
  void* address = handle_ ? dlsym(handle_, export_name) : nullptr;
  if (!address && errors) errors->push_back(name_ + "/" + export_name);
  return address;
}

void report_dll_errors(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  if (show_dll_errors) {
    show_dll_errors(lines);
    return;
  }
  std::string text = "DLL errors found";
  for (const std::string& line : lines) text += "\n" + line;
  host().show_message(text);
}
