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

// Inline: devices and the scope read levels in every tick.
inline int32_t digital_input_level(const tio_pin& pin) {
  auto bidir = [](uint8_t kind) { return kind == pin_tristate || kind == pin_analog_bidir; };
  auto map_weak = [](int32_t v) {
    if (v == state_weak_low) return 0;
    if (v == state_weak_high || v == state_released) return 1;
    return v;
  };
  const tio_pin* s = pin.connection;
  if (!s) return map_weak(pin.state);
  int32_t v = s->state;
  // A bidirectional pair of digital pins reads the wired level of both ends.
  // A bidirectional link with an analog end reads the source's state, like
  // every other link.
  if ((bidir(pin.kind) || bidir(s->kind)) && pin.kind < 3 && s->kind < 3 && s->connection)
    v = wired_level(s->state, s->connection->state);
  return map_weak(v);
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
