#pragma once
// Where a program keeps the files it writes: its program folder while that
// can be written, else the user's configuration folder of the program
// ($XDG_CONFIG_HOME/NAME, by default ~/.config/NAME), which the program
// folder's copies of those files seed the first time it is used.

#include <string>
#include <vector>

namespace base {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config
// (without a trailing "/").
std::string config_home();

// The folder (with a trailing "/"). `seed_files` are names inside the
// program folder; each one that the configuration folder lacks is copied
// there. When the configuration folder cannot be made, the program folder.
std::string choose_settings_folder(const std::string& program_folder, bool program_folder_writable,
                                   const std::string& config_folder, const std::vector<std::string>& seed_files);

// The above for this process: the program folder's writability is asked of
// the system, the configuration folder is config_home() + "/" + name.
std::string settings_folder(const std::string& program_folder, const std::string& name,
                            const std::vector<std::string>& seed_files);

}  // namespace base
