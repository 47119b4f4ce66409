#include "run_control.h"

#include "base/numbers.h"
#include "host.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

Trun_control::Trun_control(Tcircuit& c) : circuit_(c) {
  wall_clock_ms = [] {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
}

void Trun_control::start(bool step, bool loop) {
  // A press while a run is active would start a second loop inside the
  // first one's event processing; it is ignored instead.
  if (simulation_running) {
    nested_start_ignored = true;
    return;
  }
  stop_request = false;
  step_request = step;
  loop_request = loop;
  run_simulation();
}

void Trun_control::sb_startClick() { start(false, false); }
void Trun_control::sb_single_stepClick() { start(true, false); }
void Trun_control::sb_loopClick() { start(false, true); }

void Trun_control::sb_stopClick() {
  if (circuit_.has_processor()) step_request = true;
  else stop_request = true;
}

uint32_t Trun_control::circuit_frequency() const {
  uint32_t f = 100000;
  for (int32_t i = 1; i <= circuit_.device_count; ++i)
    if (circuit_.devices[i]->clock_frequency > f) f = circuit_.devices[i]->clock_frequency;
  return f;
}

void Trun_control::apply_frequency() {
  simulation_frequency = circuit_frequency();
  host().show_frequency("freq=" + std::to_string(simulation_frequency));
  simulation_dt = 1.0 / simulation_frequency;
}

void Trun_control::call_timing_changed() {
  for (int32_t i = 1; i <= circuit_.device_count; ++i) circuit_.devices[i]->timing_changed();
}

void Trun_control::run_simulation() {
  apply_frequency();
  call_timing_changed();
  if (scope_names_changed) scope_->resolve_signal_names();
  scope_->enable_sample_reduction(true);
  ticks_per_ms = base::round_half_even_32(simulation_frequency / 1000.0);
  ticks_per_100us = base::round_half_even_32(simulation_frequency / 10000.0);
  simulation_running = true;
  scope_triggered = loop_request;
  posttrigger_counter = 0;
  scope_->set_running(true);
  const uint32_t started = wall_clock_ms();

  // Most ticks only run the device phases and count. The others, which
  // process messages, end a 100-microsecond step, lower the flags of the
  // step before, reach the tick limit or wrap the low half of tick_count,
  // are found ahead by a countdown, so that no tick divides.
  const uint32_t per_100us = uint32_t(ticks_per_100us);
  auto ticks_to_next_special = [&]() -> uint32_t {
    // The tick that starts at tick_count + d is special when:
    const uint32_t low = uint32_t(tick_count);
    const uint32_t events = (10000u - low % 10000u) % 10000u;        // its low half is a multiple of 10000
    const uint32_t step = (per_100us - (low + 1) % per_100us) % per_100us;  // it ends on a step
    const uint32_t wrap = UINT32_MAX - low;                          // it ends the low half
    uint32_t d = std::min({events, step, wrap});
    if (flag_100us || flag_1ms || flag_10ms) d = 0;                 // its flags go down
    if (stop_at_tick - tick_count - 1 < d) d = uint32_t(stop_at_tick - tick_count - 1);  // it reaches the limit
    return d + 1;
  };
  tick_limit_reached = false;
  if (tick_count >= stop_at_tick) {
    tick_limit_reached = stop_request = true;
  }
  uint32_t countdown = stop_request ? 1 : ticks_to_next_special();
  // Without a scope window nothing samples; skip the call in every tick.
  Iscope_link* const sampler = scope_ == &no_scope ? nullptr : scope_;
  Tdevice** const devs = circuit_.devices.data();
  try {
    while (!stop_request) {
      // Devices join only while events are processed, so one read per phase
      // sees every device that exists when the phase starts.
      for (int32_t i = 1, n = circuit_.device_count; i <= n; ++i) devs[i]->execute1();
      for (int32_t i = 1, n = circuit_.device_count; i <= n; ++i) devs[i]->execute2();
      if (sampler) sampler->sample_tick();
      if (--countdown != 0) [[likely]] {
        ++tick_count;
        continue;
      }
      if (uint32_t(tick_count) % 10000u == 0) host().process_events();
      ++tick_count;
      if (uint32_t(tick_count) % per_100us == 0) {
        ++tick_100us_count;
        flag_100us = true;
        flag_1ms = tick_100us_count % 10 == 0;
        if (flag_1ms) {
          ++ms_count;
          flag_10ms = ms_count % 10 == 0;
        } else {
          flag_10ms = false;
        }
      } else {
        flag_100us = flag_1ms = flag_10ms = false;
      }
      if (tick_count == stop_at_tick) {
        tick_limit_reached = stop_request = true;
      } else {
        countdown = ticks_to_next_special();
      }
    }
  } catch (...) {
    // Anything that escapes a tick ends the run without a message.
  }
  host().show_elapsed(std::to_string(uint32_t(wall_clock_ms() - started)));
  simulation_running = false;
  scope_->set_running(false);
  if (closing_down) return;
  for (int32_t i = 1; i <= circuit_.device_count; ++i) circuit_.devices[i]->stopped();
  const int height = scope_->trace_height();
  scope_->show_stop_result(height);
  const double zoom = scope_->zoom() != 0 ? scope_->zoom() : 1.0;
  scope_->set_markers(height - base::round_half_even_32(posttrigger_count / zoom) - 1, height);
  scope_->redraw_markers();
  scope_->enable_sample_reduction(false);
}

void Trun_control::request_close() {
  if (simulation_running) sb_stopClick();
  pending_action = action_close;
  timer_stop_enabled = true;
}

void Trun_control::request_open(const std::string& file) {
  if (simulation_running) sb_stopClick();
  pending_file = file;
  pending_action = action_open;
  timer_stop_enabled = true;
}

void Trun_control::request_delete(int32_t device_index) {
  restart_after_delete = simulation_running;
  if (simulation_running) sb_stopClick();
  pending_device = device_index;
  pending_action = action_delete;
  timer_stop_enabled = true;
}

void Trun_control::request_download(const std::string& file) {
  download_file = file;
  if (simulation_running) {
    stop_request = true;
    timer1_enabled = true;
  } else if (on_download) {
    on_download(download_file);
  }
}

bool Trun_control::timer_stop_step() {
  if (!timer_stop_enabled || simulation_running) return false;
  timer_stop_enabled = false;
  switch (pending_action) {
    case action_close:
      if (on_close) on_close();
      break;
    case action_open:
      if (on_open) on_open(pending_file);
      break;
    case action_delete:
      if (on_delete) on_delete(pending_device, restart_after_delete);
      break;
  }
  return true;
}

bool Trun_control::timer1_step() {
  if (!timer1_enabled || simulation_running) return false;
  timer1_enabled = false;
  if (on_download) on_download(download_file);
  sb_startClick();
  return true;
}
