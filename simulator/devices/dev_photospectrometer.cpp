#include "dev_photospectrometer.h"

#include "base/numbers.h"
#include "float_text.h"
#include "pin_levels.h"

#include <algorithm>
#include <cmath>

namespace {
std::vector<std::string> split_commas(const std::string& line) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t comma = line.find(',', from);
    parts.push_back(line.substr(from, comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return parts;
}

// A clock below a thousandth of a hertz (or no number) reads as 1000 Hz.
double clock_of(const std::string& text) {
  const double f = str_to_float_def(text, 1000.0);
  return f < 0.001 ? 1000.0 : f;
}
}  // namespace

Tdevice_photospectrometer::Tdevice_photospectrometer(int32_t index_, int32_t type_number_)
    : Tdevice(index_, type_number_, 6) {
  name = "PhotoSpectroMeter";
  param_count = base_param_count + 16;
  param_description = "misc";
  static const char* const names[6] = {"Out Lambda-1", "Out Lambda-2", "Out Reference",
                                       "Clock In",     "Clock Out",    "Concentration"};
  static const uint8_t kinds[6] = {pin_analog_out, pin_analog_out,  pin_analog_out,
                                   pin_digital_in, pin_digital_out, pin_analog_out};
  static const int32_t brushes[6] = {colour_blue, colour_blue, colour_blue, colour_red, colour_red, colour_dark_green};
  markers.resize(6);
  for (int32_t i = 0; i < 6; ++i) {
    pins[i].name = names[i];
    pins[i].kind = kinds[i];
    markers[i] = {brushes[i], brushes[i], i == pin_clock_in ? "NOT connected" : ""};
  }
  for (auto& row : grid) row = {"1", "0", "0", ""};
  // The settings shown are the settings in effect from the start.
  apply_settings();
  do_reset();
}

void Tdevice_photospectrometer::apply_settings() {
  clock_frequency_hz = clock_of(clock_text);
  clock_text = float_to_text(clock_frequency_hz);
  i0 = base::str_to_int32_def(i0_text, 0);
  if (i0 < 255) {
    i0 = 255;
    i0_text = "255";
  }
  for (size_t k = 0; k < 3; ++k) {
    gain[k] = str_to_float_def(grid[k][0], 1.0);
    offset[k] = base::str_to_int32_def(grid[k][1], 0);
    absorbtion[k] = str_to_float_def(grid[k][2], 0);
  }
  window->changed();
}

void Tdevice_photospectrometer::next_sequence_line() {
  if (line_index < 0 || line_index >= static_cast<int32_t>(sequence.size())) line_index = 0;
  // Without any line the sequence is the single point 1.
  const std::string line = line_index < static_cast<int32_t>(sequence.size()) ? sequence[line_index] : "";
  ++line_index;
  const std::vector<std::string> parts = split_commas(line);
  auto part = [&](size_t i) { return i < parts.size() ? base::str_to_int32_def(parts[i], -1) : -1; };
  const int64_t start = part(0), end = part(1), stp = part(2);
  const bool both_negative = start < 0 && end < 0;
  if (!both_negative && stp > 0 && start < end && (end - start) / stp < 10001) {
    concentration = static_cast<int32_t>(start);
    end_value = static_cast<int32_t>(end);
    step = static_cast<int32_t>(stp);
  } else {
    concentration = end_value = step = 1;
  }
  if (step <= 0) step = 100;
  if (end_value <= 0) end_value = 100;
}

void Tdevice_photospectrometer::output_step() {
  const double c = concentration;
  for (int32_t k = 0; k < 3; ++k) {
    const double intensity = linear ? i0 * gain[k] * (c / end_value) : std::exp(-c * absorbtion[k]) * i0 * gain[k];
    pins[pin_lambda1 + k].state = base::round_half_even_32(intensity + offset[k]);
  }
  pins[pin_concentration].state = concentration;
  // Summed wide: a step past the largest concentration just ends the line.
  const int64_t next = int64_t(concentration) + step;
  if (next > end_value) next_sequence_line();
  else concentration = static_cast<int32_t>(next);
  pins[pin_clock_out].state = 1;
  window->changed();
}

void Tdevice_photospectrometer::step_back() {
  const int64_t back = int64_t(concentration) - 2 * int64_t(step);
  if (back < -int64_t(step)) concentration = end_value - step;
  else if (back < 0) concentration = end_value;
  else concentration = static_cast<int32_t>(back);
  output_step();
}

void Tdevice_photospectrometer::press_rst() {
  button = button_rst;
  apply_settings();
  if (end_value <= 0) end_value = 100;
  concentration = end_value + 1;
  line_index = static_cast<int32_t>(sequence.size());
  next_sequence_line();
  window->changed();
}

void Tdevice_photospectrometer::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(without_commas(clock_text));
  list.push_back(without_commas(i0_text));
  list.push_back(std::string(external_clock ? "E" : "I") + (falling_edge ? "D" : "U") + (linear ? "L" : "E"));
  for (const auto& row : grid)
    for (const std::string& cell : row) list.push_back(without_commas(cell));
  list.push_back(std::to_string(sequence.size()));
  // Each line becomes exactly three items, so the items after it stay in place.
  for (const std::string& line : sequence) {
    std::vector<std::string> parts = split_commas(line);
    parts.resize(3);
    for (const std::string& p : parts) list.push_back(p);
  }
}

void Tdevice_photospectrometer::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&](size_t i) { return i < list.size() ? list[i] : std::string(); };
  clock_frequency_hz = clock_of(item(2));
  clock_text = float_to_text(clock_frequency_hz);
  i0_text = item(3);
  if (base::str_to_int32_def(i0_text, 0) < 255) i0_text = "255";
  std::string letters = item(4);
  letters.resize(std::max<size_t>(letters.size(), 3), ' ');
  external_clock = letters[0] == 'E';
  falling_edge = letters[1] == 'D';
  linear = letters[2] == 'L';
  for (size_t r = 0; r < 3; ++r)
    for (size_t c = 0; c < 4; ++c) grid[r][c] = item(5 + 4 * r + c);
  const int32_t n = base::str_to_int32_def(item(17), 0);
  sequence.clear();
  const size_t own = 2;  // the device's own items start after the base items
  for (int32_t j = 0; j < n; ++j) {
    const size_t first = own + 16 + 3 * static_cast<size_t>(j);
    if (first + 2 >= list.size()) break;
    sequence.push_back(list[first] + "," + list[first + 1] + "," + list[first + 2]);
  }
  apply_settings();
  next_sequence_line();
}

void Tdevice_photospectrometer::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (pin != pin_clock_in || source_device == -2) return;
  apply_connection(*this, pin, source_device, source_pin);
  markers[pin].paint(pins[pin].connection ? colour_light_green : colour_dark_green);
  markers[pin].hint = connection_hint(pins[pin]);
  window->changed();
}

void Tdevice_photospectrometer::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, pin_clock_in, 1);
}

bool Tdevice_photospectrometer::execute2() {
  if (button != button_run) return true;
  step_flag = false;
  if (external_clock) {
    if (pins[pin_clock_in].connection) {
      const int32_t level = digital_input_level(pins[pin_clock_in]);
      if (falling_edge ? (previous_level == 1 && level == 0) : (previous_level == 0 && level == 1)) step_flag = true;
      previous_level = level;
    }
  } else if (--countdown <= 0) {
    countdown = base::round_half_even_32(simulation_frequency / clock_frequency_hz);
    step_flag = true;
  }
  if (step_flag) output_step();
  else pins[pin_clock_out].state = 0;
  return true;
}
