#pragma once
// The circuit: the power supply as device 0 and up to 20 devices, in
// creation order, with the processor lists among them.

#include "device.h"

#include <array>
#include <cstdint>
#include <memory>

class tPIC_14_core;
class tRCX_device;

class Tcircuit {
public:
  static constexpr int32_t max_devices = 20;
  static constexpr int32_t max_pics = 100;
  static constexpr int32_t max_rcx = 4;

  Tcircuit();
  ~Tcircuit();
  Tcircuit(const Tcircuit&) = delete;
  Tcircuit& operator=(const Tcircuit&) = delete;

  // Entry 0 the power supply; 1..device_count the devices. Owned here.
  std::array<Tdevice*, max_devices + 1> devices{};
  int32_t device_count = 0;
  std::array<tPIC_14_core*, max_pics> pic_list{};
  int32_t pic_count = 0;
  std::array<tRCX_device*, max_rcx> rcx_list{};
  int32_t rcx_count = 0;

  // nullptr outside 0..device_count.
  Tdevice* device(int32_t index) const {
    return index >= 0 && index <= device_count ? devices[index] : nullptr;
  }
  Tdevice& power_supply() const { return *devices[0]; }
  // Appends a device built elsewhere; false (and the device freed) when the
  // table is full.
  bool append(std::unique_ptr<Tdevice> device);
  // Any of devices 1..n a processor (PIC or RCX brick).
  bool has_processor() const;
  // Frees every device but the power supply, the last first.
  void free_devices();
};

// The program's one circuit.
Tcircuit& circuit();
