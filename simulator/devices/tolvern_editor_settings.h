#pragma once
// The appearance of the serial terminal's program editor as the simulator's
// settings file keeps it: one style and two colours per highlighter
// attribute, and the editor's font, options and gutter.

#include "base/ini.h"
#include "keylist_highlighter.h"

#include <cstdint>
#include <string>

// Colours the platform draws with when nothing else is chosen (system
// colours carry 255 in the high byte).
constexpr int32_t clSilver = 12632256, clWindow = int32_t(0xFF000005), clWindowText = int32_t(0xFF000008),
                  clBtnFace = int32_t(0xFF00000F);

// "Options" bits.
enum : int32_t {
  opt_auto_indent = 1,
  opt_drag_drop = 2,
  opt_half_page_scroll = 4,
  opt_scroll_past_eol = 8,
  opt_no_smart_tabs = 16
};

struct Ttolvern_editor_settings {
  int32_t right_edge_colour = clSilver;   // "RMC"
  int32_t background = clWindow;          // "BGC"
  int32_t font_colour = clWindowText;     // "FC"
  int32_t font_style = 0;                 // "FST"
  std::string font_name = "Courier New";  // "FN"
  int32_t font_size = 8;                  // "FS"
  int32_t options = 0;                    // "Options"
  bool hide_selection = false;            // "hidesel"
  int32_t tab_width = 8;                  // "tabw"
  int32_t undo_depth = 1024;              // "mu"
  int32_t extra_line_spacing = 0;         // "es"
  int32_t right_edge = 80;                // "rm"
  int32_t scroll_bars = 0;                // "sb": 0 none, 1 horizontal, 2 vertical, 3 both
  int32_t gutter_colour = clBtnFace;      // "GC"
  int32_t gutter_width = 30;              // "Gwd"
  int32_t gutter_digits = 4;              // "Gdc"
  int32_t gutter_left_offset = 16;        // "Glo"
  int32_t gutter_right_offset = 2;        // "Gro"
  bool line_numbers = true;               // "Gsn"
  bool leading_zeros = false;             // "Glz"
  bool zero_start = false;                // "Gzs"
  bool gutter_auto_size = false;          // "Gas"
  bool gutter_visible = true;             // "Gvs"
  bool gutter_font_style = false;         // "Guf"

  bool smart_tabs() const { return (options & opt_no_smart_tabs) == 0; }
};

// Reads both sections into the settings and the highlighter's attributes;
// missing keys give the defaults.
void read_editor_settings(const base::Tini_document& doc, Ttolvern_editor_settings& s, TSyn_KeyList_Syn& h);
// Rewrites both sections from the settings and the attributes.
void write_editor_settings(base::Tini_document& doc, const Ttolvern_editor_settings& s, const TSyn_KeyList_Syn& h);

// Word lists: one word per line. A missing file gives no words.
std::vector<std::string> read_word_list(const std::string& path);
// Loads "qzw_keywords.txt", "qzw_commands.txt" and "qzw_constants.txt" of
// `folder` into the highlighter (a missing file empties its list).
void load_word_lists(const std::string& folder, TSyn_KeyList_Syn& h);
// Lower case, sorted without regard to case (duplicates kept), one per line.
std::string word_list_text(const std::string& typed);
