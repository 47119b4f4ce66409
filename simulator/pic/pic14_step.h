#pragma once
// The per-tick step of a PIC as a template over the chip model: a model's
// execute1 instantiates it with its own final class, so that sampling, the
// interrupt test and the register operations are direct calls the compiler
// can inline. tPIC_14_coreform::step instantiates it with the base class
// and reaches the same operations virtually.
//
// The words of the fast paths:
// - settled: the inputs are as the last sample left them (no wired input
//   pin is read, TRIS, latches and images are unchanged), so a sample would
//   find the same images; a lone chip's wired inputs also count as settled
//   once read (inputs_fresh_), as nothing else steps in its ticks.
// - quiet: a cycle in which only the instructions act: the inputs are
//   settled, the ports driven, no receiver polls its pin, no serial module
//   steps in every cycle. A quiet run runs such cycles without sampling,
//   driving or testing the stop in each; it takes the timers' and the
//   transmitter's events in their cycles, and ends before any other event
//   (quiet_limit), at an access that changes what it depends on
//   (quiet_access), and after end_quiet_run. A latch it writes has the
//   next fetch's sample take the latches' bits alone (sample_latches): the
//   inputs hold what the last sample read. A group member reads the inputs
//   from other members that it only looks at where the program reads their
//   port, and at the run's end (inputs_caught_up).
// - plain: a tick whose cycle ran only instructions (and perhaps a drive)
//   in a quiet run; a lone chip records the scope's samples of plain ticks
//   itself (Tplain_record).
// - latched: the pins on the scope follow their latches until the run's
//   last drive, so the record looks at the latches instead of the pins.
// - armed: the record compares its words against what it noted last.
// The reference is the chip with quiet_skips off: every sample, every
// drive, no quiet run; the tests compare the fast paths with it.

#include "gated_sampler.h"
#include "pic14_coreform.h"

#include <cassert>

template <class Model>
inline bool tPIC_14_coreform::step_as() {
  clock_time += simulation_dt;
  if (!(clock_time > clock_period)) return true;
  clock_time -= clock_period;
  clock_fired = true;
  cycle_as<Model, true, true>();
  return true;
}

template <class Model, bool sampled>
inline uint32_t tPIC_14_coreform::run_alone_as(uint32_t ticks, Tgated_sampler* sampler) {
  Model& model = static_cast<Model&>(*this);
  uint32_t done = 0;
  // The ticks run count also when a step throws and ends the run; a
  // sampled run counts each as it ends.
  struct Tcount {
    const uint32_t& done;
    ~Tcount() {
      if (!sampled) tick_count += done;
    }
  } count{done};
  // The wired inputs may have changed since the last run.
  inputs_fresh_ = false;
  // Tick n of this run is cycle n + 1 from here.
  run_tick0_ = tick_count - cycle_count - 1;
  // When a tick brings a cycle and leaves the accumulator as it found it
  // (the chip's clock is the simulation's), every tick does: no clock
  // arithmetic is needed, and the cycles that end below stop_at_cycle are
  // known ahead. Without the own loop, the breakpoint and the step requests
  // (none of which a cycle can start) only the serial receive steps can be
  // due at a cycle's start.
  // A sample may ask for a step (a scope break): a sampled run looks at
  // the requests in every cycle it steps.
  const double next = clock_time + simulation_dt;
  if (next > clock_period && next - clock_period == clock_time) {
    const bool requests = own_loop_active | breakpoint_armed | step_request | own_stop_request;
    if (requests) {
      done = run_cycles_as<Model, true, true, sampled>(0, ticks, sampler);
    } else {
      const uint64_t left = stop_at_cycle > cycle_count ? stop_at_cycle - cycle_count : 0;
      const uint32_t below = uint32_t(std::min<uint64_t>(ticks, left > 0 ? left - 1 : 0));
      while (done < below && !stop_request) {
        if (!(sampled && step_request) && quiet_ready<Model>()) {
          const uint32_t quiet = run_quiet_as<Model, sampled>(below - done, sampler);
          done += quiet;
          if (quiet) continue;
        }
        done = run_cycles_as<Model, sampled, false, sampled>(done, done + 1, sampler);
      }
      done = run_cycles_as<Model, sampled, true, sampled>(done, ticks, sampler);
    }
  } else {
    for (; done < ticks && !stop_request; ++done) {
      step_as<Model>();
      model.Model::execute2();
      if constexpr (sampled) sampler->end_tick();
    }
  }
  return done;
}

template <class Model>
inline void tPIC_14_coreform::drive_ports_as() {
  if (!second_cycle) static_cast<Model&>(*this).drive_ports_now();
}

template <class Model>
inline void tPIC_14_coreform::drive_cycle_as() {
  drive_ports_as<Model>();
  if (cycle_count >= events.next_drive) [[unlikely]]
    drive_events();
}

