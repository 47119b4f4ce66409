#pragma once
// The circuit: the power supply as device 0 and up to 20 devices, in
// creation order, with the processor lists among them.

#include "device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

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
  Tdevice* device(int32_t index) const { return index >= 0 && index <= device_count ? devices[index] : nullptr; }
  Tdevice& power_supply() const { return *devices[0]; }
  // Appends a device built elsewhere; false (and the device freed) when the
  // table is full.
  bool append(std::unique_ptr<Tdevice> device);
  // Any of devices 1..n a processor (PIC or RCX brick).
  bool has_processor() const;
  // Frees every device but the power supply, the last first.
  void free_devices();

  // Appends a processor and enters it in its list with the next processor
  // number. `as_pic` / `as_rcx` is the same object seen as its list's type
  // (null for a processor that has no class of that name, as in tests).
  // False, and nothing stored, when the table or the list is full.
  bool append_pic(std::unique_ptr<tMCU_device> device, tPIC_14_core* as_pic);
  bool append_rcx(std::unique_ptr<tMCU_device> device, tRCX_device* as_rcx);
  // Processor k (1-based) of each list as a tMCU_device; null outside the list.
  tMCU_device* pic_device(int32_t k) const { return k >= 1 && k <= pic_count ? pic_mcus_[k - 1] : nullptr; }
  tMCU_device* rcx_device(int32_t k) const { return k >= 1 && k <= rcx_count ? rcx_mcus_[k - 1] : nullptr; }
  // PIC k's program and names; null outside the list.
  Iprogram_device* pic_program(int32_t k) const {
    tMCU_device* d = pic_device(k);
    return d ? d->as_program() : nullptr;
  }
  bool is_pic(const Tdevice* d) const;
  bool is_rcx(const Tdevice* d) const;

  // Pin p of device d, or null when either index names nothing.
  tio_pin* pin_of(int32_t d, int32_t p) const;

  enum class Tconnect { done, unchanged, refused };
  // Connects `pin` to pin p of device d (d -1 disconnects, -2 does nothing)
  // with the tristate rules: a bidirectional pair refers both ways, and a
  // bidirectional source can have one partner only ("Tristate connection
  // point is already connected"). Indices naming no pin are refused with a
  // message. The caller saves the circuit unless the result is unchanged.
  Tconnect connect_input(tio_pin& pin, int32_t d, int32_t p);
  // Links a pin to variable `name` of processor device m (m < 0 unlinks);
  // a name the processor does not know unlinks the pin. The caller saves.
  void link_input_by_name(Tdevice& device, int32_t pin, int32_t m, const std::string& name);
  // Deletes device i (1..device_count): clears the connections from it,
  // frees it, moves the later devices down with their processor numbers,
  // and tells every remaining device. False when i names no device.
  bool delete_device(int32_t i);

private:
  std::array<tMCU_device*, max_pics> pic_mcus_{};
  std::array<tMCU_device*, max_rcx> rcx_mcus_{};
};

// The program's one circuit.
Tcircuit& circuit();
