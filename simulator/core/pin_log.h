#pragma once
// The pin changes of a device in a group run (Tgroup_run): of the pins that
// another member reads, each change with the tick whose drive made it, so
// that a device that reads them can be shown them in its own run at the
// ticks the lock-step loop would.

#include "device.h"

#include <bit>
#include <cstdint>
#include <vector>

struct Tpin_log {
  static constexpr uint64_t no_tick = UINT64_MAX;
  struct Tchange {
    uint64_t tick;
    int32_t pin;
    int32_t was, now;
  };
  // The pins that other members read (bit i: pin i); only they are noted.
  uint64_t watched = 0;
  // In tick order.
  std::vector<Tchange> changes;
  // The tick of the writes being made, whose states are taken at the next
  // change or at the end of the device's run (its pins hold them until then).
  uint64_t pending = no_tick;
  // Every watched pin's changes are noted from this tick on.
  uint64_t since = 0;

  // `tick`: the stretch's first. Its drive may restore pins that another
  // device wrote since the last (an analog partner writes its source), so
  // it counts as a change.
  void start(const Tdevice& d, uint64_t tick, uint64_t watch) {
    watched = watch;
    noted_.resize(size_t(d.pin_count));
    for (uint64_t m = watched; m; m &= m - 1) {
      const int i = std::countr_zero(m);
      noted_[size_t(i)] = d.pins[size_t(i)].state;
    }
    changes.clear();
    shown_ = 0;
    since = pending = tick;
    dirty_ = true;
  }
  // From `tick` on `pins` too, as they are now.
  void watch_more(const Tdevice& d, uint64_t tick, uint64_t pins) {
    take(d);
    since = tick;
    for (uint64_t m = pins & ~watched; m; m &= m - 1) {
      const int i = std::countr_zero(m);
      noted_[size_t(i)] = d.pins[size_t(i)].state;
    }
    watched |= pins;
  }
  // Called before the device writes a pin in `tick`.
  void change(const Tdevice& d, uint64_t tick) {
    if (tick == pending && dirty_) return;
    take(d);
    pending = tick;
    dirty_ = true;
  }
  // Pin `pin` goes to `now` in `tick` (the device writes it after): noted
  // at once, without a look at the other pins.
  void note(const Tdevice& d, uint64_t tick, int32_t pin, int32_t now) {
    if (!((watched >> pin) & 1)) return;
    take(d);
    int32_t& was = noted_[size_t(pin)];
    if (now == was) return;
    changes.push_back({tick, pin, was, now});
    was = now;
    shown_ = changes.size();
  }
  // At the end of each of its runs: the last writes' states.
  void finish(const Tdevice& d) {
    take(d);
    pending = no_tick;
  }
  // The watched pins as the drives of the ticks before `tick` left them
  // (the device's own pins, written; its other pins stay as they are).
  // Before the device runs again its pins show the latest (show_latest).
  // Where it waits in its run, its last writes are noted first, unless
  // the pins show an earlier tick (those were noted then).
  void show(Tdevice& d, uint64_t tick) {
    if (shown_ == changes.size()) take(d);
    while (shown_ < changes.size() && changes[shown_].tick < tick) {
      const Tchange& c = changes[shown_++];
      d.pins[size_t(c.pin)].state = c.now;
    }
    while (shown_ > 0 && changes[shown_ - 1].tick >= tick) {
      const Tchange& c = changes[--shown_];
      d.pins[size_t(c.pin)].state = c.was;
    }
  }
  void show_latest(Tdevice& d) { show(d, no_tick); }
  // Shown at `tick` (show): whether a pin of `pins` may have moved in the
  // ticks from `from` (a tick it was shown at before) up to it.
  bool moved(uint64_t from, uint64_t pins) const {
    if (from < since) return true;
    for (size_t k = shown_; k > 0 && changes[k - 1].tick >= from; --k)
      if ((pins >> changes[k - 1].pin) & 1) return true;
    return false;
  }
  // The first change after the one shown last, at or after `tick`, on a
  // pin of `pins`: its tick, or no_tick.
  uint64_t next_change(uint64_t tick, uint64_t pins) const {
    for (size_t k = shown_; k < changes.size(); ++k)
      if (changes[k].tick >= tick && ((pins >> changes[k].pin) & 1)) return changes[k].tick;
    return no_tick;
  }

private:
  void take(const Tdevice& d) {
    if (pending == no_tick || !dirty_) return;
    dirty_ = false;
    for (uint64_t m = watched; m; m &= m - 1) {
      const int i = std::countr_zero(m);
      const int32_t now = d.pins[size_t(i)].state;
      int32_t& was = noted_[size_t(i)];
      if (now == was) continue;  // a drive that moved no watched pin
      changes.push_back({pending, i, was, now});
      was = now;
    }
    shown_ = changes.size();
  }
  // Each watched pin's state as last noted.
  std::vector<int32_t> noted_;
  // The pins show the changes before this one.
  size_t shown_ = 0;
  // Pins were written since the last take.
  bool dirty_ = false;
};
