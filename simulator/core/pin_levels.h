#pragma once
// Free routines of the device model: pin levels, wired combinations, the
// analog node, LED colours, stored file names and pin sources.

#include "device.h"

#include <cstdint>
#include <string>
#include <string_view>

int32_t digital_input_level(const tio_pin& pin);
int32_t wired_level(int32_t a, int32_t b);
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
