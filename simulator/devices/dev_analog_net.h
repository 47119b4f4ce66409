#pragma once
// Analog net: joins up to 16 analog pins of other devices into one node.
// Every tick it computes the node voltage from the drives, resistances and
// capacitances of the wired pins, writes it to all of them and marks them
// as updated, so their own devices skip their pairwise node update.

#include "device.h"
#include "device_common.h"
#include "pin_marker_state.h"

#include <cstdint>
#include <string>
#include <vector>

class Tdevice_analog_NET : public Tdevice {
public:
  static constexpr int32_t max_rows = 8;

  Tdevice_analog_NET(int32_t index, int32_t type_number);

  std::string caption() const { return "analog NET [" + std::to_string(index) + "]"; }

  // Rows of two pins shown (1..8); only their pins take part in the node.
  int32_t rows_shown = 1;
  std::string label_text;
  double previous_voltage = 0;
  std::vector<Tpin_marker> markers;

  // The row arrows: one row more is always allowed (up to 8); one row less
  // only when the row that would go has no wired pin. True when changed.
  bool add_row();
  bool remove_row();
  // Takes `rows` (1..8; other values are refused) and keeps every row up to
  // the last wired one.
  void lay_out_rows(int32_t rows);
  bool row_connected(int32_t row) const;

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::every, Tticks::never}; }
};
