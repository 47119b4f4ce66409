#pragma once
// Several devices that step in every tick, and nothing else acting: each
// runs its ticks alone (run_alone), as far as the levels it reads are
// known. A member whose pins another may read notes their changes
// (Tpin_log); a member that reads another's pins is shown them in its run
// at the ticks where the lock-step loop would show them, and runs only up
// to the tick after the one its source has reached, so every member sees
// the levels it would see there. Members that read each other's pins now
// (a loop) keep the lock-step loop for a while.

#include "device.h"
#include "pin_log.h"

#include <cstdint>
#include <vector>

class Tgroup_run {
public:
  // True for two or more devices; else the group is empty.
  bool build(const std::vector<Tdevice*>& devices);
  bool empty() const { return members_.empty(); }
  // Up to `ticks` ticks of every member, from tick_count on, which it
  // counts; 0 when the members cannot run so now. A stop that a member
  // raises on the way (its stack overflows) ends the run after that tick
  // for the members behind it; those already further have run on.
  uint32_t run(uint32_t ticks);

  // The longest run, which bounds how far members run on past a stop.
  static constexpr uint32_t longest = 1000;
  // Members found reading each other step in lock-step this many ticks.
  static constexpr uint32_t loop_pause = 256;

private:
  struct Tsource {
    size_t member;
    uint64_t pins;  // the source's pins that the member reads
  };
  struct Tmember {
    Tdevice* device;
    uint64_t at = 0;  // the ticks before this one are done
    // Its pins that pins of other members refer to: those it reads
    // (`linked`), those they read (`watched`).
    uint64_t linked = 0, watched = 0;
    std::vector<Tsource> sources;  // the members whose pins it reads now
    Tpin_log log;
  };
  // Which pins of the members refer to each other's.
  void find_links();
  // The members whose pins m reads now.
  void find_sources(Tmember& m);
  // An order in which every member comes after those it reads; false
  // when they read each other.
  bool order_members();
  // Runs member m up to tick `to` (exclusive), its sources' pins shown as
  // they were in each tick; false when it raised a stop.
  bool advance(Tmember& m, uint64_t to);
  // Runs m's own ticks up to `to`, or until it ends its run early.
  void run_member(Tmember& m, uint64_t to);
  // The index of the member that owns `pin`, or members_.size().
  size_t owner_of(const tio_pin* pin) const;

  std::vector<Tmember> members_;
  std::vector<size_t> order_;
  uint64_t retry_at_ = 0;
};
