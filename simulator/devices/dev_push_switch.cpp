#include "dev_push_switch.h"

#include "device_common.h"
#include "pin_levels.h"

#include <algorithm>

Tdevice_PUSH_switch::Tdevice_PUSH_switch(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 10) {
  name = "Push Buttons";
  param_count = 2 + 12;
  param_description = "N-buttons, on/off";
  pins[pin_upper].name = "In Upper";
  pins[pin_lower].name = "In Lower";
  for (int32_t k = 0; k < max_buttons; ++k) {
    tio_pin& p = pins[size_t(first_output + k)];
    p.name = "Button " + std::to_string(k + 1);
    p.kind = pin_digital_out;
  }
  names[0] = "User";
  update_connection(pin_upper, 0, 1);
  update_connection(pin_lower, 0, 0);
}

std::string Tdevice_PUSH_switch::caption() const { return device_caption("Push Buttons", index); }

void Tdevice_PUSH_switch::set_button_count(int32_t n) {
  n = std::clamp(n, 1, max_buttons);
  if (n == button_count_) return;
  // Removed buttons go with their names and timing; their pins keep their state.
  for (int32_t k = n; k < max_buttons; ++k) {
    buttons[size_t(k)] = Tbutton{};
    names[size_t(k)].clear();
  }
  button_count_ = n;
  window->changed();
}

void Tdevice_PUSH_switch::click(int32_t k) {
  if (k < 0 || k >= button_count_) return;
  Tbutton& b = buttons[size_t(k)];
  b.down = true;
  const uint32_t t = ms_count;
  b.release = t + uint32_t(duration);
  b.bounce_open = t + uint32_t(bouncing / 2);
  b.bounce_close = t + uint32_t(bouncing);
  // Below 2 ms there is no bounce, even when the first millisecond tick
  // after the click still carries the click's own count.
  b.bounces = bouncing / 2 > 0;
  b.closed = true;
  window->changed();
}

void Tdevice_PUSH_switch::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(button_count_));
  std::string states;
  for (int32_t k = 0; k < max_buttons; ++k) states += k >= button_count_ ? 'x' : buttons[size_t(k)].down ? '1' : '0';
  list.push_back(states);
  for (int32_t k = 0; k < max_buttons; ++k) list.push_back(k < button_count_ ? without_commas(names[size_t(k)]) : "");
  list.push_back(std::to_string(duration));
  list.push_back(std::to_string(bouncing));
}

void Tdevice_PUSH_switch::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  set_button_count(param_int(list, 2, 20000));
  // Loading shows the buttons only: timing and contacts stay as they are.
  const std::string states = param_text(list, 3);
  for (int32_t k = 0; k < button_count_; ++k) buttons[size_t(k)].down = size_t(k) < states.size() && states[size_t(k)] == '1';
  for (int32_t k = 0; k < button_count_; ++k)
    if (size_t(4 + k) < list.size()) names[size_t(k)] = list[size_t(4 + k)];
  duration = param_int(list, 12, 100);
  bouncing = param_int(list, 13, 50);
  window->changed();
}

void Tdevice_PUSH_switch::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  apply_connection(*this, pin, source_device, source_pin);
}

void Tdevice_PUSH_switch::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, pin_upper, 2);
}

bool Tdevice_PUSH_switch::execute1() {
  if (flag_1ms) {
    next_outputs[pin_upper] = digital_input_level(pins[pin_upper]);
    next_outputs[pin_lower] = digital_input_level(pins[pin_lower]);
  }
  return true;
}

bool Tdevice_PUSH_switch::execute2() {
  if (!flag_1ms) return true;
  const uint32_t t = ms_count;
  const int32_t upper = next_outputs[pin_upper];
  const int32_t pulled = upper == state_high || upper == state_weak_high || upper == state_released ? state_weak_high : state_weak_low;
  bool shown_changed = false;
  for (int32_t k = 0; k < button_count_; ++k) {
    Tbutton& b = buttons[size_t(k)];
    if (t >= b.release) {
      if (b.down) shown_changed = true;
      b.down = false;
      b.closed = false;
    } else if (b.bounces && t == b.bounce_open) {
      b.closed = false;
    } else if (b.bounces && t == b.bounce_close) {
      b.closed = true;
    }
    pins[size_t(first_output + k)].state = b.closed ? pulled : next_outputs[pin_lower];
  }
  if (shown_changed) window->changed();
  return true;
}
