#include "dev_push_switch.h"

#include "device_common.h"

Tdevice_PUSH_switch::Tdevice_PUSH_switch(int32_t index_, int32_t type_number_)
    : Tswitch_row(index_, type_number_, "Push Buttons", "Button") {
  name = "Push Buttons";
  param_count = 2 + 12;
  param_description = "N-buttons, on/off";
}

void Tdevice_PUSH_switch::click(int32_t k) {
  if (k < 0 || k >= count()) return;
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
  row_items_to_file(list);
  list.push_back(std::to_string(duration));
  list.push_back(std::to_string(bouncing));
}

void Tdevice_PUSH_switch::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  // Loading shows the buttons only: timing and contacts stay as they are.
  row_items_from_file(list);
  duration = param_int(list, 12, 100);
  bouncing = param_int(list, 13, 50);
  window->changed();
}

bool Tdevice_PUSH_switch::execute2() {
  if (!flag_1ms) return true;
  const uint32_t t = ms_count;
  const int32_t pulled = pulled_level();
  bool shown_changed = false;
  for (int32_t k = 0; k < count(); ++k) {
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
