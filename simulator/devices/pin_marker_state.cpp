#include "pin_marker_state.h"

#include "circuit.h"

std::string source_hint(const tio_pin& source) {
  return source.owner->name + "(" + std::to_string(source.owner->index) + ") - " + source.name;
}

tio_pin* connect_pin(tio_pin& pin, int32_t d, int32_t p) {
  pin.connection = d >= 0 ? circuit().pin_of(d, p) : nullptr;
  return pin.connection;
}

void reannounce_pins(Tdevice& device, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last && i < device.pin_count; ++i) {
    const tio_pin* c = device.pins[i].connection;
    if (c) device.update_connection(i, c->owner->index, c->index);
    else device.update_connection(i, -1, 0);
  }
}
