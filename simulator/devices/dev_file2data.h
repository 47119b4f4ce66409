#pragma once
// Tdevice_file2data: the recorder's counterpart. It opens a tab-separated
// data file, reads its header line and shows the column names at its eight
// outputs. It plays nothing back: the outputs are not driven and "Clock Out"
// stays low.

#include "data_file_device.h"

#include <cstdint>
#include <fstream>
#include <string>

class Tdevice_file2data : public Tdata_file_device {
public:
  Tdevice_file2data(int32_t index, int32_t type_number);
  ~Tdevice_file2data() override;

  enum : int32_t { clock_timelock = 0, clock_internal = 1, clock_external = 2 };

  // Of the recorder's five counters only the record flag is used (always false).
  bool running = false;

  // What the window shows and edits beyond the shared fields.
  bool cyclic = false;
  std::string reccount_text;
  int32_t clock_source = clock_timelock;
  bool timelock_enabled = true;
  bool start_down = false;

  // The window's handlers.
  void knop_newClick();
  void knop_startClick();
  void knop_stopClick();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::never, Tticks::every}; }

private:
  void close_file();

  std::ifstream file_;
};
