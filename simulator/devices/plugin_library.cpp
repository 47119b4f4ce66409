#include "plugin_library.h"

#include "device_catalogue.h"
#include "host.h"
#include "settings_file.h"
#include "sim_values.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

std::string plugin_library_name(int32_t type) { return load_catalogue(user_file("devices.ini")).library_of(type); }

std::string plugin_library_path(const std::string& catalogue_name) {
  if (catalogue_name.empty() || catalogue_name.find_first_of("/\\") != std::string::npos) return "";
  std::string file = catalogue_name;
  const size_t n = file.size();
  if (n > 4 && file[n - 4] == '.' && (file[n - 3] | 0x20) == 'd' && (file[n - 2] | 0x20) == 'l' &&
      (file[n - 1] | 0x20) == 'l')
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

// Each page is probed with one byte through a pipe: the kernel refuses to
// copy from an address the program cannot read (EFAULT) where reading it
// directly would crash. Within a page the bytes are all readable or none
// are, so the rest of the page is then read up to the terminator and never
// beyond it.
std::string plugin_text(const char* text, size_t max_length) {
  std::string out;
  if (!text) return out;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return out;
  const long page_size = sysconf(_SC_PAGESIZE);
  const size_t page = page_size > 0 ? size_t(page_size) : 4096;
  const char* at = text;
  while (out.size() < max_length) {
    char probe = 0;
    if (write(fds[1], at, 1) != 1 || read(fds[0], &probe, 1) != 1) break;
    const size_t in_page = page - reinterpret_cast<uintptr_t>(at) % page;
    const size_t chunk = std::min(in_page, max_length - out.size());
    const size_t length = strnlen(at, chunk);
    out.append(at, length);
    if (length < chunk) break;
    at += chunk;
  }
  close(fds[0]);
  close(fds[1]);
  return out;
}
