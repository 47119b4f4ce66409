#pragma once
// The datasheets overview's data: the HTML and PDF documents of a folder,
// each with the description the settings file keeps for it in the section
// "Datasheet Descriptions", and the column layout of its list.

#include "base/ini.h"

#include <cstdint>
#include <string>
#include <vector>

inline const char* const datasheet_section = "Datasheet Descriptions";

// Items "description<TAB>file name" for every ".htm", ".html" and ".pdf"
// entry of the folder (extension compared without case), sorted by their
// whole text without regard to case. A missing folder gives none.
std::vector<std::string> datasheet_items(const std::string& folder, const base::Tini_document& settings);
// "display width", 100 when missing.
int32_t datasheet_display_width(const base::Tini_document& settings);
// Erases the section and writes the width and every item whose description
// and file name are both not empty.
void write_datasheet_descriptions(base::Tini_document& settings, int32_t width, const std::vector<std::string>& items);

// Tab stops as text, numbers parted by ";". A piece that is no integer
// throws std::runtime_error(piece + " is an invalid tab stop"); the stops
// read before it are in `stops` then.
void parse_tab_stops(const std::string& text, std::vector<int32_t>& stops);
std::string format_tab_stops(const std::vector<int32_t>& stops);

struct Tcolumn_text {
  std::string text;
  int32_t left = 0;    // offset of the clip rectangle from the item's left
  int32_t right = -1;  // offset of its right end; -1: the item's right
};
// The columns an item shows with these stops: the whole text at 0 with
// fewer than two stops; else up to n-1 columns parted at tabs, the last
// taking the rest; a character of code 1 ends the text.
std::vector<Tcolumn_text> item_columns(const std::string& item, const std::vector<int32_t>& stops);
