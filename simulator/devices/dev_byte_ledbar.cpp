#include "dev_byte_ledbar.h"

#include "base/numbers.h"
#include "binding_lookup.h"
#include "device_common.h"
#include "pin_levels.h"

Tdevice_byte_LEDbar::Tdevice_byte_LEDbar(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 2) {
  colours.fill(255);
  brushes.fill(dark_green);
  name = "Byte LED-bar";
  param_count = 2 + 8;
  param_description = "L0, L1, L2, L3, L4, L5, L6, L7";
  pins[pin_byte].name = "byte";
  pins[pin_byte].kind = pin_digital_in;
  pins[pin_analog].name = "Analog Byte";
  pins[pin_analog].kind = pin_analog_bidir;
  link_by_name(pin_byte, -1, "");
}

std::string Tdevice_byte_LEDbar::caption() const { return device_caption("Byte LED-bar", index); }

void Tdevice_byte_LEDbar::visible_state(Tvisible_state& out) const {
  const bool bound = pin_bound(pins[pin_byte]);
  out.emplace_back("value", bound ? std::to_string(value) : "unbound");
  std::string lamps;
  for (int32_t k = 0; k < 8; ++k) lamps.push_back(!bound ? '-' : value >> k & 1 ? '1' : '0');
  out.emplace_back("lamps", lamps);
  out.emplace_back("binding", dropped.empty() ? binding_text() : dropped_binding_text(caption(), dropped.front()));
}

std::string Tdevice_byte_LEDbar::binding_text() const {
  const tio_pin& p = pins[pin_byte];
  if (!pin_bound(p)) return "NOT connected";
  return p.name + "  [" + std::to_string(bound_processor(p)) + "]";
}

void Tdevice_byte_LEDbar::set_colour(int32_t led, int32_t colour) {
  if (led < 0 || led > 7) return;
  colours[size_t(led)] = colour;
  brushes[size_t(led)] = colour;
  window->changed();
}

void Tdevice_byte_LEDbar::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  for (int32_t c : colours) list.push_back(std::to_string(c));
}

void Tdevice_byte_LEDbar::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  for (size_t k = 0; k < 8; ++k) {
    colours[k] = param_int(list, 2 + k, 255);
    brushes[k] = colours[k];
  }
  window->changed();
}

void Tdevice_byte_LEDbar::timing_changed() {
  // A later re-resolve of the input left unbound keeps telling why.
  auto now_dropped = resolve_bindings(*this, {pin_byte});
  if (!now_dropped.empty() || pin_bound(pins[pin_byte])) dropped = std::move(now_dropped);
  window->changed();
}

void Tdevice_byte_LEDbar::link_by_name(int32_t pin, int32_t processor_index, const std::string& variable) {
  if (pin != pin_byte) return;
  dropped.clear();
  bind_pin(pins[pin_byte], processor_index, variable);
  look_up_binding(pins[pin_byte]);
  window->changed();
}

void Tdevice_byte_LEDbar::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  renumber_bindings(*this, {pin_byte}, deleted_index);
  window->changed();
}

bool Tdevice_byte_LEDbar::execute1() {
  if (flag_1ms) stopped();
  return true;
}

void Tdevice_byte_LEDbar::stopped() {
  if (!pin_bound(pins[pin_byte])) return;
  value = bound_value(pins[pin_byte]);
  pins[pin_analog].state = value;
  for (size_t k = 0; k < 8; ++k) brushes[k] = (value >> k) & 1 ? colours[k] : dim_color(colours[k]);
  window->changed();
}
