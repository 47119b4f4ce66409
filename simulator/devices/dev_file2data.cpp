#include "dev_file2data.h"

#include "device_common.h"
#include "device_text.h"
#include "host.h"
#include "pin_levels.h"

#include <cctype>
#include <filesystem>

namespace {
std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}
// A header line is short; a file without line ends is not read whole.
const size_t header_limit = 65536;
}  // namespace

Tdevice_file2data::Tdevice_file2data(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 10) {
  set_caption();
  for (int i = 0; i < 8; ++i) markers[i].paint(colour_blue);
  markers[pin_clock_in].paint(colour_dark_green);
  markers[pin_clock_out].paint(colour_red);
  names[0] = "signal 1";
  name = "Data from File";
  param_count = 2 + 13;
  param_description = "misc";
  for (int i = 0; i < 8; ++i) {
    pins[i].name = "Out " + std::to_string(i + 1);
    pins[i].kind = pin_analog_out;
  }
  pins[pin_clock_in].name = "Clock In";
  pins[pin_clock_in].kind = pin_digital_in;
  pins[pin_clock_out].name = "Clock Out";
  pins[pin_clock_out].kind = pin_digital_out;
  do_reset();
}

Tdevice_file2data::~Tdevice_file2data() { close_file(); }

void Tdevice_file2data::set_caption() {
  caption = "Data from File [" + std::to_string(index) + "]";
  window->set_caption(caption);
}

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
  const std::string chosen = choose_file ? choose_file(absolute_path(filename)) : std::string();
  filename = chosen.empty() ? std::string() : relative_path(chosen);
  window->changed();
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
  while (line.size() < header_limit && file_.get(c) && c != '\n') line += c;
  if (file_.bad()) {
    host().show_message("Error reading file " + chosen);
    file_.close();
    return;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();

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
  std::string flags;
  flags += time_column ? '1' : '0';
  flags += clock_source == clock_external ? 'E' : 'I';
  flags += edge_falling ? 'D' : 'U';
  list.push_back(flags);
  list.push_back(without_commas(clock_text));
  list.push_back(without_commas(maxrec_text));
  list.push_back(without_commas(filename));
  for (const std::string& n : names) list.push_back(without_commas(n));
}

void Tdevice_file2data::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&](size_t i) { return i < list.size() ? list[i] : std::string(); };
  const std::string flags = padded(item(2), 3);
  time_column = flags[0] == '1';
  if (flags[1] == 'E') clock_source = clock_external;
  else if (clock_source == clock_external) clock_source = clock_timelock;
  edge_falling = flags[2] == 'D';
  clock_text = item(3);
  maxrec_text = item(4);
  filename = item(5);
  for (int i = 0; i < 8; ++i) names[i] = item(6 + i);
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

void Tdevice_file2data::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) set_caption();
  show_connections_again(*this, 0, pin_count);
}

bool Tdevice_file2data::execute1() { return true; }

bool Tdevice_file2data::execute2() {
  pins[pin_clock_out].state = record_flag ? 1 : 0;
  return true;
}
