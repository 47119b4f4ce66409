#pragma once
// What the data recorder and the data player share: ten pins (eight
// channels, "Clock In", "Clock Out"), the five counters of a recording, the
// options and texts both windows show and store in the same order, and the
// file dialog.

#include "device.h"
#include "pin_marker_state.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Tdata_file_device : public Tdevice {
public:
  enum : int32_t { pin_clock_in = 8, pin_clock_out = 9 };

  bool record_flag = false;  // a line was written at this tick (drives "Clock Out")
  int32_t clock_countdown = 0;
  int32_t max_records = 0;
  int32_t last_clock_level = 0;
  int32_t record_count = 0;

  bool file_open = false;

  // What the window shows and edits.
  std::string caption;
  std::string names[8];             // Edit_name0..7
  std::string filename;             // Edit_filename, relative to the program folder
  bool time_column = false;         // cb_timecol
  bool edge_falling = false;        // knop_edge down
  std::string clock_text = "1000";  // Edit_clock
  std::string maxrec_text;          // Edit_maxrec
  Tpin_marker markers[10];

  // The file dialog: gets the proposed full name, gives the chosen one or ""
  // when cancelled. Without a window every choice is cancelled.
  std::function<std::string(const std::string& proposed)> choose_file;

  void device_deleted(int32_t deleted_index) override;
  bool execute2() override;

  static constexpr const char* help_page = "Benchora_devices_file.htm";

protected:
  Tdata_file_device(int32_t index, int32_t type_number, const char* title, const char* channel_prefix,
                    uint8_t channel_kind, int32_t channel_colour);

  void set_caption();
  // The dialog, started at the expanded file name; `filename` becomes the
  // choice made relative, or empty. Returns the full name ("" = cancelled).
  std::string ask_file();
  // The items from the three clock flags on: "1"/"0" time column, "E"/"I"
  // external clock, "D"/"U" falling edges; Edit_clock, Edit_maxrec, the
  // file name and the eight column names.
  void options_to_file(std::vector<std::string>& list, bool external) const;
  // Reads them back from item `first` on; returns whether "E" was stored.
  bool options_from_file(const std::vector<std::string>& list, size_t first);

private:
  std::string title_;
};
