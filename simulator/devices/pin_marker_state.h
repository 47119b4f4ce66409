#pragma once
// The look of a pin marker kept in the model: its brush colour and hint.
// Devices change them where their connections change; windows only show them.

#include "device.h"

#include <cstdint>
#include <string>
#include <vector>

// Colours as the files keep them (red in the low byte).
enum : int32_t {
  colour_green = 32768, colour_lime = 65280, colour_red = 255, colour_maroon = 128,
  colour_olive = 32896, colour_yellow = 65535, colour_blue = 16711680, colour_navy = 8388608,
};

struct Tmarker_state {
  int32_t brush = colour_green;
  std::string hint = "NOT connected";
};

// The source's device name, "(", its index, ") - " and the source pin's
// name; "NOT connected" without a source.
std::string source_hint(const tio_pin& pin);

// The connection step shared by the devices: -1 clears the pin's source,
// otherwise it becomes pin p of device d of the program's circuit. A pair
// that names no pin (an index read from a file) clears it too.
void set_pin_source(tio_pin& pin, int32_t d, int32_t p);

// After a delete: every pin in [first, first + count) passes its source (or
// -1) through the device's own update_connection again.
void resend_connections(Tdevice& device, int32_t first, int32_t count);
