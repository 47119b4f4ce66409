#pragma once
// Sits between an RCX sensor input and another analog device: a load while
// the brick powers the input, and at each measuring phase the state of its
// "Sensor" pin handed to the brick.

#include "device.h"

#include <cstdint>
#include <string>
#include <vector>

class Tdevice_test_adapter : public Tdevice {
public:
  Tdevice_test_adapter(int32_t index, int32_t type_number);

  int32_t stored = 0;  // analog scale
  bool powering = false;
  // Shown and stored settings; they take no part in the simulation.
  int32_t preset = 20000;
  int32_t preset_copy = 20000;
  bool fast = false;
  bool edge = false;
  std::string preset_text = "20000";
  std::string label_text = "Test Adapter";

  std::string caption() const;
  void enter_preset();  // Enter in the preset edit
  void set_fast(bool down);
  void press_reset();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void do_reset() override;
  void go_fast() override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute2() override;
  Ttick_needs tick_needs() const override { return {Tticks::never, Tticks::on_100us}; }
};
