#include "device_common.h"

#include "base/numbers.h"
#include "circuit.h"

#include <algorithm>

std::string device_caption(const std::string& title, int32_t index) {
  return title + " [" + std::to_string(index) + "]";
}

std::string connection_hint(const tio_pin& pin) {
  const tio_pin* s = pin.connection;
  if (!s || !s->owner) return not_connected_hint;
  return s->owner->name + "(" + std::to_string(s->owner->index) + ") - " + s->name;
}

int32_t connection_colour(const tio_pin& pin) { return pin.connection ? marker_connected : marker_not_connected; }

bool apply_connection(Tdevice& device, int32_t pin, int32_t source_device, int32_t source_pin) {
  if (pin < 0 || pin >= device.pin_count || source_device == -2) return false;
  device.pins[size_t(pin)].connection = source_device < 0 ? nullptr : circuit().pin_of(source_device, source_pin);
  device.window->changed();
  return true;
}

void show_connections_again(Tdevice& device, int32_t first, int32_t count) {
  const int32_t last = std::min(device.pin_count, first + count);
  for (int32_t p = std::max(0, first); p < last; ++p) {
    const tio_pin* s = device.pins[size_t(p)].connection;
    if (s && s->owner) device.update_connection(p, s->owner->index, s->index);
    else device.update_connection(p, -1, 0);
  }
}

void bind_pin(tio_pin& pin, int32_t processor_index, const std::string& name) {
  pin.name = name;
  pin.state = processor_index > 0 ? -processor_index : 0;
  pin.resistance = name.empty() || processor_index <= 0 ? -1 : 0;
  if (pin.resistance < 0) pin.drive = 0;
}

std::vector<Tdropped_binding> resolve_bindings(Tdevice& device, const std::vector<int32_t>& pins) {
  std::vector<Tdropped_binding> dropped;
  for (int32_t p : pins) {
    if (p < 0 || p >= device.pin_count) continue;
    tio_pin& pin = device.pins[size_t(p)];
    if (!pin_bound(pin)) continue;
    const int32_t m = bound_processor(pin);
    auto* mcu = dynamic_cast<tMCU_device*>(circuit().device(m));
    int32_t bank = -1, address = 0;
    if (mcu && m > 0) mcu->find_variable(pin.name, bank, address);
    if (bank < 0) {
      dropped.push_back({p, m, pin.name});
      device.link_by_name(p, -1, "");
      continue;
    }
    std::string name = pin.name;
    device.link_by_name(p, m, name);
    pin.resistance = bank;
    pin.drive = address;
  }
  return dropped;
}

std::string dropped_binding_text(const std::string& device_caption, const Tdropped_binding& dropped) {
  const Tdevice* mcu = circuit().device(dropped.processor);
  const std::string where = mcu ? "the listing of " + mcu->name + " [" + std::to_string(dropped.processor) + "]"
                                : "processor [" + std::to_string(dropped.processor) + "], which is not there";
  return device_caption + ": \"" + dropped.name + "\" is not a variable in " + where +
         ", so the input is not bound and shows nothing";
}

void renumber_bindings(Tdevice& device, const std::vector<int32_t>& pins, int32_t deleted) {
  for (int32_t p : pins) {
    if (p < 0 || p >= device.pin_count) continue;
    tio_pin& pin = device.pins[size_t(p)];
    if (!pin_bound(pin)) continue;
    const int32_t m = bound_processor(pin);
    if (m == deleted) device.link_by_name(p, -1, "");
    else if (m > deleted) {
      std::string name = pin.name;
      device.link_by_name(p, m - 1, name);
    }
  }
  resolve_bindings(device, pins);
}

int32_t bound_value(const tio_pin& pin) {
  if (!pin_bound(pin)) return 0;
  auto* mcu = dynamic_cast<tMCU_device*>(circuit().device(bound_processor(pin)));
  return mcu ? mcu->signal_value(pin.resistance, pin.drive) : 0;
}

std::string binding_hint(const tio_pin& pin) { return pin_bound(pin) ? pin.name : not_connected_hint; }

int32_t param_int(const std::vector<std::string>& list, size_t item, int32_t def) {
  return item < list.size() ? base::str_to_int32_def(list[item], def) : def;
}

std::string param_text(const std::vector<std::string>& list, size_t item, const std::string& def) {
  return item < list.size() ? list[item] : def;
}

std::string without_commas(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ',') out += c;
  return out;
}

bool all_pins_connected(const Tdevice& device) {
  for (const tio_pin& p : device.pins)
    if (!p.connection) return false;
  return true;
}
