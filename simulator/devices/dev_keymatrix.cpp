#include "dev_keymatrix.h"

#include "device_common.h"
#include "pin_levels.h"

#include <algorithm>

Tdevice_Keymatrix::Tdevice_Keymatrix(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, line_count) {
  name = "Key Matrix";
  param_count = 2 + 5;
  param_description = "cols, rows, duration, bouncing, pullup";
  for (int32_t i = 0; i < line_count; ++i) {
    pins[size_t(i)].name = "Line " + std::to_string(i + 1);
    pins[size_t(i)].kind = pin_tristate;
  }
  set_layout(1, 1);
}

std::string Tdevice_Keymatrix::caption() const { return device_caption("Key Matrix", index); }

void Tdevice_Keymatrix::set_layout(int32_t c, int32_t r) {
  c = std::clamp(c, 1, 8);
  r = std::clamp(r, 1, 8);
  if (c * r > line_count) r = line_count / c;
  columns_ = c;
  rows_ = r;
  for (int32_t i = 0; i < line_count; ++i) {
    tio_pin& p = pins[size_t(i)];
    if (i < c + r) {
      p.kind = pin_tristate;
      // Until the first millisecond tick the lines rest at their idle level.
      p.state = idle_state();
    } else {
      p.kind = pin_digital_in;
    }
  }
  // Keys that no longer exist are neither shown nor pending.
  for (int32_t k = key_count(); k < line_count; ++k) key_down[size_t(k)] = false;
  window->changed();
}

bool Tdevice_Keymatrix::is_pending(int32_t key) const {
  for (int32_t s = read_index; s != write_index; s = (s + 1) % ring_size)
    if (ring[size_t(s)].key == key) return true;
  return false;
}

bool Tdevice_Keymatrix::click(int32_t key) {
  if (key < 0 || key >= key_count()) return false;
  window->changed();
  if (is_pending(key)) {
    key_down[size_t(key)] = true;
    return false;
  }
  // A 25th pending key would make the ring read as empty and lose the
  // others: the click is ignored, and its key stays up (shown down it would
  // never be released).
  if (pending() == ring_size - 1) return false;
  key_down[size_t(key)] = true;
  Tslot& s = ring[size_t(write_index)];
  write_index = (write_index + 1) % ring_size;
  const uint32_t t = ms_count;
  s.key = key;
  s.release = t + uint32_t(duration);
  s.bounce_open = t + uint32_t(bouncing / 2);
  s.bounce_close = t + uint32_t(bouncing);
  s.bounces = bouncing / 2 > 0;
  s.closed = true;
  return true;
}

void Tdevice_Keymatrix::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(columns_));
  list.push_back(std::to_string(rows_));
  list.push_back(std::to_string(duration));
  list.push_back(std::to_string(bouncing));
  list.push_back(pull_up ? "P" : "N");
}

void Tdevice_Keymatrix::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  duration = param_int(list, 4, 100);
  bouncing = param_int(list, 5, 0);
  const std::string pull = param_text(list, 6);
  pull_up = !pull.empty() && pull[0] == 'P';
  set_layout(param_int(list, 2, 3), param_int(list, 3, 3));
  window->changed();
}

void Tdevice_Keymatrix::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  apply_connection(*this, pin, source_device, source_pin);
}

void Tdevice_Keymatrix::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, columns_ + rows_);
}

bool Tdevice_Keymatrix::execute1() {
  if (!flag_1ms) return true;
  // A line is read as the rest of the circuit drives it: the matrix's own
  // drive from the last millisecond is left out, so that a closed key does
  // not hold a line low after the processor let it go.
  const int32_t idle = idle_state();
  for (int32_t i = 0, n = columns_ + rows_; i < n; ++i) {
    tio_pin& p = pins[size_t(i)];
    const int32_t own = p.state;
    p.state = idle;
    next_outputs[size_t(i)] = digital_input_level(p);
    p.state = own;
  }
  return true;
}

bool Tdevice_Keymatrix::execute2() {
  if (!flag_1ms) return true;
  const uint32_t t = ms_count;
  bool released = false;
  for (int32_t s = read_index; s != write_index; s = (s + 1) % ring_size) {
    Tslot& slot = ring[size_t(s)];
    if (slot.bounces && t == slot.bounce_open) slot.closed = false;
    else if (slot.bounces && t == slot.bounce_close) slot.closed = true;
    if (t >= slot.release) {
      if (slot.key < line_count) key_down[size_t(slot.key)] = false;
      released = true;
    }
  }
  if (released) {
    read_index = (read_index + 1) % ring_size;
    window->changed();
  }
  const int32_t idle = idle_state();
  for (int32_t i = 0, n = columns_ + rows_; i < n; ++i) pins[size_t(i)].state = idle;
  for (int32_t s = read_index; s != write_index; s = (s + 1) % ring_size) {
    const Tslot& slot = ring[size_t(s)];
    if (!slot.closed || slot.key >= key_count()) continue;
    const int32_t r = row_line(slot.key), c = column_line(slot.key);
    const int32_t level = wired_strength(next_outputs[size_t(r)], next_outputs[size_t(c)]);
    pins[size_t(r)].state = level;
    pins[size_t(c)].state = level;
  }
  return true;
}
