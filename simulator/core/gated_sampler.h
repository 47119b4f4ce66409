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
    if (*gate.stamp != *gate.seen) {
      if (tick_count != passed_from) scope->pass_ticks(tick_count - passed_from);
      scope->sample_tick();
      passed_from = tick_count + 1;
    }
    ++tick_count;
  }
};
