#include "dev_file2data.h"

#include "device_common.h"
#include "device_text.h"
#include "host.h"
#include "pin_levels.h"

#include <cctype>
#include <filesystem>

namespace {
// Blanks and control characters off both ends.
std::string trimmed(const std::string& s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}
// A header line is short; a file without line ends is not read whole.
const size_t header_limit = 65536;
}  // namespace

Tdevice_file2data::Tdevice_file2data(int32_t index_, int32_t type_number_)
    : Tdata_file_device(index_, type_number_, "Data from File", "Out ", pin_analog_out, colour_blue) {
  name = "Data from File";
  param_count = 2 + 13;
  do_reset();
}

Tdevice_file2data::~Tdevice_file2data() { close_file(); }

void Tdevice_file2data::close_file() {
  if (!file_open) return;
  if (running) {
    running = false;
    start_down = false;
  }
  file_.close();
  file_open = false;
}

void Tdevice_file2data::knop_newClick() {
  close_file();
  const std::string chosen = ask_file();
  if (chosen.empty()) return;
  file_.clear();
  std::error_code ec;
  if (std::filesystem::is_regular_file(chosen, ec)) file_.open(chosen, std::ios::binary);
  if (!file_.is_open()) {
    host().show_message("Cannot open file " + chosen);
    return;
  }
  std::string line;
  char c;
  // The header ends at a line feed or a carriage return, as text files of
  // any origin end their lines.
  while (line.size() < header_limit && file_.get(c) && c != '\n' && c != '\r') line += c;
  if (file_.bad()) {
    host().show_message("Error reading file " + chosen);
    file_.close();
    return;
  }

  std::string lower = line;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  std::string rest;
  if (lower.rfind("time", 0) == 0) {
    const size_t tab = line.find('\t');
    rest = tab == std::string::npos ? std::string() : trimmed(line.substr(tab + 1));
    timelock_enabled = true;
  } else {
    rest = line;
    timelock_enabled = false;
    if (clock_source == clock_timelock) clock_source = clock_internal;
  }
  for (int n = 0; n < 8; ++n) {
    const size_t tab = rest.find('\t');
    if (tab != std::string::npos) {
      names[n] = rest.substr(0, tab);
      rest = trimmed(rest.substr(tab + 1));
    } else {
      names[n] = trimmed(rest);
      rest.clear();
    }
    markers[n].paint(names[n].empty() ? colour_navy : colour_blue);
  }
  file_open = true;
  reccount_text = "0";
  window->changed();
}

void Tdevice_file2data::knop_startClick() { start_down = true; }

void Tdevice_file2data::knop_stopClick() {
  start_down = false;
  if (running) running = false;
}

void Tdevice_file2data::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  options_to_file(list, clock_source == clock_external);
}

void Tdevice_file2data::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  if (options_from_file(list, 2)) clock_source = clock_external;
  else if (clock_source == clock_external) clock_source = clock_timelock;
  window->changed();
}

void Tdevice_file2data::update_connection(int32_t pin, int32_t d, int32_t p) {
  if (pin < 0 || pin >= pin_count || d == -2) return;
  apply_connection(*this, pin, d, p);
  const tio_pin* source = pins[pin].connection;
  markers[pin].paint(source ? colour_yellow : colour_olive);
  markers[pin].hint = connection_hint(pins[pin]);
  window->changed();
}

bool Tdevice_file2data::execute1() { return true; }
