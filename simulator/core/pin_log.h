#pragma once
// The pin changes of a device in a group run (Tgroup_run): the states its
// pins took, with the tick whose drive set them, so that a device that
// reads them can be shown them in its own run at the ticks the lock-step
// loop would.

#include "device.h"

#include <cstdint>
#include <vector>

struct Tpin_log {
  // The pins at the stretch's start; then one entry per tick whose drive
  // changed them: the tick and every pin's state after it.
  std::vector<int32_t> before;
  std::vector<uint64_t> ticks;
  std::vector<int32_t> states;
  // The tick of the writes being made, whose states are taken at the next
  // change or at the end of the device's run (its pins hold them until then).
  uint64_t pending = no_tick;
  static constexpr uint64_t no_tick = UINT64_MAX;
  // The device's pins_read when its run began.
  uint64_t reads = 0;

  // `tick`: the stretch's first. Its drive may restore pins that another
  // device wrote since the last (an analog partner writes its source), so
  // it counts as a change.
  void start(const Tdevice& d, uint64_t tick) {
    before.resize(size_t(d.pin_count));
    for (int32_t i = 0; i < d.pin_count; ++i) before[size_t(i)] = d.pins[size_t(i)].state;
    ticks.clear();
    states.clear();
    pending = tick;
  }
  // Called before the device writes a pin in `tick`.
  void change(const Tdevice& d, uint64_t tick) {
    if (tick == pending) return;
    take(d);
    pending = tick;
  }
  // At the end of each of its runs: the last writes' states.
  void finish(const Tdevice& d) {
    take(d);
    pending = no_tick;
  }
  size_t size() const { return ticks.size(); }
  const int32_t* entry(size_t k, int32_t pin_count) const { return states.data() + k * size_t(pin_count); }
  // The pins after the drives of the ticks before `tick` (before the
  // first entry: as at the start). Entries come in tick order.
  const int32_t* state_before(uint64_t tick, int32_t pin_count) const {
    size_t k = ticks.size();
    while (k > 0 && ticks[k - 1] >= tick) --k;
    return k == 0 ? before.data() : entry(k - 1, pin_count);
  }
  const int32_t* latest(int32_t pin_count) const {
    return ticks.empty() ? before.data() : entry(ticks.size() - 1, pin_count);
  }
  static void show(Tdevice& d, const int32_t* s) {
    for (int32_t i = 0; i < d.pin_count; ++i) d.pins[size_t(i)].state = s[i];
  }

private:
  void take(const Tdevice& d) {
    if (pending == no_tick) return;
    const size_t n = size_t(d.pin_count);
    const int32_t* last = latest(d.pin_count);
    bool same = true;
    for (size_t i = 0; i < n; ++i) same &= d.pins[i].state == last[i];
    if (same) return;  // a drive that moved no pin
    ticks.push_back(pending);
    for (size_t i = 0; i < n; ++i) states.push_back(d.pins[i].state);
  }
};
