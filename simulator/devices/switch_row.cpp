#include "switch_row.h"

#include "device_common.h"
#include "pin_levels.h"

#include <algorithm>

Tswitch_row::Tswitch_row(int32_t index_, int32_t type_number_, std::string title, const std::string& output_name)
    : Tdevice(index_, type_number_, first_output + max_switches), title_(std::move(title)) {
  pins[pin_upper].name = "In Upper";
  pins[pin_lower].name = "In Lower";
  for (int32_t k = 0; k < max_switches; ++k) {
    tio_pin& p = pins[size_t(first_output + k)];
    p.name = output_name + " " + std::to_string(k + 1);
    p.kind = pin_digital_out;
  }
  names[0] = "User";
  update_connection(pin_upper, 0, 1);
  update_connection(pin_lower, 0, 0);
}

std::string Tswitch_row::caption() const { return device_caption(title_, index); }

void Tswitch_row::visible_state(Tvisible_state& out) const {
  std::string rows;
  for (int32_t k = 0; k < count_; ++k) rows.push_back(row_down(k) ? '1' : '0');
  out.emplace_back("switches", rows);
}

bool Tswitch_row::change_count(int32_t n) {
  n = std::clamp(n, 1, max_switches);
  if (n == count_) return false;
  // Removed rows go with their names; their pins keep their state.
  for (int32_t k = n; k < max_switches; ++k) {
    names[size_t(k)].clear();
    forget_row(k);
  }
  count_ = n;
  window->changed();
  return true;
}

void Tswitch_row::row_items_to_file(std::vector<std::string>& list) const {
  list.push_back(std::to_string(count_));
  std::string states;
  for (int32_t k = 0; k < max_switches; ++k) states += k >= count_ ? 'x' : row_down(k) ? '1' : '0';
  list.push_back(states);
  for (int32_t k = 0; k < max_switches; ++k) list.push_back(k < count_ ? without_commas(names[size_t(k)]) : "");
}

void Tswitch_row::row_items_from_file(const std::vector<std::string>& list) {
  // A missing count reads as a large number, which the count control limits.
  change_count(param_int(list, 2, 20000));
  const std::string states = param_text(list, 3);
  for (int32_t k = 0; k < count_; ++k) set_row_down(k, size_t(k) < states.size() && states[size_t(k)] == '1');
  for (int32_t k = 0; k < count_; ++k)
    if (size_t(4 + k) < list.size()) names[size_t(k)] = list[size_t(4 + k)];
}

void Tswitch_row::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  apply_connection(*this, pin, source_device, source_pin);
}

void Tswitch_row::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, pin_upper, 2);
}

bool Tswitch_row::execute1() {
  if (flag_1ms) {
    next_outputs[pin_upper] = digital_input_level(pins[pin_upper]);
    next_outputs[pin_lower] = digital_input_level(pins[pin_lower]);
  }
  return true;
}

int32_t Tswitch_row::pulled_level() const {
  const int32_t upper = next_outputs[pin_upper];
  return upper == state_high || upper == state_weak_high || upper == state_released ? state_weak_high : state_weak_low;
}
