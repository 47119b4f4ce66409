#include "settings_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace base {

namespace {

std::string with_slash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string config_home() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "") + "/.config";
}

bool is_installed_copy(const std::string& program_folder) {
  std::error_code ec;
  return std::filesystem::exists(with_slash(program_folder) + installed_copy_marker, ec);
}

std::string choose_settings_folder(const std::string& program_folder, bool in_program_folder,
                                   const std::string& config_folder, const std::vector<std::string>& seed_files) {
  namespace fs = std::filesystem;
  if (in_program_folder) return with_slash(program_folder);
  const std::string own = with_slash(config_folder);
  std::error_code ec;
  fs::create_directories(own, ec);
  // Without a folder of its own the program folder stays, and writing there
  // reports the failure as before.
  if (!fs::is_directory(own, ec)) return with_slash(program_folder);
  for (const std::string& name : seed_files) {
    const fs::path from = fs::path(with_slash(program_folder) + name);
    const fs::path to = fs::path(own + name);
    if (fs::exists(to, ec) || !fs::is_regular_file(from, ec)) continue;
    // A seed that cannot be copied only means starting from the defaults.
    fs::copy_file(from, to, ec);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  }
  return own;
}

namespace {

bool keeps_files(const std::string& program_folder) {
  return !is_installed_copy(program_folder) && ::access(program_folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string settings_folder(const std::string& program_folder, const std::string& name,
                            const std::vector<std::string>& seed_files) {
  return choose_settings_folder(program_folder, keeps_files(program_folder), config_home() + "/" + name, seed_files);
}

std::string settings_folder_path(const std::string& program_folder, const std::string& name) {
  return with_slash(keeps_files(program_folder) ? program_folder : config_home() + "/" + name);
}

std::string data_file(const std::string& settings_folder, const std::string& program_folder, const std::string& name) {
  std::error_code ec;
  const std::string own = with_slash(settings_folder) + name;
  return std::filesystem::exists(own, ec) ? own : with_slash(program_folder) + name;
}

}  // namespace base
