#include "dev_dipswitch.h"

#include "device_common.h"
#include "pin_levels.h"

#include <algorithm>

namespace {
// Up switches pull towards the upper input: weak high unless it reads low.
int32_t pulled_level(int32_t upper) {
  return upper == state_high || upper == state_weak_high || upper == state_released ? state_weak_high : state_weak_low;
}
}  // namespace

Tdevice_DIPswitch::Tdevice_DIPswitch(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 10) {
  name = "DIP Switches";
  param_count = 2 + 10;
  param_description = "N-switches, on/off";
  pins[pin_upper].name = "In Upper";
  pins[pin_lower].name = "In Lower";
  for (int32_t k = 0; k < max_switches; ++k) {
    tio_pin& p = pins[size_t(first_output + k)];
    p.name = "Switch " + std::to_string(k + 1);
    p.kind = pin_digital_out;
  }
  names[0] = "User";
  update_connection(pin_upper, 0, 1);
  update_connection(pin_lower, 0, 0);
  do_reset();
}

std::string Tdevice_DIPswitch::caption() const { return device_caption("Switches", index); }

void Tdevice_DIPswitch::set_switch_count(int32_t n) {
  n = std::clamp(n, 1, max_switches);
  if (n == switch_count_) return;
  // Removed switches go with their names; new ones start up.
  for (int32_t k = n; k < max_switches; ++k) {
    down_[size_t(k)] = false;
    names[size_t(k)].clear();
  }
  switch_count_ = n;
  window->changed();
}

void Tdevice_DIPswitch::set_down(int32_t k, bool d) {
  if (k < 0 || k >= switch_count_) return;
  down_[size_t(k)] = d;
  window->changed();
}

void Tdevice_DIPswitch::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(switch_count_));
  std::string positions;
  for (int32_t k = 0; k < max_switches; ++k) positions += k >= switch_count_ ? 'x' : down_[size_t(k)] ? '1' : '0';
  list.push_back(positions);
  for (int32_t k = 0; k < max_switches; ++k) list.push_back(k < switch_count_ ? without_commas(names[size_t(k)]) : "");
}

void Tdevice_DIPswitch::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  // A missing count reads as a large number, which the count control limits.
  set_switch_count(param_int(list, 2, 20000));
  const std::string positions = param_text(list, 3);
  for (int32_t k = 0; k < switch_count_; ++k) down_[size_t(k)] = size_t(k) < positions.size() && positions[size_t(k)] == '1';
  for (int32_t k = 0; k < switch_count_; ++k)
    if (size_t(4 + k) < list.size()) names[size_t(k)] = list[size_t(4 + k)];
  window->changed();
}

void Tdevice_DIPswitch::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  apply_connection(*this, pin, source_device, source_pin);
}

void Tdevice_DIPswitch::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, pin_upper, 2);
}

bool Tdevice_DIPswitch::execute1() {
  if (flag_1ms) {
    next_outputs[pin_upper] = digital_input_level(pins[pin_upper]);
    next_outputs[pin_lower] = digital_input_level(pins[pin_lower]);
  }
  return true;
}

bool Tdevice_DIPswitch::execute2() {
  if (!flag_1ms) return true;
  const int32_t up_level = pulled_level(next_outputs[pin_upper]);
  for (int32_t k = 0; k < switch_count_; ++k)
    pins[size_t(first_output + k)].state = down_[size_t(k)] ? next_outputs[pin_lower] : up_level;
  return true;
}
