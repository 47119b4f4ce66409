#pragma once
// The program's settings file: the sections the main window reads at its
// first activation and writes on close ("Main form", "Opened Files",
// "Simulation Files", "Toolbars", "Overview form").

#include "base/ini.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Tplacement {
  int32_t left, top, width, height;
};

inline const char* const toolbar_items[8] = {"mniFileToolbar", "mniSearchToolbar", "mniCompileToolbar",
                                             "mniHelpToolbar", "mniStatusbar",     "FilenameHeader1",
                                             "LeftPanel1",     "RightPanel1"};

struct Tprogram_settings {
  Tplacement main_form{251, 146, 687, 426};
  std::string projectgroup = "test.pgj";
  bool form_projectmanager = true;
  std::string dock_projectmanager;
  bool form_templates = false;
  bool cb_projectmanager_stay_on_top = false;
  bool cb_projectmanager_shortnames = false;
  int32_t rg_outlook = -1;
  // Full name of the open simulation file ("" when none).
  std::string circuit;
  // The project group list, entries as stored (relative to the program folder).
  std::vector<std::string> simulation_files;
  std::array<bool, 8> toolbars{true, true, true, true, true, true, true, true};
  int32_t panel_left = 50;
  int32_t panel_right = 50;
  Tplacement overview_form{200, 150, 600, 450};
};

// A file the user may change (the catalogue, word lists, notes) to read:
// user_directory()'s copy when there is one, else the program folder's.
std::string user_file(const std::string& name);

// Missing keys and values that are no number read as their defaults; stored
// file names are expanded against app_directory.
Tprogram_settings read_settings(const base::Tini_document& doc);
// Erases each of the five sections and writes its keys in order.
void write_settings(base::Tini_document& doc, const Tprogram_settings& s);
