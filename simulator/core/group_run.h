#pragma once
// Several devices that step in every tick, and nothing else acting: each
// runs its ticks alone (run_alone), as far as the levels it reads are
// known. A member whose pins another may read notes their changes
// (Tpin_log). A member that reads pins of another whose changes act at
// once (pins_edged) comes after it and runs only up to the tick after the
// one its source has reached, shown each change in the tick where the
// lock-step loop would show it. Pins it reads only when it looks are shown
// when it looks (Iinput_view): as the source's log has them, or, where the
// source is behind, after the source has run up to that tick first. A
// source whose reader looks seldom and reads none of its pins as edges
// notes no changes of the pins that member alone refers to: it runs behind
// that reader, up to each tick where the reader looks. Members whose edged
// pins read each other (a loop), or that look at each other's pins every
// few ticks, keep the lock-step loop for a while.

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
  // Members whose edged pins read each other step in lock-step this many ticks.
  static constexpr uint32_t loop_pause = 256;
  // Members whose runs took fewer ticks than this on average step in
  // lock-step from loop_pause up to longest_pause ticks.
  static constexpr uint64_t short_run = 4, longest_pause = 16384;
  // A member that looked at its inputs less often than once in this many
  // ticks of its last run may have its sources run behind it.
  static constexpr uint64_t seldom = 32;

private:
  static constexpr size_t none = SIZE_MAX;
  struct Tsource {
    size_t member;
    uint64_t pins;   // the source's pins that the member reads
    uint64_t edges;  // ... of them those it reads as edges
  };
  class Tview final : public Iinput_view {
  public:
    Tview() = default;
    Tview(Tgroup_run* group, size_t member) : group_(group), member_(member) {}
    bool show_inputs(uint64_t tick) override { return group_->show_sources(member_, tick); }

  private:
    Tgroup_run* group_ = nullptr;
    size_t member_ = 0;
  };
  struct Tmember {
    Tdevice* device;
    uint64_t at = 0;  // the ticks before this one are done
    // In its run (advance), at tick `tick` when it last looked at its
    // inputs: what others read of it there is known up to that tick.
    bool running = false;
    uint64_t tick = 0;
    // Its pins that pins of other members refer to: those it reads
    // (`linked`), those they read (`watched`).
    uint64_t linked = 0, watched = 0;
    // Each member linked to its pins, with those pins.
    std::vector<std::pair<size_t, uint64_t>> readers;
    // `behind`: it runs no further than member `reader` has reached, which
    // sees the pins only it refers to (`sole`) where it looks, with this
    // member there; the log holds the other watched pins' changes.
    bool behind = false;
    size_t reader = none;
    uint64_t sole = 0;
    bool log_due = false;  // it notes all its watched pins from its run's end
    // Its looks at its inputs in this run, and whether it looked seldom
    // in the last one.
    uint64_t looks = 0;
    bool seldom_looks = false;
    uint64_t looked_at = Tpin_log::no_tick;  // the tick of its last look in this run
    std::vector<Tsource> sources;            // the members whose pins it reads now
    Tpin_log log;
    Tview view;
    // Its log is on (the device writes into it).
    bool logged() const { return device->pin_log; }
  };
  // Which pins of the members refer to each other's.
  void find_links();
  // The members whose pins m reads now, and what it reads of each.
  void find_sources(Tmember& m);
  // An order in which every member comes after those whose edged pins it
  // reads, and a member behind its reader after the reader, as far as they
  // do not read each other; false where edged pins do. Where members
  // behind their readers close a loop, the first left notes all its
  // watched pins instead.
  bool order_members();
  // Whether m runs behind a reader, and which: the first that reads its
  // pins now, looked seldom, reads none of them as edges and alone refers
  // to some.
  void choose_behind(Tmember& m);
  // m notes `pins` from `tick` on.
  void start_log(Tmember& m, uint64_t tick, uint64_t pins);
  // m stops running behind its reader: it notes all its watched pins
  // from where it is, or, in its run, from the run's end.
  void stop_behind(Tmember& m);
  // m notes all its watched pins from where it is.
  void log_all(Tmember& m);
  // Round after round, each member that is not in its run as far as `end`,
  // its edged sources and the reader it runs behind let it, until
  // member `wanted` has reached `end` (every member, when none). A stop
  // lowers `end` to the tick after it; true when one came.
  bool rounds(uint64_t& end, size_t wanted);
  // Runs member m up to tick `to` (exclusive), its sources' edged pins
  // shown as they were in each tick; false when it raised a stop.
  bool advance(Tmember& m, uint64_t to);
  // Runs m's own ticks up to `to`, or until it ends its run early.
  void run_member(Tmember& m, uint64_t to);
  // Member k's sources as in tick `tick`, from inside its run; a source
  // not that far runs there first. False where none of the pins it reads
  // can have moved since it looked last.
  bool show_sources(size_t k, uint64_t tick);
  uint64_t reached(const Tmember& m) const { return m.running ? m.tick : m.at; }
  // The index of the member that owns `pin`, or members_.size().
  size_t owner_of(const tio_pin* pin) const;

  std::vector<Tmember> members_;
  std::vector<size_t> order_;
  // A stop raised by a member that ran to catch up, after this tick.
  uint64_t caught_stop_ = UINT64_MAX;
  uint64_t retry_at_ = 0, pause_ = loop_pause;
  uint64_t advances_ = 0;  // in this run
};
