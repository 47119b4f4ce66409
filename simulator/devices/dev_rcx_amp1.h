#pragma once
// An active RCX sensor: charges a capacitor from the brick's sensor input
// while the brick powers it, and in the measuring phase drives the input with
// its amplified analog input, limited by the stored voltage.

#include "device.h"

#include <cstdint>
#include <string>
#include <vector>

class Tdevice_RCX_amp1 : public Tdevice {
public:
  Tdevice_RCX_amp1(int32_t index, int32_t type_number);

  int32_t gain = 100;
  int32_t charge_resistance = 100;  // ohm
  int32_t capacitance_nf = 10000;
  double stored = 0;  // analog scale, 1024 = supply
  // The three edits; the settings change only by apply_settings (Enter).
  std::string gain_text = "100", current_text = "100", capacity_text = "10";

  std::string caption() const;
  // Enter in any edit: limit and store the settings, write them back, reset.
  void apply_settings();
  void press_reset();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute2() override;
  Ttick_needs tick_needs() const override { return {Tticks::never, Tticks::on_100us}; }
};