template <class Model>
inline bool tPIC_14_coreform::execute2_as() {
  if (!clock_fired) return true;
  clock_fired = false;
  drive_cycle_as<Model>();
  return true;
}

template <class Model, bool watched, bool stop_test, bool sampled>
inline uint32_t tPIC_14_coreform::run_cycles_as(uint32_t done, uint32_t until, Tgated_sampler* sampler) {
  for (; done < until && !stop_request; ++done) {
    cycle_as<Model, watched, stop_test>();
    drive_cycle_as<Model>();
    if constexpr (sampled) sampler->end_tick();
  }
  return done;
}

template <class Model, bool watched, bool stop_test>
inline void tPIC_14_coreform::cycle_as() {
  ++cycle_count;
  if (cycle_count >= events.next_fetch) [[unlikely]]
    fetch_events();
  if (watched ? cycle_start_due() : serial_receive_due()) cycle_start();
  if (second_cycle) {
    if (!flash_stall) second_cycle_over();
  } else if (sleeping | waking) [[unlikely]] {
    sleep_cycle_as<Model>();
  } else {
    fetch_and_execute_as<Model>();
  }
  // An interrupt's entry may stop between its dummy cycles.
  if (stop_test && cycle_count >= stop_at_cycle && (!second_cycle || interrupt_pending)) stop_request = true;
}

template <class Model>
void tPIC_14_coreform::sleep_cycle_as() {
  // No fetch; the inputs are still sampled, for INT and the port change.
  if (!waking) {
    static_cast<Model&>(*this).sample_inputs();
    if (!wake_requested()) return;
    wake_up(false);
  }
  waking = false;
  // The instruction after SLEEP was fetched before the sleep: it runs
  // first, and an interrupt's entry comes at the next fetch.
  fetch_and_execute_as<Model, true, false>();
}

template <class Model>
inline bool tPIC_14_coreform::quiet_ready() const {
  const Model& model = static_cast<const Model&>(*this);
  // A receiver that polls its pin, or the synchronous USART, acts in every cycle.
  const bool usart_waits = !(regs[loc_RCSTA] & 0x80) || (!usart.polling() && !(regs[loc_TXSTA] & 0x10));
  return quiet_skips & usart_waits & !(sleeping | waking | flash_stall | trace_enabled) & !pending_edges &
             !(has_ssp & bool(regs[loc_SSPCON] & 0x20)) &&
         model.inputs_settled_alone() && model.ports_driven();
}

template <class Model>
inline void tPIC_14_coreform::quiet_cycle() {
  if (second_cycle) {
    second_cycle_over();
    return;
  }
  quiet_fetch<Model>();
}

template <class Model>
inline void tPIC_14_coreform::quiet_fetch() {
  if (quiet_resample_) [[unlikely]] {
    // A latch was written: the inputs hold their levels in the run, so the
    // sample takes only the latches' new bits. A group member's inputs
    // from other members are read where it looks at them (quiet_access).
    quiet_resample_ = false;
    if (!input_view) quiet_sampled_at_ = cycle_count;
    const uint8_t intcon = regs[loc_INTCON];
    static_cast<Model&>(*this).sample_latches();
    if (regs[loc_INTCON] != intcon) plain_due |= due_memory;
    // An edge a timer counts is an event of the next cycle: outside the run.
    if (pending_edges) end_quiet_run();
  }
  quiet_fetched_at_ = cycle_count;
  fetch_and_execute_as<Model, false>();
}

template <class Model>
inline void tPIC_14_coreform::quiet_drive_if_due() {
  // A latch was written: the ports are driven in the cycle that drives
  // them outside the run (a serial module's pins show its lines again).
  if (!quiet_marks.drive_due || second_cycle) return;
  quiet_marks.drive_due = false;
  drive_ports_as<Model>();
}

