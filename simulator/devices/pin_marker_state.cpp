#include "pin_marker_state.h"

#include "circuit.h"

std::string source_hint(const tio_pin& pin) {
  const tio_pin* s = pin.connection;
  if (!s) return "NOT connected";
  return s->owner->name + "(" + std::to_string(s->owner->index) + ") - " + s->name;
}

void set_pin_source(tio_pin& pin, int32_t d, int32_t p) {
  pin.connection = d < 0 ? nullptr : circuit().pin_of(d, p);
}

void resend_connections(Tdevice& device, int32_t first, int32_t count) {
  for (int32_t i = first; i < first + count && i < device.pin_count; ++i) {
    const tio_pin* s = device.pins[i].connection;
    if (s) device.update_connection(i, s->owner->index, s->index);
    else device.update_connection(i, -1, 0);
  }
}
