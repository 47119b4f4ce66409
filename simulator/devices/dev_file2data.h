#pragma once
// Tdevice_file2data: the recorder's counterpart. It opens a tab-separated
// data file, reads its header line and shows the column names at its eight
// outputs. It plays nothing back: the outputs are not driven and "Clock Out"
// stays low.

#include "device.h"
#include "pin_marker_state.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

class Tdevice_file2data : public Tdevice {
public:
  Tdevice_file2data(int32_t index, int32_t type_number);
  ~Tdevice_file2data() override;

  enum : int32_t { pin_clock_in = 8, pin_clock_out = 9 };
  enum : int32_t { clock_timelock = 0, clock_internal = 1, clock_external = 2 };

  // The recorder's five fields; only the record flag is used (always false).
  bool record_flag = false;
  int32_t clock_countdown = 0;
  int32_t max_records = 0;
  int32_t last_clock_level = 0;
  int32_t record_count = 0;

  bool running = false;
  bool file_open = false;

  // What the window shows and edits.
  std::string caption;
  std::string names[8];
  std::string filename;
  bool time_column = false;
  bool cyclic = false;
  std::string maxrec_text;
  std::string reccount_text;
  std::string clock_text = "1000";
  int32_t clock_source = clock_timelock;
  bool timelock_enabled = true;
  bool edge_falling = false;
  bool start_down = false;
  Tpin_marker markers[10];

  // The open dialog: the proposed full name in, the chosen one out ("" when
  // cancelled). Without a window every choice is cancelled.
  std::function<std::string(const std::string& proposed)> choose_file;

  // The window's handlers.
  void knop_newClick();
  void knop_startClick();
  void knop_stopClick();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;

  static constexpr const char* help_page = "Benchora_devices_file.htm";

private:
  void set_caption();
  void close_file();

  std::ifstream file_;
};