template <class Model, bool pc_on>
inline bool tPIC_14_coreform::record_quiet_as(Tplain_record& r, uint64_t stop) {
  // The record's state and the cycle count in locals, which the loop's
  // stores cannot touch (no instruction moves the count).
  // Tick t of the record runs cycle r.stamp + 1 + t.
  Tsample_change* next = r.pc_changes + r.pc_count;
  int32_t last_pc = r.pc_last;
  const uint64_t offset = r.sample_offset;
  uint64_t cycle = cycle_count;
  bool open = false;
  // A run's end or a due drive raises plain_due too; false where the
  // cycle is left open.
  auto note = [&]() __attribute__((always_inline)) {
    if (plain_due_any()) [[unlikely]] {
      if (quiet_marks.stop | quiet_marks.drive_due | quiet_marks.timing) return false;
      note_plain(r, uint32_t(cycle - r.stamp - 1), false);
    }
    return true;
  };
  while (cycle < stop) {
    cycle_count = ++cycle;
    if (second_cycle) {
      // The program counter stays where the first cycle put it: no entry.
      assert(!pc_on || pc == last_pc);
      second_cycle_over();
      if (!note()) {
        open = true;
        break;
      }
      continue;
    }
    quiet_fetch<Model>();
    // One load: the entry's store could reach the counter, for all the
    // compiler knows. The entry counts only once the tick is recorded.
    [[maybe_unused]] const int32_t now = pc;
    if constexpr (pc_on) put_change(next, uint32_t(cycle + offset), now);
    if (!note()) {
      open = true;
      break;
    }
    if constexpr (pc_on) {
      next += now != last_pc;
      last_pc = now;
    }
  }
  r.ticks = uint32_t(cycle_count - open - r.stamp);
  r.pc_count = uint32_t(next - r.pc_changes);
  r.pc_last = last_pc;
  return open;
}

