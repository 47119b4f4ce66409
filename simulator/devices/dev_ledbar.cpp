#include "dev_ledbar.h"

#include "device_common.h"
#include "pin_levels.h"

#include <algorithm>

Tdevice_LEDbar::Tdevice_LEDbar(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, max_leds) {
  name = "LEDbar";
  param_count = 2 + max_leds;
  param_description = "L0, L1, L2, L3, L4, L5, L6, L7";
  for (int32_t k = 0; k < max_leds; ++k) {
    pins[size_t(k)].name = "In " + std::to_string(k);
    pins[size_t(k)].kind = pin_digital_in;
  }
  colours.fill(0x0000FF);
  shown.fill(marker_not_connected);
}

std::string Tdevice_LEDbar::caption() const { return device_caption("LEDbar", index); }

void Tdevice_LEDbar::set_bar_length(int32_t n) {
  bar_length_ = std::clamp(n, 1, max_leds);
  window->changed();
}

void Tdevice_LEDbar::set_colour(int32_t led, int32_t colour) {
  if (led < 0 || led >= max_leds) return;
  colours[size_t(led)] = colour;
  shown[size_t(led)] = colour;
  window->changed();
}

void Tdevice_LEDbar::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  for (int32_t c : colours) list.push_back(std::to_string(c));
}

void Tdevice_LEDbar::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  for (int32_t k = 0; k < max_leds; ++k) {
    colours[size_t(k)] = param_int(list, size_t(2 + k), 0x0000FF);
    shown[size_t(k)] = colours[size_t(k)];
  }
  window->changed();
}

void Tdevice_LEDbar::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (!apply_connection(*this, pin, source_device, source_pin)) return;
  if (!pins[size_t(pin)].connection) {
    shown[size_t(pin)] = dim_color(colours[size_t(pin)]);
    return;
  }
  // Connecting an input always makes its LED visible.
  if (bar_length_ < pin + 1) set_bar_length(pin + 1);
}

void Tdevice_LEDbar::device_deleted(int32_t deleted_index) {
  window->set_caption(caption());
  (void)deleted_index;
  show_connections_again(*this, 0, max_leds);
}

void Tdevice_LEDbar::visible_state(Tvisible_state& out) const {
  std::string lamps;
  for (int32_t k = 0; k < bar_length_; ++k)
    lamps.push_back(!pins[size_t(k)].connection ? '-' : lit >> k & 1 ? '1' : '0');
  out.emplace_back("lamps", lamps);
}

bool Tdevice_LEDbar::execute1() {
  // The first step redraws, and then each step redraw_ticks ticks later.
  if (tick_count < wake_tick) return true;
  wake_tick = tick_count + redraw_ticks;
  bool any = false;
  for (int32_t k = 0; k < bar_length_; ++k) {
    const tio_pin& p = pins[size_t(k)];
    if (!p.connection) continue;
    const bool on = digital_input_level(p) != 0;
    lit = uint8_t(on ? lit | 1u << k : lit & ~(1u << k));
    const int32_t c = on ? colours[size_t(k)] : dim_color(colours[size_t(k)]);
    if (c != shown[size_t(k)]) {
      shown[size_t(k)] = c;
      any = true;
    }
  }
  if (any) window->changed();
  return true;
}
