#include "tolvern_editor_settings.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr const char* syn = "syn_syn_qzw";
constexpr const char* edit = "syn_edit_qzw";

int32_t int_of(const base::Tini_document& doc, const char* section, const std::string& key, int32_t def) {
  const int64_t v = doc.read_integer(section, key, def);
  return v >= INT32_MIN && v <= INT32_MAX ? int32_t(v) : def;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}

}  // namespace

void read_editor_settings(const base::Tini_document& doc, Ttolvern_editor_settings& s, TSyn_KeyList_Syn& h) {
  const auto& attributes = h.attributes();
  for (size_t i = 0; i < attributes.size(); ++i) {
    const std::string n = std::to_string(i);
    attributes[i]->style = int_of(doc, syn, "A" + n, 0) & 15;
    attributes[i]->foreground = int_of(doc, syn, "F" + n, clNone);
    attributes[i]->background = int_of(doc, syn, "B" + n, clNone);
  }
  s.right_edge_colour = int_of(doc, edit, "RMC", clSilver);
  s.background = int_of(doc, edit, "BGC", clWindow);
  s.font_colour = int_of(doc, edit, "FC", clWindowText);
  s.font_style = int_of(doc, edit, "FST", 0) & 15;
  s.font_name = doc.read_string(edit, "FN", "Courier New");
  s.font_size = int_of(doc, edit, "FS", 8);
  // Only the options of the table are kept.
  s.options = int_of(doc, edit, "Options", 0) & 31;
  s.hide_selection = doc.read_bool(edit, "hidesel", false);
  s.tab_width = int_of(doc, edit, "tabw", 8);
  s.undo_depth = int_of(doc, edit, "mu", 1024);
  s.extra_line_spacing = int_of(doc, edit, "es", 0);
  s.right_edge = int_of(doc, edit, "rm", 80);
  s.scroll_bars = std::clamp(int_of(doc, edit, "sb", 0), 0, 3);
  s.gutter_colour = int_of(doc, edit, "GC", clBtnFace);
  s.gutter_width = int_of(doc, edit, "Gwd", 30);
  s.gutter_digits = int_of(doc, edit, "Gdc", 4);
  s.gutter_left_offset = int_of(doc, edit, "Glo", 16);
  s.gutter_right_offset = int_of(doc, edit, "Gro", 2);
  s.line_numbers = doc.read_bool(edit, "Gsn", true);
  s.leading_zeros = doc.read_bool(edit, "Glz", false);
  s.zero_start = doc.read_bool(edit, "Gzs", false);
  s.gutter_auto_size = doc.read_bool(edit, "Gas", false);
  s.gutter_visible = doc.read_bool(edit, "Gvs", true);
  s.gutter_font_style = doc.read_bool(edit, "Guf", false);
  ++h.change_count;
}

void write_editor_settings(base::Tini_document& doc, const Ttolvern_editor_settings& s, const TSyn_KeyList_Syn& h) {
  doc.erase_section(syn);
  const auto& attributes = h.attributes();
  for (size_t i = 0; i < attributes.size(); ++i) {
    const std::string n = std::to_string(i);
    doc.write_integer(syn, "A" + n, attributes[i]->style);
    doc.write_integer(syn, "F" + n, attributes[i]->foreground);
    doc.write_integer(syn, "B" + n, attributes[i]->background);
  }
  doc.erase_section(edit);
  doc.write_integer(edit, "RMC", s.right_edge_colour);
  doc.write_integer(edit, "BGC", s.background);
  doc.write_integer(edit, "FC", s.font_colour);
  doc.write_integer(edit, "FST", s.font_style);
  doc.write_string(edit, "FN", s.font_name);
  doc.write_integer(edit, "FS", s.font_size);
  doc.write_integer(edit, "Options", s.options);
  doc.write_bool(edit, "hidesel", s.hide_selection);
  doc.write_integer(edit, "tabw", s.tab_width);
  doc.write_integer(edit, "mu", s.undo_depth);
  doc.write_integer(edit, "es", s.extra_line_spacing);
  doc.write_integer(edit, "rm", s.right_edge);
  doc.write_integer(edit, "sb", s.scroll_bars);
  doc.write_integer(edit, "GC", s.gutter_colour);
  doc.write_integer(edit, "Gwd", s.gutter_width);
  doc.write_integer(edit, "Gdc", s.gutter_digits);
  doc.write_integer(edit, "Glo", s.gutter_left_offset);
  doc.write_integer(edit, "Gro", s.gutter_right_offset);
  doc.write_bool(edit, "Gsn", s.line_numbers);
  doc.write_bool(edit, "Glz", s.leading_zeros);
  doc.write_bool(edit, "Gzs", s.zero_start);
  doc.write_bool(edit, "Gas", s.gutter_auto_size);
  doc.write_bool(edit, "Gvs", s.gutter_visible);
  doc.write_bool(edit, "Guf", s.gutter_font_style);
}

std::vector<std::string> read_word_list(const std::string& path) {
  std::vector<std::string> words;
  const auto text = base::read_file(path);
  if (!text) return words;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) words.push_back(line);
  }
  return words;
}

void load_word_lists(const std::string& folder, TSyn_KeyList_Syn& h) {
  h.set_KeyWords(read_word_list(folder + "qzw_keywords.txt"));
  h.set_Commands(read_word_list(folder + "qzw_commands.txt"));
  h.set_Constants(read_word_list(folder + "qzw_constants.txt"));
}

std::string word_list_text(const std::string& typed) {
  std::vector<std::string> lines;
  std::istringstream in(lower(typed));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::stable_sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}
