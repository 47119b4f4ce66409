#include "dev_data2file.h"

#include "base/numbers.h"
#include "device_common.h"
#include "device_text.h"
#include "host.h"
#include "pin_levels.h"

#include <cstring>

namespace {
const int32_t input_free = colour_olive, input_joined = colour_yellow;
}

Tdevice_data2file::Tdevice_data2file(int32_t index_, int32_t type_number_)
    : Tdata_file_device(index_, type_number_, "Data2File", "In ", pin_analog_in, input_free) {
  for (int i = 0; i <= pin_clock_in; ++i) markers[i].hint = not_connected_hint;
  maxrec_text = "1000";
  name = "Data to File";
  param_count = 2 + 15;
  do_reset();
}

Tdevice_data2file::~Tdevice_data2file() { close_file(); }

void Tdevice_data2file::set_clock_text(const std::string& text) {
  clock_text = text;
  clock_hz_ = parse_real(text, 1000);
  // A rate of zero or below has no period; it reads as "not a number".
  if (!(clock_hz_ > 0)) clock_hz_ = 1000;
}

void Tdevice_data2file::close_file() {
  if (!file_) return;
  const bool failed = std::fclose(file_) != 0;
  file_ = nullptr;
  if (failed) host().show_message("Error closing file " + file_path_);
}

bool Tdevice_data2file::write_text(const char* text, size_t length) {
  if (std::fwrite(text, 1, length, file_) == length && std::fflush(file_) == 0) return true;
  host().show_message("Error writing file " + file_path_);
  return false;
}

void Tdevice_data2file::knop_newClick() {
  if (file_open) knop_closeClick();
  new_down = true;
  const std::string chosen = ask_file();
  if (chosen.empty()) return;
  // The save dialog's answer is the user's choice; the guard holds for
  // every file this device writes all the same.
  note_user_choice(chosen);
  if (!file_guard_.may_write(chosen, caption, "Choose another file with New.")) return;
  file_path_ = chosen;
  file_ = std::fopen(chosen.c_str(), "wb");
  if (!file_) {
    host().show_message("Cannot create file " + chosen);
    return;
  }
  std::string header;
  if (time_column) header += "Time(s)\t";
  for (int i = 0; i < 8; ++i) {
    if (const tio_pin* source = pins[i].connection) header += (names[i].empty() ? source->name : names[i]) + "\t";
  }
  header += "\r\n";
  if (!write_text(header.data(), header.size())) {
    close_file();
    return;
  }
  file_open = true;
  record_count = 0;
}

bool Tdevice_data2file::is_data_file(std::string_view text) {
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.back() != '\t') return false;
  }
  return true;
}

void Tdevice_data2file::knop_recordClick() {
  record_down = true;
  if (recording) return;
  if (!file_open) knop_newClick();
  if (file_open) {
    max_records = base::str_to_int32_def(maxrec_text, 1000);
    maxrec_text = std::to_string(max_records);
    controls_locked = true;
    clock_countdown = 1;
    recording = true;
  }
  window->changed();
}

void Tdevice_data2file::knop_stopClick() {
  record_down = false;
  if (recording) recording = false;
  window->changed();
}

void Tdevice_data2file::knop_closeClick() {
  new_down = false;
  if (file_open) {
    if (recording) {
      recording = false;
      record_down = false;
    }
    close_file();
    file_open = false;
    controls_locked = false;
  }
  window->changed();
}

void Tdevice_data2file::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(window_width));
  list.push_back(std::to_string(window_height));
  options_to_file(list, external_clock);
}

void Tdevice_data2file::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&](size_t i) { return i < list.size() ? list[i] : std::string(); };
  window_width = base::str_to_int32_def(item(2), window_width);
  window_height = base::str_to_int32_def(item(3), window_height);
  external_clock = options_from_file(list, 4);
  set_clock_text(clock_text);
  window->changed();
}

void Tdevice_data2file::update_connection(int32_t pin, int32_t d, int32_t p) {
  if (pin < 0 || pin >= pin_count || d == -2) return;
  apply_connection(*this, pin, d, p);
  const tio_pin* source = pins[pin].connection;
  Tpin_marker& m = markers[pin];
  if (pin == pin_clock_out) m.paint(colour_red);
  else if (pin == pin_clock_in) m.paint(source ? colour_light_green : colour_dark_green);
  else m.paint(source ? input_joined : input_free);
  m.hint = connection_hint(pins[pin]);
  if (pin < 8) {
    if (!source) names[pin].clear();
    else if (names[pin].empty()) names[pin] = source->name;
  }
  window->changed();
}

void Tdevice_data2file::write_sample() {
  // At most "Time(s)" as 15 digits and eight 32-bit values, each with a tab.
  char line[256];
  int n = 0;
  if (time_column) {
    n += format_real_to(line, 64, double(tick_count) / simulation_frequency);
    line[n++] = '\t';
  }
  for (int i = 0; i < 8; ++i) {
    if (const tio_pin* source = pins[i].connection)
      n += std::snprintf(line + n, sizeof line - n, "%d\t", int(source->state));
  }
  line[n++] = '\r';
  line[n++] = '\n';
  if (!write_text(line, size_t(n))) {
    // Nothing more can reach the file: end the recording with what it holds.
    knop_closeClick();
    return;
  }
  ++record_count;
  if (record_count >= max_records) {
    recording = false;  // the buttons keep their state
  }
  window->changed();
}

bool Tdevice_data2file::execute1() {
  if (!recording) return true;
  record_flag = false;
  if (external_clock) {
    if (pins[pin_clock_in].connection) {
      const int32_t level = digital_input_level(pins[pin_clock_in]);
      if (edge_falling ? last_clock_level == 1 && level == 0 : last_clock_level == 0 && level == 1) record_flag = true;
      last_clock_level = level;
    }
  } else if (--clock_countdown <= 0) {
    const double ticks = double(simulation_frequency) / clock_hz_;
    // A very slow clock waits as long as the counter can count.
    clock_countdown = ticks >= 2147483647.0 ? 2147483647 : base::round_half_even_32(ticks);
    record_flag = true;
  }
  if (record_flag) write_sample();
  return true;
}
