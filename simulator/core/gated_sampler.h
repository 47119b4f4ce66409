#pragma once
// The scope's sample of a tick as the tick loop takes it through a gate,
// for a lone device that runs its ticks in one call while the scope samples.

#include "scope_link.h"
#include "sim_values.h"

#include <cstdint>

struct Tgated_sampler {
  Iscope_link* scope = nullptr;
  Tsample_gate gate;
  // The first tick not yet sampled or passed.
  uint64_t passed_from = 0;
  // At the end of a tick: its sample, where the gate asks, then
  // tick_count counts it.
  void end_tick() {
    if (gate.plain) [[unlikely]]
      end_plain();
    if (*gate.stamp != *gate.seen) {
      if (tick_count != passed_from) scope->pass_ticks(tick_count - passed_from);
      scope->sample_tick();
      passed_from = tick_count + 1;
    }
    ++tick_count;
  }
  // Before a plain tick goes into the record: false where the scope takes
  // no plain samples now, and end_tick is to sample it. The record is armed
  // in the first tick it takes, after its cycle.
  [[gnu::always_inline]] bool plain_ready(Tplain_record& r) {
    if (!r.armed) [[unlikely]] {
      if (!r.ready) return false;
      arm();
    }
    return true;
  }
  // After `ticks` more ticks in the record; a full record goes to the scope.
  [[gnu::always_inline]] void plain_recorded(Tplain_record& r, uint32_t ticks) {
    tick_count += ticks;
    if (r.ticks == r.limit) [[unlikely]]
      take_plain();
  }
  // The plain samples recorded so far to the scope; the next sample is
  // end_tick's.
  void end_plain() {
    if (gate.plain->ticks) take_plain();
    gate.plain->armed = false;
  }

private:
  [[gnu::noinline]] void arm() {
    if (tick_count != passed_from) scope->pass_ticks(tick_count - passed_from);
    passed_from = tick_count;
    Tplain_record& r = *gate.plain;
    r.rearm();
    r.stamp = *gate.stamp - 1;
    r.armed = true;
    scope->arm_plain(r);
  }
  [[gnu::noinline]] void take_plain() {
    scope->take_plain(*gate.plain);
    gate.plain->clear();
    passed_from = tick_count;
  }
};
