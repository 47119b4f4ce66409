#include "run_control.h"

#include "base/numbers.h"
#include "gated_sampler.h"
#include "host.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <string>

Trun_control::Trun_control(Tcircuit& c) : circuit_(c) {
  // Filled again inside runs: reserved once, they never allocate there.
  needs_.reserve(Tcircuit::max_devices);
  every1_.reserve(Tcircuit::max_devices);
  every2_.reserve(Tcircuit::max_devices);
  wakers_.reserve(Tcircuit::max_devices);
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

void Trun_control::collect_tick_needs() {
  alone_ = nullptr;
  needs_.clear();
  every1_.clear();
  every2_.clear();
  wakers_.clear();
  for (int32_t i = 1; i <= circuit_.device_count; ++i) {
    Tdevice* d = circuit_.devices[i];
    const Ttick_needs n = d->tick_needs();
    needs_.push_back({d, n});
    if (n.phase1 == Tticks::every) every1_.push_back(d);
    if (n.phase2 == Tticks::every) every2_.push_back(d);
    if (n.phase1 == Tticks::on_wake || n.phase2 == Tticks::on_wake) wakers_.push_back(d);
  }
  if (every1_.size() == 1 && every2_.size() == 1 && every1_[0] == every2_[0]) alone_ = every1_[0];
  if (alone_ || every1_ != every2_ || !group_.build(every1_)) group_ = {};
  const bool stepping_alone = alone_ || !group_.empty();
  steps_unseen_ = stepping_alone && wakers_.empty() &&
                  std::all_of(needs_.begin(), needs_.end(), [&](const Tneeds_entry& e) {
                    const bool steps = e.needs.phase1 == Tticks::every;
                    return steps ? !e.needs.clock_flags
                                 : e.needs.phase1 == Tticks::never && e.needs.phase2 == Tticks::never;
                  });
}

void Trun_control::count_steps(uint64_t from) {
  // The steps that ended in the ticks from `from` up to tick_count, which
  // lie in one low half, as the per-tick rule counts them; the flags as the
  // last of these ticks leaves them.
  const auto per = uint32_t(ticks_per_100us);
  const uint32_t steps = uint32_t(tick_count) / per - uint32_t(from) / per;
  if (steps == 0) return;
  for (uint32_t k = 0; k < steps; ++k)
    if (++tick_100us_count % 10 == 0) ++ms_count;
  flag_100us = uint32_t(tick_count) % per == 0;
  flag_1ms = flag_100us && tick_100us_count % 10 == 0;
  flag_10ms = flag_1ms && ms_count % 10 == 0;
}

uint64_t Trun_control::ticks_to_wake() const {
  uint64_t d = UINT64_MAX;
  for (const Tdevice* w : wakers_) d = std::min(d, w->wake_tick > tick_count ? w->wake_tick - tick_count : 0);
  return d;
}

namespace {

void report_run_fault(const std::string& what) {
  host().report_fault("The tick loop ended the run in tick " + std::to_string(tick_count) + " on an " + what);
}

bool phase_due(Tticks t, const Tdevice& d) {
  switch (t) {
    case Tticks::every: return true;
    case Tticks::never: return false;
    case Tticks::on_100us: return flag_100us;
    case Tticks::on_1ms: return flag_1ms;
    case Tticks::on_wake: return d.wake_tick <= tick_count;
  }
  return true;
}

}  // namespace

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

  // Most ticks only run the phases of the devices that step in every tick,
  // and count. The others, which process messages, end a 100-microsecond
  // step (where a device can see it: steps_unseen_), lower the flags of the
  // step before, wake a device, reach the tick limit or wrap the low half
  // of tick_count, are found ahead by a countdown, so that no tick divides;
  // they call every phase that is due, in index order, so each device sees
  // what a call in every tick would.
  const uint32_t per_100us = uint32_t(ticks_per_100us);
  auto ticks_to_next_special = [&]() -> uint32_t {
    // The tick that starts at tick_count + d is special when:
    const uint32_t low = uint32_t(tick_count);
    const uint32_t events = (10000u - low % 10000u) % 10000u;  // its low half is a multiple of 10000
    const uint32_t step = steps_unseen_ ? UINT32_MAX
                                        : (per_100us - (low + 1) % per_100us) % per_100us;  // it ends on a step
    const uint32_t wrap = UINT32_MAX - low;                                                 // it ends the low half
    uint32_t d = std::min({events, step, wrap});
    if (flag_100us || flag_1ms || flag_10ms) d = 0;                                      // its flags go down
    if (stop_at_tick - tick_count - 1 < d) d = uint32_t(stop_at_tick - tick_count - 1);  // it reaches the limit
    if (!wakers_.empty()) d = uint32_t(std::min<uint64_t>(d, ticks_to_wake()));          // a device wakes
    return d + 1;
  };
  tick_limit_reached = false;
  if (tick_count >= stop_at_tick) {
    tick_limit_reached = stop_request = true;
  }
  collect_tick_needs();
  uint32_t countdown = stop_request ? 1 : ticks_to_next_special();
  // Without a scope window nothing samples; skip the call in every tick.
  Iscope_link* const sampler = scope_ == &no_scope ? nullptr : scope_;
  // A scope that records nothing gets the plain ticks passed in bulk.
  bool sample_each_tick = sampler && sampler->needs_every_tick();
  // Or only the ticks in which what it samples may have changed.
  Tsample_gate gate = sampler ? sampler->sample_gate() : Tsample_gate{};
  bool sampling = sample_each_tick || gate.stamp;
  uint64_t passed_from = tick_count;
  try {
    while (!stop_request) {
      if (countdown > 1) [[likely]] {
        if (alone_) {
          // One device steps: its plain ticks up to the next special one in
          // one call, which samples as below when a gate asks.
          const uint64_t from = tick_count;
          if (!sampling) {
            countdown -= alone_->run_alone(countdown - 1);
            if (steps_unseen_) count_steps(from);
            continue;
          }
          if (!sample_each_tick) {
            Tgated_sampler gated{sampler, gate, passed_from};
            countdown -= alone_->run_alone_sampled(countdown - 1, gated);
            passed_from = gated.passed_from;
            if (steps_unseen_) count_steps(from);
            continue;
          }
        }
        if (!group_.empty() && !sampling) {
          // Several devices step: each runs the plain ticks alone, in turn.
          const uint64_t from = tick_count;
          if (const uint32_t done = group_.run(countdown - 1)) {
            countdown -= done;
            if (steps_unseen_) count_steps(from);
            continue;
          }
        }
        for (Tdevice* d : every1_) d->execute1();
        for (Tdevice* d : every2_) d->execute2();
        if (sampling) [[unlikely]] {
          if (sample_each_tick) {
            sampler->sample_tick();
          } else if (*gate.stamp != *gate.seen) {
            if (tick_count != passed_from) sampler->pass_ticks(tick_count - passed_from);
            sampler->sample_tick();
            passed_from = tick_count + 1;
          }
        }
        --countdown;
        ++tick_count;
        continue;
      }
      // Whether a device that does not step in every tick acted: only then
      // may a value that the scope looks at only in full ticks have changed.
      bool full = false;
      for (const Tneeds_entry& e : needs_)
        if (phase_due(e.needs.phase1, *e.device)) {
          e.device->execute1();
          full |= e.needs.phase1 != Tticks::every;
        }
      for (const Tneeds_entry& e : needs_)
        if (phase_due(e.needs.phase2, *e.device)) {
          e.device->execute2();
          full |= e.needs.phase2 != Tticks::every;
        }
      if (sampler) {
        if (!sample_each_tick) sampler->pass_ticks(tick_count - passed_from);
        if (full) sampler->sample_full_tick();
        else sampler->sample_tick();
      }
      if (uint32_t(tick_count) % 10000u == 0) {
        host().process_events();
        // Devices join, and windows change what devices need, only here.
        collect_tick_needs();
        if (sampler) sampler->events_processed();
      }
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
      if (sampler) {
        sample_each_tick = sampler->needs_every_tick();
        gate = sampler->sample_gate();
        sampling = sample_each_tick || gate.stamp;
        passed_from = tick_count;
      }
      if (tick_count == stop_at_tick) {
        tick_limit_reached = stop_request = true;
      } else {
        countdown = ticks_to_next_special();
      }
    }
  } catch (const std::exception& e) {
    // Anything that escapes a tick ends the run without a message; the
    // developer still learns what it was.
    report_run_fault(std::string("exception: ") + e.what());
  } catch (...) {
    report_run_fault("exception that is not a std::exception");
  }
  if (sampler && !sample_each_tick) sampler->pass_ticks(tick_count - passed_from);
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
