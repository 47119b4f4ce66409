#pragma once
// The scope's view model: what only the window needs. The view position,
// zoom, markers with their value lines and the status texts, and the live
// rows a run draws (which sample each image row shows). The window shows
// it and hands the user's actions back; the recorder marks the live rows.
// Standard C++ only.

#include "scope_table.h"

#include <array>
#include <cstdint>
#include <string>

class Tscope_recorder;

// What the window does when the model changes; a no-op stands in headless.
class Iscope_view {
public:
  virtual ~Iscope_view() = default;
  virtual void run_starting() {}  // show the "Scope" page
  virtual void run_started() {}   // image cleared, live drawing follows
  virtual void redraw() {}
  virtual void markers_changed() {}
  virtual void header_changed() {}
  // The table is about to change: what the "BreakPoints" grid holds goes
  // into the signals first, while its rows still match them.
  virtual void table_changing() {}
  virtual void enable_sample_reduction(bool enabled) { (void)enabled; }
  virtual void result_shown() {}
  // The "BreakPoints" grid into the model before the file is read.
  virtual void commit_breakpoint_grid() {}
  virtual void settings_loaded() {}
  // Window placement into the model before the file is written.
  virtual void store_placement() {}
};

inline Iscope_view no_scope_view;

// The rows that the live drawing of a run fills, one per sample on the
// ticks the display compression selects, top to bottom and round again:
// the sample each row shows, and the rows drawn since the scope was made.
struct Tscope_live_rows {
  uint32_t display_compression = 1;
  int32_t image_height = 200;
  int32_t live_row = 0;
  std::array<int32_t, 4096> row_sample{};
  uint64_t rows_drawn = 0;
  void draw(int32_t sample) {
    row_sample[size_t(live_row) % row_sample.size()] = sample;
    ++rows_drawn;
    if (++live_row >= image_height) live_row = 0;
  }
};

class Tscope_view_model {
public:
  Tscope_view_model(Tscope_table& table, Tscope_recorder& recorder) : table_(table), recorder_(recorder) {}

  void set_window(Iscope_view* v) { window_ = v ? v : &no_scope_view; }
  Iscope_view& window() const { return *window_; }

  Tscope_live_rows live;
  int32_t view_position = 0;
  double zoom_value = 1.0;
  int32_t updown_position = 0;  // log2 of the zoom
  int32_t left_marker = -1, right_marker = -1;
  bool left_marker_active = false;
  std::string label_left, label_right;
  std::string status_time, status_samples, status_break = "Break=";
  int32_t shape_left_colour = 32768, shape_right_colour = 128;
  // Per signal position, the x offset of the last point an analog trace
  // drew; the live drawing and the full redraw share it.
  std::array<int32_t, scope_max_signals> last_analog{};

  int32_t first_sample_of_view() const;
  int32_t position_bar_length() const;
  void clamp_view();
  // The view of a run's start: the newest samples.
  void show_newest();
  // The zoom arrows at `position`: during a run they change the display
  // compression instead.
  void updown_click(int32_t position);
  std::string compression_caption() const;
  void page(bool down);
  void draw_marker(bool left_button, int32_t y);
  void arrow(bool up);
  void redraw_markers();
  void forget_markers() { left_marker = right_marker = -1; }
  void set_markers(int32_t left_row, int32_t right_row) {
    left_marker = left_row;
    right_marker = right_row;
  }
  // The break's or the manual stop's status and the left value line.
  void show_stop_result(int32_t row_offset);
  std::string values_line(int32_t sample_index, bool left);

private:
  Tscope_table& table_;
  Tscope_recorder& recorder_;
  Iscope_view* window_ = &no_scope_view;
};
