#pragma once
// Up to eight analog sources, each a series resistance, a capacitance and a
// source voltage typed into a grid. Each wired row forms an RC node with the
// pin it is joined to; a pin an analog net has already computed is skipped.

#include "device.h"
#include "device_common.h"
#include "pin_marker_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Tdevice_analog_RCV : public Tdevice {
public:
  static constexpr int32_t max_rows = 8;
  static constexpr int32_t row_height = 16, header_height = 25;

  Tdevice_analog_RCV(int32_t index, int32_t type_number);

  std::string caption() const { return "R-C-V [" + std::to_string(index) + "]"; }

  int32_t rows_shown = 1;
  // Cells R, C, V of each row as typed; `changes_pending` until Enter.
  std::array<std::array<std::string, 3>, max_rows> cells{};
  bool changes_pending = false;
  int32_t window_width = 200, window_height = 0;
  std::vector<Tpin_marker> markers;

  // A key in the grid: changes are pending until apply_grid (Enter).
  void grid_edited() { changes_pending = true; }
  // Sets resistance, conductance, capacitance and drive of every shown row's
  // pin from its cells; a cell that reads 0 or is no number is emptied.
  void apply_grid();
  // Volts (5 V supply) on the 0..1024 scale; nullopt-free: 0 when no number.
  static int32_t volts_to_drive(double volts);

  bool add_row();
  bool remove_row();
  void lay_out_rows(int32_t rows);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute2() override;
  Ttick_needs tick_needs() const override { return {Tticks::never, Tticks::every}; }
};
