#pragma once
// Where a program keeps the files the user changes (settings, word lists,
// catalogue): a build's program folder while that can be written, else, and
// always for an installed copy, the user's configuration folder of the
// program ($XDG_CONFIG_HOME/NAME, by default ~/.config/NAME), which the
// program folder's copies of those files seed the first time it is used.

#include <string>
#include <vector>

namespace base {

// The file the install puts into an installed copy's program folder. Such a
// copy never keeps the user's files there: a new install replaces the
// folder's files.
inline constexpr const char* installed_copy_marker = "installed-copy.txt";
bool is_installed_copy(const std::string& program_folder);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config
// (without a trailing "/").
std::string config_home();

// The folder (with a trailing "/"). `in_program_folder`: the program
// folder keeps the files. Else `seed_files`, names inside the program
// folder, are copied into the configuration folder where it lacks them.
// When the configuration folder cannot be made, the program folder.
std::string choose_settings_folder(const std::string& program_folder, bool in_program_folder,
                                   const std::string& config_folder, const std::vector<std::string>& seed_files);

// The above for this process: the program folder keeps the files when it
// is no installed copy and the system lets it be written; the
// configuration folder is config_home() + "/" + name.
std::string settings_folder(const std::string& program_folder, const std::string& name,
                            const std::vector<std::string>& seed_files);
// The folder settings_folder() gives, without making or seeding anything
// (for programs that only read).
std::string settings_folder_path(const std::string& program_folder, const std::string& name);
// A file to read: the settings folder's copy when there is one, else the
// program folder's.
std::string data_file(const std::string& settings_folder, const std::string& program_folder, const std::string& name);

}  // namespace base
