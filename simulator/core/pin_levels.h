#pragma once
// Free routines of the device model: pin levels, wired combinations, the
// analog node, LED colours, stored file names and pin sources.

#include "device.h"

#include <cstdint>
#include <string>
#include <string_view>

inline int32_t wired_level(int32_t a, int32_t b) {
  if (a == 0 || b == 0) return 0;
  if (a == 1 || b == 1) return 1;
  if (a == 2 || b == 2) return 0;
  return 1;
}

// A pin state as a digital level: weak levels and a released pin read as
// their level.
inline int32_t digital_level_of(int32_t state) {
  if (state == state_weak_low) return 0;
  if (state == state_weak_high || state == state_released) return 1;
  return state;
}

// The pin whose state a connected pin reads wired with its source's: a
// bidirectional pair of digital pins reads the wired level of both ends; a
// bidirectional link with an analog end reads the source's state, like
// every other link. Null when the pin reads its source alone.
inline const tio_pin* wired_partner(const tio_pin& pin) {
  auto bidir = [](uint8_t kind) { return kind == pin_tristate || kind == pin_analog_bidir; };
  const tio_pin* s = pin.connection;
  if (!s || !(bidir(pin.kind) || bidir(s->kind)) || pin.kind >= 3 || s->kind >= 3) return nullptr;
  return s->connection;
}

// Inline: devices and the scope read levels in every tick.
inline int32_t digital_input_level(const tio_pin& pin) {
  const tio_pin* s = pin.connection;
  if (!s) return digital_level_of(pin.state);
  const tio_pin* partner = wired_partner(pin);
  return digital_level_of(partner ? wired_level(s->state, partner->state) : s->state);
}
int32_t wired_strength(int32_t a, int32_t b);
// One tick of an analog connection; dt 0 means simulation_dt.
int32_t analog_node_update(tio_pin& pin, double dt = 0);
int32_t dim_color(int32_t colour);

// Stored names relative to app_directory, and back.
std::string relative_path(std::string_view name);
std::string absolute_path(std::string_view stored);

// Source of the pin whose marker control is named `marker_name` ("Shape_IO12",
// "ShapeIOa3"): both -1 when there is none.
void shape_source(const Tdevice& device, std::string_view marker_name, int32_t& source_device, int32_t& source_pin);
// The same for pin p of device d of the program's circuit.
void pin_source(int32_t d, int32_t p, int32_t& source_device, int32_t& source_pin);
