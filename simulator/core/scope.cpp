#include "scope.h"

#include "host.h"

#include <algorithm>

Tscope::Tscope(Tcircuit& c, Trun_control* run) : table(c), view(table, recorder), recorder(c, table, view.live, run) {}

void Tscope::sample_tick() { recorder.sample_tick(); }

bool Tscope::add_signal(int32_t d, int32_t p, int32_t k, int32_t bank, int32_t bitsize, const std::string& name) {
  if (table.count >= scope_max_signals) {
    host().show_message("The scope holds at most 100 signals");
    return false;
  }
  view.window().table_changing();
  recorder.detach();
  recorder.take_position(table.count);
  table.append(d, p, k, bank, bitsize, name);
  recorder.attach();
  rebuild_header();
  return true;
}

void Tscope::erase_signal(int32_t i, bool move_history) {
  if (move_history) {
    recorder.erase_position(i, table.count);
    for (int32_t j = i; j + 1 < table.count; ++j) view.last_analog[size_t(j)] = view.last_analog[size_t(j + 1)];
  }
  table.erase(i);
}

void Tscope::delete_signal(int32_t n) {
  if (n < 1 || n > table.count) return;
  const tsignals& s = table.records[size_t(n - 1)];
  if (s.d > 0 &&
      host().ask("Delete Signal dev/pin=" + std::to_string(s.d) + "/" + std::to_string(s.p) + "\nAre you sure ?", false,
                 Tanswer::no) != Tanswer::yes)
    return;
  const bool was_running = simulation_running;
  if (was_running) recorder.press_stop();
  view.window().table_changing();
  recorder.detach();
  erase_signal(n - 1, !was_running);
  recorder.attach();
  rebuild_header();
  if (was_running) recorder.press_stop();
  else redraw();
}

void Tscope::move_signal(int32_t from, int32_t to) {
  if (from < 1 || to < 1 || from > table.count || to > table.count || from == to) return;
  view.window().table_changing();
  recorder.detach();
  Tscope_table::rotate(table.records, from, to);
  if (!simulation_running) {
    recorder.rotate_positions(from, to);
    Tscope_table::rotate(view.last_analog, from, to);
  }
  recorder.attach();
  rebuild_header();
  if (!simulation_running) {
    redraw();
    redraw_markers();
  }
}

void Tscope::toggle_analog(int32_t n) {
  if (n < 1 || n > table.count) return;
  view.window().table_changing();
  table.records[size_t(n - 1)].d2a = !table.records[size_t(n - 1)].d2a;
  rebuild_header();
}

void Tscope::set_sample_reduction_position(int32_t q) {
  table.spin_sample_reduction = std::clamp(q, 0, 14);
  recorder.sample_reduction = sample_reduction_of(table.spin_sample_reduction);
}

void Tscope::remove_device_signals(int device_index) {
  view.window().table_changing();
  recorder.detach();
  for (int32_t n = table.count - 1; n >= 0; --n)
    if (table.records[size_t(n)].d == device_index) erase_signal(n, true);
  for (int32_t n = 0; n < table.count; ++n)
    if (table.records[size_t(n)].d > device_index) --table.records[size_t(n)].d;
  recorder.attach();
  rebuild_header();
}

void Tscope::resolve_signal_names() {
  for (int32_t n = 0; n < table.count; ++n) table.resolve_name(table.records[size_t(n)]);
  recorder.bind();
}

void Tscope::set_running(bool starting) {
  const int32_t c = whole_number_or(table.edit_compression_sampling, 1003);
  view.live.display_compression = uint32_t(std::max(c, 1));
  if (starting) {
    view.window().run_starting();
    for (Tbreak_set& b : table.sets) b.fired = 0;
    recorder.bind();
    recorder.start_run();
  }
  view.show_newest();
  if (simulation_running) {
    view.forget_markers();
    view.window().run_started();
  } else {
    redraw();
  }
}

// Break sets

void Tscope::add_break_set() {
  table.add_break_set();
  recorder.break_sets_changed();
}

bool Tscope::remove_break_set(int32_t set) {
  if (set < 1 || set > table.break_count) return false;
  if (host().ask("Remove Breakpoint (" + std::to_string(set) + ")?\nAre you sure", false, Tanswer::no) != Tanswer::yes)
    return false;
  table.remove_break_set(set);
  recorder.break_sets_changed();
  return true;
}

void Tscope::commit_posttrigger() { posttrigger_count = whole_number_or(table.edit_posttrigger, 100); }
void Tscope::commit_compression() {
  view.live.display_compression = uint32_t(std::max(whole_number_or(table.edit_compression_sampling, 100), 1));
}
void Tscope::commit_texts() {
  commit_compression();
  commit_posttrigger();
}

// File sections

void Tscope::commit_breakpoint_grid() {
  view.window().commit_breakpoint_grid();
  commit_texts();
}

void Tscope::save_settings(base::Tini_document& doc) {
  view.window().store_placement();
  table.save(doc);
}

std::vector<std::string> Tscope::load_settings(const base::Tini_document& doc) {
  recorder.detach();
  std::vector<std::string> problems = table.load(doc);
  recorder.sample_reduction = sample_reduction_of(table.spin_sample_reduction);
  for (int32_t n = 0; n < table.count; ++n) recorder.take_position(n);
  recorder.attach();
  settings_read_ = true;
  rebuild_header();
  view.window().settings_loaded();
  table.parse_break_conditions();
  return problems;
}
