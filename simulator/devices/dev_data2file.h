#pragma once
// Tdevice_data2file: writes the values on up to eight inputs into a
// tab-separated text file, one line per sample of an internal clock or of
// the chosen edges of "Clock In". Every line reaches the file as soon as it
// is written, so that a crash loses nothing recorded before it.

#include "data_file_device.h"
#include "device_file_guard.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class Tdevice_data2file : public Tdata_file_device {
public:
  Tdevice_data2file(int32_t index, int32_t type_number);
  ~Tdevice_data2file() override;

  bool recording = false;

  // What the window shows and edits beyond the shared fields.
  int32_t window_width = 300, window_height = 160;
  bool external_clock = false;   // rb_clock_external, else rb_clock_internal
  bool record_down = false;      // "Record" down, else "Stop"
  bool new_down = false;         // "New" down, else "close"
  bool controls_locked = false;  // names, input markers, file name, time column

  // Whether a file's text is a recording: every line holds nothing or ends
  // with a tab.
  static bool is_data_file(std::string_view text);

  // The window's handlers.
  void set_clock_text(const std::string& text);
  void knop_newClick();
  void knop_recordClick();
  void knop_stopClick();
  void knop_closeClick();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  bool execute1() override;

private:
  void close_file();
  bool write_text(const char* text, size_t length);
  void write_sample();

  Tdevice_file_guard file_guard_{"a recording of this device", is_data_file};
  std::FILE* file_ = nullptr;
  std::string file_path_;   // the absolute name of the open file
  double clock_hz_ = 1000;  // Edit_clock as a number
};
