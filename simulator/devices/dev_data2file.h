#pragma once
// Tdevice_data2file: writes the values on up to eight inputs into a
// tab-separated text file, one line per sample of an internal clock or of
// the chosen edges of "Clock In". Every line reaches the file as soon as it
// is written, so that a crash loses nothing recorded before it.

#include "device.h"
#include "pin_marker_state.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class Tdevice_data2file : public Tdevice {
public:
  Tdevice_data2file(int32_t index, int32_t type_number);
  ~Tdevice_data2file() override;

  enum : int32_t { pin_clock_in = 8, pin_clock_out = 9 };

  bool record_flag = false;   // a line was written at this tick
  int32_t clock_countdown = 0;
  int32_t max_records = 0;
  int32_t last_clock_level = 0;
  int32_t record_count = 0;

  bool recording = false;
  bool file_open = false;

  // What the window shows and edits.
  std::string caption;
  int32_t window_width = 300, window_height = 160;
  std::string names[8];        // Edit_name0..7
  std::string filename;        // Edit_filename, relative to the program folder
  bool time_column = false;    // cb_timecol
  bool external_clock = false; // rb_clock_external, else rb_clock_internal
  bool edge_falling = false;   // knop_edge down
  std::string clock_text = "1000";   // Edit_clock
  std::string maxrec_text = "1000";  // Edit_maxrec
  bool record_down = false;    // "Record" down, else "Stop"
  bool new_down = false;       // "New" down, else "close"
  bool controls_locked = false;  // names, input markers, file name, time column
  Tpin_marker markers[10];

  // The save dialog: gets the proposed full name, gives the chosen one or ""
  // when cancelled. Without a window every choice is cancelled.
  std::function<std::string(const std::string& proposed)> choose_file;

  // The window's handlers.
  void set_clock_text(const std::string& text);
  void knop_newClick();
  void knop_recordClick();
  void knop_stopClick();
  void knop_closeClick();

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
  bool write_text(const char* text, size_t length);
  void write_sample();

  std::FILE* file_ = nullptr;
  std::string file_path_;   // the absolute name of the open file
  double clock_hz_ = 1000;  // Edit_clock as a number
};
