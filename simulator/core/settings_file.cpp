/*
 * Moves the program's settings between a Tprogram_settings value and an ini document in memory.
 * Reading starts from a default-constructed value and falls back key by key, so an empty document
 * still gives a full set of settings. Writing replaces its five sections whole and leaves the
 * document's other sections alone. Loading and storing the document itself is left to the caller.
 */
#include "settings_file.h"

#include "base/settings_folder.h"
#include "pin_levels.h"
#include "sim_values.h"

#include <climits>

std::string user_file(const std::string& name) { return base::data_file(user_directory(), app_directory, name); }

namespace {

Tplacement read_placement(const base::Tini_document& doc, const char* section, Tplacement def) {
  return {int32_t(doc.read_integer(section, "left", def.left)), int32_t(doc.read_integer(section, "top", def.top)),
          int32_t(doc.read_integer(section, "width", def.width)),
          int32_t(doc.read_integer(section, "height", def.height))};
}

void write_placement(base::Tini_document& doc, const char* section, const Tplacement& p) {
  doc.write_integer(section, "left", p.left);
  doc.write_integer(section, "top", p.top);
  doc.write_integer(section, "width", p.width);
  doc.write_integer(section, "height", p.height);
}

int32_t read_int32(const base::Tini_document& doc, const char* section, const char* key, int32_t def) {
  // The value is read in 64 bits and tested before it is narrowed, so 3000000000 gives `def` and
  // not a wrapped negative number.
  const int64_t v = doc.read_integer(section, key, def);
  return v < INT32_MIN || v > INT32_MAX ? def : int32_t(v);
}

}  // namespace

Tprogram_settings read_settings(const base::Tini_document& doc) {
  Tprogram_settings s;
  const char* main = "Main form";
  // The struct's initial values are the fallbacks here. Many keys further down repeat theirs as
  // literals, so a changed default has to be changed in both places.
  s.main_form = read_placement(doc, main, s.main_form);
  s.projectgroup = doc.read_string(main, "projectgroup", s.projectgroup);
  s.form_projectmanager = doc.read_bool(main, "form_projectmanager", s.form_projectmanager);
  s.dock_projectmanager = doc.read_string(main, "dock_projectmanager", "");
  s.cb_projectmanager_stay_on_top = doc.read_bool(main, "cb_projectmanager_stay_on_top", false);
  s.cb_projectmanager_shortnames = doc.read_bool(main, "cb_projectmanager_shortnames", false);
  s.rg_outlook = read_int32(doc, main, "rg_outlook", -1);
  const std::string circuit = doc.read_string("Opened Files", "circuit", "");
  // A colon in second place marks a name with a drive, which is kept as it is; other names longer
  // than two characters are expanded. write_settings stores the relative form again.
  s.circuit = circuit.size() > 2 && circuit[1] != ':' ? absolute_path(circuit) : circuit;
  const int32_t count = read_int32(doc, "Simulation Files", "aantal", 0);
  // The cap bounds the loop when the stored count is absurd. Empty or missing entries are skipped,
  // so sf1 and sf3 alone load as two files and are saved as sf1 and sf2.
  for (int32_t i = 1; i <= count && i <= 10000; ++i) {
    std::string entry = doc.read_string("Simulation Files", "sf" + std::to_string(i), "");
    if (!entry.empty()) s.simulation_files.push_back(std::move(entry));
  }
  // Names and flags pair up by index, so toolbar_items and toolbars must keep the same order and
  // length.
  for (size_t i = 0; i < s.toolbars.size(); ++i) s.toolbars[i] = doc.read_bool("Toolbars", toolbar_items[i], true);
  s.panel_left = read_int32(doc, "Toolbars", "Panel_left", 50);
  s.panel_right = read_int32(doc, "Toolbars", "Panel_right", 50);
  s.overview_form = read_placement(doc, "Overview form", s.overview_form);
  return s;
}

void write_settings(base::Tini_document& doc, const Tprogram_settings& s) {
  const char* main = "Main form";
  doc.erase_section(main);
  write_placement(doc, main, s.main_form);
  doc.write_string(main, "caption", "Benchora (V0.8)  ");
  doc.write_string(main, "projectgroup", s.projectgroup);
  doc.write_bool(main, "form_projectmanager", s.form_projectmanager);
  doc.write_string(main, "dock_projectmanager", s.dock_projectmanager);
  doc.write_bool(main, "form_templates", s.form_templates);
  doc.write_bool(main, "cb_projectmanager_stay_on_top", s.cb_projectmanager_stay_on_top);
  doc.write_bool(main, "cb_projectmanager_shortnames", s.cb_projectmanager_shortnames);
  doc.write_integer(main, "rg_outlook", s.rg_outlook);
  doc.erase_section("Opened Files");
  doc.write_string("Opened Files", "circuit", s.circuit.empty() ? "" : relative_path(s.circuit));
  // Erasing first matters when the list has shrunk: going from five files to three, sf4 and sf5
  // would otherwise stay in the section.
  doc.erase_section("Simulation Files");
  doc.write_integer("Simulation Files", "aantal", int64_t(s.simulation_files.size()));
  for (size_t i = 0; i < s.simulation_files.size(); ++i)
    doc.write_string("Simulation Files", "sf" + std::to_string(i + 1), s.simulation_files[i]);
  doc.erase_section("Toolbars");
  for (size_t i = 0; i < s.toolbars.size(); ++i) doc.write_bool("Toolbars", toolbar_items[i], s.toolbars[i]);
  doc.write_integer("Toolbars", "Panel_left", s.panel_left);
  doc.write_integer("Toolbars", "Panel_right", s.panel_right);
  doc.erase_section("Overview form");
  write_placement(doc, "Overview form", s.overview_form);
}
