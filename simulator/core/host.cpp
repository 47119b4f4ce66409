#include "host.h"

#include "base/paths.h"

#include <filesystem>

namespace {
Ihost silent_host;
Ihost* current_host = &silent_host;
}  // namespace

Ihost& host() { return *current_host; }
void set_host(Ihost* h) { current_host = h ? h : &silent_host; }

void open_help_file(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) host().open_url(base::file_url(path));
  else host().show_message("The help file \"" + path + "\" is missing.");
}