template <class Model, bool sampled>
inline uint32_t tPIC_14_coreform::run_quiet_as(uint32_t most, Tgated_sampler* sampler) {
  Model& model = static_cast<Model&>(*this);
  assert(quiet_ready<Model>());
  const uint64_t start = cycle_count;
  // The run ends before a timed event that it does not take itself.
  uint64_t last = start + most;
  if (quiet_limit() != Tpic_events::never) last = std::min(last, quiet_limit() - 1);
  if (last <= start) return 0;
  quiet_sampled_at_ = 0;
  quiet_marks.stop = quiet_marks.drive_due = quiet_marks.timing = quiet_resample_ = false;
  // A tick whose cycle ran only instructions (and perhaps a drive): the
  // chip records its sample itself where the scope lets it (the gate's
  // stamp is this chip's cycle count). Where the pins on the scope follow
  // their latches, the record looks at the latches, and the drive comes
  // at the run's end as in a run without a scope.
  Tplain_record* const plain = sampled && sampler->gate.stamp == &cycle_count ? sampler->gate.plain : nullptr;
  const bool latched = plain && sampler->scope->plain_pins_follow_latches();
  // A record that a sample makes ready (the one that reads everything
  // after event processing) ends the run, so that the next one can look
  // at the latches.
  const bool unready = plain && !plain->ready;
  // A chip whose pins another's log takes in a group drives them in their
  // cycle (quiet_port_write).
  quiet_exact_pins_ = (sampled && !latched) || (regs[loc_RCSTA] & 0x80);
  quiet_ports_stale_ = false;
  quiet_run = true;
  // The record compares its memory words where a watched write, a stack
  // change or a flag says they may have changed, its latches after a write.
  if (plain) watch_plain_writes(*plain, true);
  quiet_latched_ = latched;
  const uint8_t armed = uint8_t(due_memory | (latched ? due_latches : 0));
  plain_due = armed;
  struct Tend {
    tPIC_14_coreform& chip;
    Tplain_record* plain;
    ~Tend() {
      if (chip.quiet_run) chip.quiet_finish();
      if (plain) chip.watch_plain_writes(*plain, false);
    }
  } end_guard{*this, plain};
  // Sampled, a tick the record does not take ends with the scope's sample
  // of it; one that asks for a step ends the run.
  uint64_t ticked = start;
  auto end_tick = [&] {
    if constexpr (sampled) {
      ticked = cycle_count;
      sampler->end_tick();
      plain_due = armed;
      if (stop_request | step_request | (unready && plain->ready)) end_quiet_run();
    }
  };
  // `driven`: the pins may have moved. A record armed here compares its
  // memory words: due_memory is raised at the start and after a full
  // sample.
  auto plain_tick = [&](bool driven) __attribute__((always_inline)) {
    if constexpr (sampled) {
      if (plain && sampler->plain_ready(*plain)) {
        record_plain(*plain, plain->ticks++, driven);
        sampler->plain_recorded(*plain, 1);
        ticked = cycle_count;
        return;
      }
      end_tick();
    }
  };
  uint64_t event = events.next();
  // A timer or interrupt register written in the cycle just run: the events
  // and the run's limit as they stand now.
  auto retime = [&] {
    if (!quiet_marks.timing) return;
    quiet_marks.timing = false;
    event = events.next();
    last = start + most;
    if (quiet_limit() != Tpic_events::never) last = std::min(last, quiet_limit() - 1);
    if (event <= cycle_count || !quiet_ready<Model>()) end_quiet_run();
  };
  for (;;) {
    // The cycles before the next event: instructions only. A written latch
    // or the end of the run (an access, a message) looks up.
    const uint64_t plain_end = std::min(event - 1, last);
    while (cycle_count < plain_end) {
      // Plain cycles: no event of the chip's falls due in them.
      assert(cycle_count + 1 < events.next() || quiet_marks_any());
      if constexpr (sampled) {
        // An armed record takes the ticks before the run's last in a loop
        // of its own, up to its capacity.
        const uint64_t stop = plain && plain->armed
                                  ? std::min({plain_end, last - 1, cycle_count + (plain->limit - plain->ticks)})
                                  : 0;
        if (cycle_count < stop) {
          Tplain_record& r = *plain;
          const uint32_t from = r.ticks;
          const bool open = r.pc_on ? record_quiet_as<Model, true>(r, stop) : record_quiet_as<Model, false>(r, stop);
          if (!open) ticked = cycle_count;
          sampler->plain_recorded(r, r.ticks - from);
          if (open) break;
          continue;
        }
      }
      ++cycle_count;
      quiet_cycle<Model>();
      if (quiet_marks_any()) break;
      if constexpr (sampled) {
        if (cycle_count == last) break;
        plain_tick(false);
        if (quiet_marks.stop) break;
      }
    }
    quiet_drive_if_due<Model>();
    retime();
    // The cycle the inner loop left open gets its sample here; the last
    // one's comes after the run's last drive.
    if (sampled && ticked != cycle_count && cycle_count < last && !quiet_marks.stop) plain_tick(true);
    if ((quiet_marks.stop | stop_request) || cycle_count >= last) break;
    if (cycle_count + 1 != event) continue;
    // The event's cycle: a timer that overflows raises its flag before the
    // fetch, and the transmitter steps as the cycle's drive takes it.
    ++cycle_count;
    if (cycle_count >= events.next_fetch) fetch_events();
    assert(events.next_fetch > cycle_count);
    // A frame's end has the receiver look for the next start bit in this
    // cycle, as outside the run.
    serial_receive();
    quiet_cycle<Model>();
    quiet_drive_if_due<Model>();
    // Ending here, the run's last drive takes the cycle's ports, then its step.
    if ((quiet_marks.stop | stop_request) || cycle_count >= last) break;
    if (cycle_count >= events.next_drive) drive_events();
    if (!quiet_ready<Model>()) end_quiet_run();
    event = events.next();
    retime();
    if (quiet_marks.stop) break;
    plain_due |= due_memory;
    plain_tick(true);
  }
  quiet_finish();
  // The last cycle's drive, and its sample. A latch written in the run
  // without its drive has been driven by now outside the run. A cycle that
  // leaves a second cycle due (a two-cycle instruction, an interrupt's
  // entry) is not driven there: what it wrote shows at the next drive.
  if (!quiet_ports_stale_) {
    drive_ports_as<Model>();
  } else if (!second_cycle) {
    model.drive_ports_now();
  } else if (quiet_write_at_ == cycle_count) {
    std::swap(regs, quiet_regs_before_);
    model.drive_ports_now();
    std::swap(regs, quiet_regs_before_);
  } else if (quiet_latch_written_at_ == cycle_count) {
    uint8_t& latch = regs[quiet_latch_.location];
    const uint8_t written = latch;
    latch = quiet_latch_.value;
    model.drive_ports_now();
    latch = written;
  } else {
    model.drive_ports_now();
  }
  if (cycle_count >= events.next_drive) drive_events();
  if (sampled && ticked != cycle_count) {
    // Unbroken, the run's last tick is a plain one, driven as the others;
    // it may have been an event's, whose flags the memory words show.
    if (!quiet_marks.stop) {
      plain_due |= due_memory;
      plain_tick(true);
    } else {
      end_tick();
    }
  }
  if (plain) sampler->end_plain();
  return uint32_t(cycle_count - start);
}

template <class Model, bool sample, bool interrupts>
inline void tPIC_14_coreform::fetch_and_execute_as() {
  Model& model = static_cast<Model&>(*this);
  if (sample) model.sample_inputs();
  if (interrupt_pending) {
    // The entry's second dummy cycle is over: the vector's first instruction.
    push(pc);
    regs[loc_INTCON] &= uint8_t(~0x80);
    current_address = 4;
    pc = uint16_t(5 % program_size);
    interrupt_pending = false;
  } else {
    // GIE set and a source asking at this cycle's start (a timer's flag of
    // this cycle too): the instruction fetched now is not executed, and two
    // dummy cycles lead to the vector; the return address is its own.
    if (interrupts && interrupt_requested()) {
      interrupt_pending = second_cycle = true;
      return;
    }
    assert(pc < program_size);
    current_address = pc;
    pc = uint16_t(pc + 1 == program_size ? 0 : pc + 1);
  }
  const Tdecoded& d = code[current_address];
  // A quiet run (no sample) never traces.
  if (sample && trace_enabled) trace_line();
  d.run(*this, d);
}
