#pragma once
// The scope: its signal table with the file sections (scope_table.h), the
// recorder that samples them (scope_recorder.h) and the view model of its
// window (scope_view.h), kept in step. The window shows and edits it
// through Iscope_view; the tick loop drives it through Iscope_link.
// Standard C++ only.

#include "base/ini.h"
#include "circuit.h"
#include "scope_link.h"
#include "scope_recorder.h"
#include "scope_table.h"
#include "scope_view.h"
#include "sim_file.h"

#include <cstdint>
#include <string>

class Trun_control;

class Tscope : public Iscope_link, public Iscope_file_sections {
public:
  Tscope(Tcircuit& circuit, Trun_control* run = nullptr);
  Tscope(const Tscope&) = delete;
  Tscope& operator=(const Tscope&) = delete;

  void set_view(Iscope_view* v) { view.set_window(v); }

  Tscope_table table;
  Tscope_view_model view;
  Tscope_recorder recorder;

  // Table operations, each followed by the recorder and the window.
  bool add_signal(int32_t d, int32_t p, int32_t k, int32_t bank, int32_t bitsize, const std::string& name);
  // Removes signal n (1-based) after the question; stops a run around it.
  void delete_signal(int32_t n);
  void move_signal(int32_t from, int32_t to);  // 1-based
  void toggle_analog(int32_t n);
  void set_sample_reduction_position(int32_t q);

  // Break sets.
  void add_break_set();
  bool remove_break_set(int32_t set);  // 1-based; asks first
  // Commit of the edits' texts: not a whole number gives 100.
  void commit_texts();
  void commit_posttrigger();
  void commit_compression();

  // Iscope_link
  void resolve_signal_names() override;
  void set_running(bool starting) override;
  void sample_tick() override;
  void sample_full_tick() override {
    recorder.full_tick();
    sample_tick();
  }
  bool needs_every_tick() const override { return recorder.needs_every_tick(); }
  void pass_ticks(uint64_t ticks) override { recorder.pass_ticks(ticks); }
  void take_plain(Tplain_record& record) override { recorder.take_plain(record); }
  void arm_plain(Tplain_record& record) override { recorder.arm_plain(record); }
  bool plain_pins_follow_latches() override { return recorder.plain_pins_follow_latches(); }
  Tsample_gate sample_gate() const override { return recorder.sample_gate(); }
  void events_processed() override { recorder.events_processed(); }
  void enable_sample_reduction(bool enabled) override { view.window().enable_sample_reduction(enabled); }
  int trace_height() const override { return view.live.image_height; }
  double zoom() const override { return view.zoom_value; }
  void show_stop_result(int row_offset) override { view.show_stop_result(row_offset); }
  void set_markers(int left_row, int right_row) override { view.set_markers(left_row, right_row); }
  void redraw_markers() override { view.redraw_markers(); }
  void redraw() override { view.window().redraw(); }
  void remove_device_signals(int device_index) override;

  // Iscope_file_sections
  void save_settings(base::Tini_document& doc) override;
  void commit_breakpoint_grid() override;
  std::vector<std::string> load_settings(const base::Tini_document& doc) override;
  void rebuild_header() override { view.window().header_changed(); }
  // A circuit file's sections have been read (a window made later takes
  // their placement and texts).
  bool settings_read() const { return settings_read_; }

private:
  // Signal i (0-based) out, its position's ring moving with the later
  // ones or (during a run) staying.
  void erase_signal(int32_t i, bool move_history);

  bool settings_read_ = false;
};
