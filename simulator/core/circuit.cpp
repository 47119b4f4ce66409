#include "circuit.h"

Tcircuit::Tcircuit() { devices[0] = new Tdevice_static_powersupply(0, 0); }

Tcircuit::~Tcircuit() {
  free_devices();
  delete devices[0];
}

bool Tcircuit::append(std::unique_ptr<Tdevice> device) {
  if (device_count >= max_devices) return false;
  ++device_count;
  device->index = device_count;
  devices[device_count] = device.release();
  return true;
}

bool Tcircuit::has_processor() const {
  for (int32_t i = 1; i <= device_count; ++i)
    if (dynamic_cast<tMCU_device*>(devices[i])) return true;
  return false;
}

void Tcircuit::free_devices() {
  for (int32_t i = device_count; i >= 1; --i) {
    delete devices[i];
    devices[i] = nullptr;
  }
  device_count = 0;
  pic_list.fill(nullptr);
  pic_count = 0;
  rcx_list.fill(nullptr);
  rcx_count = 0;
}

Tcircuit& circuit() {
  static Tcircuit the_circuit;
  return the_circuit;
}
