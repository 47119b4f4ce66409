#pragma once
// The example of docs/contributing.md's "Adding a device": an inverter, one digital
// input and one output that shows the opposite level. It is built the way
// every device kind is, but it is a test's kind, not one of the program's.

#include "device.h"

#include <cstdint>
#include <string>

class Tdevice_inverter : public Tdevice {
public:
  enum : int32_t { pin_in = 0, pin_out = 1 };

  Tdevice_inverter(int32_t index, int32_t type_number);

  // "Inverter [" + index + "]".
  std::string caption() const;
  // What the window shows.
  bool output_high() const { return output_high_; }

  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;
  // Both phases act in every tick, and neither looks at the clock's flags.
  Ttick_needs tick_needs() const override { return {Tticks::every, Tticks::every, false}; }

private:
  bool output_high_ = true;
};
