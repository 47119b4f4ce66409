/*
 * Converts rows of the scope's image into sample numbers, and samples into the text beside the
 * markers. A view position counts image rows over the whole history; it is scaled to samples,
 * added to the recorder's write index and wrapped into the ring of scope_history entries. The zoom
 * is the number of samples per row, so the page step, the markers and the measured time all depend
 * on it. Paging, zooming after a run and placing markers end by telling the window, which shows
 * the public fields.
 */
#include "scope_view.h"

#include "base/numbers.h"
#include "scope_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

int32_t round_int(double v) { return base::round_half_even_32(v); }

}  // namespace

// With height 400, position 100 and write index 18000 this is 5000 + 18000 = 23000, wrapped to
// 3000. The second modulo is for a negative sum, since % keeps the sign.
int32_t Tscope_view_model::first_sample_of_view() const {
  const int32_t h = std::max(live.image_height, 1);
  return int32_t((int64_t(round_int(double(view_position) * scope_history / h)) + recorder_.write_index) %
                     scope_history +
                 scope_history) %
         scope_history;
}

int32_t Tscope_view_model::position_bar_length() const {
  return round_int(double(live.image_height) * zoom_value * live.image_height / scope_history);
}

void Tscope_view_model::clamp_view() {
  if (view_position < 0) view_position = 0;
  const int32_t length = position_bar_length();
  // A large zoom makes the bar longer than the image: at height 400 and zoom 64 it is 512 rows, so
  // the position becomes -112 and the last test brings it back to 0.
  if (view_position + length > live.image_height) view_position = live.image_height - length;
  if (view_position < 0) view_position = 0;
}

void Tscope_view_model::show_newest() {
  const int32_t h = live.image_height;
  view_position = round_int(double(scope_history - h) * h / scope_history);
}

void Tscope_view_model::updown_click(int32_t position) {
  const int32_t limit = scope_history / std::max(live.image_height, 1);
  if (simulation_running) {
    // The arrows' position stays with the zoom, so that the first click
    // after the run zooms one step from where the view was.
    const bool up = position > updown_position;
    uint32_t& c = live.display_compression;
    // Halving 1 gives 0, which the clamp raises to 1; doubling 32 with a limit of 50 gives 50.
    c = std::clamp<uint32_t>(up ? c * 2 : c / 2, 1, uint32_t(std::max(limit, 1)));
    return;
  }
  updown_position = std::max(position, -5);
  zoom_value = std::ldexp(1.0, updown_position);
  // Past the limit the position falls back to the limit's rounded log2: height 400 gives limit 50,
  // so position 7 (zoom 128) becomes 6 (zoom 64).
  if (round_int(zoom_value) > limit) {
    updown_position = round_int(std::log2(double(limit)));
    zoom_value = std::ldexp(1.0, updown_position);
  }
  window_->redraw();
  redraw_markers();
}

std::string Tscope_view_model::compression_caption() const {
  return zoom_value >= 1 ? "C=" + std::to_string(round_int(zoom_value))
                         : "C=1/" + std::to_string(round_int(1 / zoom_value));
}

void Tscope_view_model::page(bool down) {
  const int32_t h = live.image_height;
  // A page is as many rows as the position bar is long. The minimum of 1 keeps small zooms moving,
  // where the product rounds to 0.
  const int32_t step = std::max(1, round_int(double(h) * h * zoom_value / scope_history));
  view_position += down ? step : -step;
  clamp_view();
  window_->redraw();
  redraw_markers();
}

std::string Tscope_view_model::values_line(int32_t index, bool left_line) {
  std::string line;
  for (int32_t n = 0; n < table_.count; ++n) {
    tsignals& s = table_.records[size_t(n)];
    const int32_t v = recorder_.history(n)[size_t(index)];
    switch (s.k) {
      case signal_kind_pin: line += std::to_string(v & 1) + "   "; break;
      case signal_kind_register:
      case signal_kind_eeprom: line += "$" + scope_hex(uint32_t(v) & 0xFF, 2) + "   "; break;
      case signal_kind_analog: {
        std::string f = "   " + std::to_string(v);
        if (f.size() < 17) f.resize(17, ' ');
        line += f;
        break;
      }
      case signal_kind_stack: line += "       $" + scope_hex(uint32_t(v) & 0xF, 1) + "         "; break;
      case signal_kind_mcu:
        line += "     $" + scope_hex(uint32_t(v) & 0xFFFF, 4) + "        ";
        // Only the left line does this; otherwise drawing the right marker would move the shown
        // location too.
        if (left_line && s.mcu) s.mcu->show_location(s.bank, s.p, v);
        break;
      default: break;
    }
  }
  return line;
}

void Tscope_view_model::draw_marker(bool left_button, int32_t y) {
  const int32_t h = std::max(live.image_height, 1);
  y = std::clamp(y, 0, std::max(live.image_height - 2, 0));
  const int64_t sum = round_int(double(int64_t(y * zoom_value)) + double(view_position) * scope_history / h);
  const int32_t index = int32_t(((sum + recorder_.write_index) % scope_history + scope_history) % scope_history);
  if (left_button) {
    if (!left_marker_active) {
      shape_left_colour = 65280;
      shape_right_colour = 128;
      left_marker_active = true;
    }
    left_marker = y;
    label_left = values_line(index, true);
  } else {
    if (left_marker_active) {
      shape_left_colour = 32768;
      shape_right_colour = 255;
      left_marker_active = false;
    }
    right_marker = y;
    label_right = values_line(index, false);
  }
  // Markers 100 rows apart with reduction 5 and zoom 2 span 1000 samples; at a frequency of
  // 4000000 that is 250 usec.
  if (left_marker >= 0 && right_marker >= 0) {
    const double a = std::abs(right_marker - left_marker);
    const int32_t r = recorder_.sample_reduction;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", a * r * zoom_value * 1000000.0 / simulation_frequency);
    status_time = std::string("Time (usec)= ") + buf;
    status_samples = "Samples= " + std::to_string(round_int(r * a * zoom_value));
  }
  window_->markers_changed();
}

void Tscope_view_model::arrow(bool up) {
  // Below zoom 1 a sample covers several rows: at 1/4 the step is 4 rows, so one press still
  // reaches the next sample.
  const int32_t step = zoom_value >= 1 ? 1 : round_int(1 / zoom_value);
  const int32_t row = left_marker_active ? left_marker : right_marker;
  draw_marker(left_marker_active, std::max(row, 0) + (up ? -step : step));
}

void Tscope_view_model::redraw_markers() {
  const int32_t l = left_marker, r = right_marker;
  // With both rows cleared, the time is worked out once, when the second marker is drawn. The left
  // one comes last and so ends as the active one; a marker that was not set lands on row 0.
  left_marker = right_marker = -1;
  left_marker_active = false;
  draw_marker(false, r < 0 ? 0 : r);
  draw_marker(true, l < 0 ? 0 : l);
}

void Tscope_view_model::show_stop_result(int32_t row_offset) {
  if (scope_triggered) {
    status_break = "Break=" + std::to_string(scope_break_number);
    if (scope_break_number >= 1 && scope_break_number <= scope_break_sets &&
        table_.sets[size_t(scope_break_number - 1)].invert)
      table_.toggle_inverted_set(scope_break_number);
  } else {
    status_break = "Manual Stop";
  }
  const int32_t h = std::max(live.image_height, 1);
  const int64_t i = int64_t(round_int(double(view_position) * scope_history / h)) + recorder_.write_index + row_offset;
  label_left = values_line(int32_t((i % scope_history + scope_history) % scope_history), true);
  window_->result_shown();
}
