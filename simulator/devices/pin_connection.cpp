#include "pin_connection.h"

#include "circuit.h"

#include <algorithm>

bool connect_pin(Tdevice& device, int32_t pin, int32_t source_device, int32_t source_pin) {
  if (source_device == -2 || pin < 0 || pin >= device.pin_count) return false;
  tio_pin& p = device.pins[size_t(pin)];
  p.connection = source_device >= 0 ? circuit().pin_of(source_device, source_pin) : nullptr;
  device.window->changed();
  return true;
}

std::string connection_hint(const tio_pin& pin) {
  const tio_pin* s = pin.connection;
  if (!s) return "NOT connected";
  return s->owner->name + "(" + std::to_string(s->owner->index) + ") - " + s->name;
}

std::string indexed_caption(const std::string& title, int32_t index) {
  return title + " [" + std::to_string(index) + "]";
}

void reannounce_connections(Tdevice& device, int32_t count) {
  count = std::min(count, device.pin_count);
  for (int32_t i = 0; i < count; ++i) {
    const tio_pin* s = device.pins[size_t(i)].connection;
    if (s) device.update_connection(i, s->owner->index, s->index);
    else device.update_connection(i, -1, 0);
  }
}

std::string hex2(int32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

std::string without_commas(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  return text;
}

const std::string& param_item(const std::vector<std::string>& list, size_t i) {
  static const std::string empty;
  return i < list.size() ? list[i] : empty;
}
