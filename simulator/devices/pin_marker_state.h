#pragma once
// What a pin marker of a device window shows, kept in the model so that the
// window only paints it: brush and pen colour (red in the low byte) and hint.

#include "device.h"
#include "device_common.h"

#include <cstdint>
#include <string>

enum : int32_t {
  colour_dark_green = 32768, colour_light_green = 65280, colour_red = 255, colour_blue = 16711680,
  colour_navy = 8388608, colour_olive = 32896, colour_yellow = 65535, colour_maroon = 128,
  colour_green = colour_dark_green, colour_lime = colour_light_green,
};

struct Tpin_marker {
  int32_t brush = colour_dark_green;
  int32_t pen = 0;
  std::string hint;
  bool enabled = true;
  void paint(int32_t colour, bool with_pen = true) {
    brush = colour;
    if (with_pen) pen = colour;
  }
};

inline const char* const hint_not_connected = "NOT connected";

// "<source device name>(<index>) - <source pin name>".
std::string source_hint(const tio_pin& source);

// Sets or clears `pin.connection` as update_connection asks (d -1 clears;
// -2 is the caller's). An index naming no pin of the circuit clears it.
// Returns the new source, or null.
tio_pin* connect_pin(tio_pin& pin, int32_t d, int32_t p);

// Re-announces every pin of `device` from `first` to `last`, as after a
// deletion: a connected pin with its source's current numbers, else -1.
void reannounce_pins(Tdevice& device, int32_t first, int32_t last);

// A marker's brush and hint alone.
struct Tmarker_state {
  int32_t brush = colour_green;
  std::string hint = "NOT connected";
};

// The connection step without the -2 case: -1 clears, a pair naming no pin clears too.
inline void set_pin_source(tio_pin& pin, int32_t d, int32_t p) { connect_pin(pin, d, p); }
// After a delete: pins [first, first + count) pass their sources again.
inline void resend_connections(Tdevice& device, int32_t first, int32_t count) {
  show_connections_again(device, first, count);
}
