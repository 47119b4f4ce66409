#pragma once
// Devices by type number: the one table that names every device class of a
// simulation file, of "devices.ini" and of the project manager.

#include "circuit.h"

#include <cstdint>

struct Tdevice_kind {
  int32_t first_type, last_type;
  const char* class_name;
  const char* description;
};

// The row of `type`, or null when the number names no device kind.
const Tdevice_kind* device_kind_of(int32_t type);
// True when this build has the class of that row.
bool device_kind_built(int32_t type);

// Creates a device of `type` as the next entry of `circuit` (processors also
// enter their list). A number outside the table, a kind not built yet and a
// full device table are refused with a message; a full processor list is
// refused silently. Neither refreshes views nor saves.
bool create_device(Tcircuit& circuit, int32_t type);
