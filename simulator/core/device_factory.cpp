#include "device_factory.h"

#include "host.h"

#include <string>

const Tdevice_kind* device_kind_of(int32_t type, std::span<const Tdevice_kind> table) {
  for (const Tdevice_kind& k : table)
    if (type >= k.first_type && type <= k.last_type) return &k;
  return nullptr;
}

bool create_device(Tcircuit& circuit, int32_t type, std::span<const Tdevice_kind> table) {
  const Tdevice_kind* kind = device_kind_of(type, table);
  if (!kind) {
    host().show_message("Device number " + std::to_string(type) + " doesn't exists");
    return false;
  }
  return kind->make(circuit, type);
}

bool device_table_has_room(const Tcircuit& circuit, int32_t type) {
  if (circuit.device_count < Tcircuit::max_devices) return true;
  host().show_message("The circuit already holds " + std::to_string(Tcircuit::max_devices) +
                      " devices; device number " + std::to_string(type) + " is not added");
  return false;
}

bool plugin_instances_left(bool left, int32_t max_instances, int32_t type, std::span<const Tdevice_kind> kinds) {
  if (left) return true;
  const Tdevice_kind* kind = device_kind_of(type, kinds);
  const std::string what = kind ? kind->description : "plug-in device";
  host().show_message("No more than " + std::to_string(max_instances) + " " + what +
                      "s can be made in one program run; device number " + std::to_string(type) + " is not added");
  return false;
}
