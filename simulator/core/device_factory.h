#pragma once
// Devices by type number: the rows of the one table that names every device
// class of a simulation file, of "devices.ini" and of the project manager,
// and the factory that makes a device from its row. A row gives the type
// numbers, the class, a description and the maker that adds such a device
// to a circuit; the windows attach themselves to the classes (ui/).

#include "circuit.h"

#include <cstdint>
#include <memory>
#include <span>

// Adds a device of the row's class as the next entry of `circuit`; false,
// with a message where the user should know why, when it is refused.
using Tdevice_maker = bool (*)(Tcircuit& circuit, int32_t type);

struct Tdevice_kind {
  int32_t first_type, last_type;
  const char* class_name;
  const char* description;
  Tdevice_maker make;
};

// The table itself, in type number order. It names every device class, so
// it lies with them (simulator/devices/device_kinds.cpp); the programs link
// it.
extern const std::span<const Tdevice_kind> device_kinds;

// The row of `type` in `kinds`, or null when the number names no device kind.
const Tdevice_kind* device_kind_of(int32_t type, std::span<const Tdevice_kind> kinds = device_kinds);
// True when `type` names a kind; every kind of the table is in every build.
inline bool device_kind_built(int32_t type) { return device_kind_of(type) != nullptr; }

// Creates a device of `type` as the next entry of `circuit` (processors also
// enter their list). A number outside the table and a full device table are
// refused with a message; a full processor list is refused silently. Neither
// refreshes views nor saves.
bool create_device(Tcircuit& circuit, int32_t type, std::span<const Tdevice_kind> kinds = device_kinds);

// The makers of the rows.

// True when the device table has room; otherwise says so.
bool device_table_has_room(const Tcircuit& circuit, int32_t type);

// A device of class T (constructed from its index and type number).
template <class T>
bool make_device(Tcircuit& circuit, int32_t type) {
  return device_table_has_room(circuit, type) && circuit.append(std::make_unique<T>(circuit.device_count + 1, type));
}

// A processor of class T, entered in its list by `append`; a full list
// refuses it silently.
template <class T, class Tlisted>
bool make_processor(Tcircuit& circuit, int32_t type, bool list_full,
                    bool (Tcircuit::*append)(std::unique_ptr<tMCU_device>, Tlisted*)) {
  if (list_full || !device_table_has_room(circuit, type)) return false;
  auto processor = std::make_unique<T>(circuit.device_count + 1, type);
  Tlisted* listed = processor.get();
  return (circuit.*append)(std::move(processor), listed);
}

// A PIC, entered in the PIC list.
template <class T>
bool make_pic(Tcircuit& circuit, int32_t type) {
  return make_processor<T>(circuit, type, circuit.pic_count >= Tcircuit::max_pics, &Tcircuit::append_pic);
}

// An RCX brick, entered in the RCX list.
template <class T>
bool make_rcx(Tcircuit& circuit, int32_t type) {
  return make_processor<T>(circuit, type, circuit.rcx_count >= Tcircuit::max_rcx, &Tcircuit::append_rcx);
}

// A plug-in device: instance numbers (1..max_instances of each kind) are
// never reused in a program run.
bool plugin_instances_left(bool left, int32_t max_instances, int32_t type,
                           std::span<const Tdevice_kind> kinds = device_kinds);
template <class T>
bool make_plugin(Tcircuit& circuit, int32_t type) {
  return device_table_has_room(circuit, type) && plugin_instances_left(T::can_create(), T::max_instances, type) &&
         circuit.append(std::make_unique<T>(circuit.device_count + 1, type));
}
