// Several chips stepping together: the group, where each runs its ticks
// alone in turn, against the lock-step loop (every chip's two phases in
// every tick, no skips), on random programs whose ports drive the other
// chips' inputs.
#include "chip_state.h"
#include "group_run.h"
#include "pic_bench.h"
#include "pic16f628.h"
#include "pic16f877.h"
#include "random_program.h"
#include "run_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::unique_ptr<tPIC_14_coreform> make(int32_t type, int32_t index) {
  if (type < 24) return std::make_unique<tPIC_16F628>(index, type);
  return std::make_unique<tPIC_16F877>(index, type);
}

// Who reads whom: chip `reader`'s inputs (RA0-RA4, RB4-RB7 on the 628;
// RA0-RA4, RB4-RB7 too on the 877) on chip `source`'s PORTB.
struct Tlink {
  size_t reader, source;
};
struct Tcircuit_case {
  const char* name;
  std::vector<int32_t> types;
  std::vector<Tlink> links;
  bool own_loop;  // the last chip also reads its own RB0 on RB4
  // Each link a wired pair, as the circuit makes them between two PIC pins:
  // each end reads the other where it is an input, so which chip reads
  // which follows TRIS.
  bool pairs = false;
  // The links reach RA0-RA4 alone, which a chip reads only when it looks
  // (but RA4 while it clocks TMR0).
  bool port_a = false;
  // The group runs most of each run (no loop of edged pins).
  bool grouped = true;
  // The ticks it runs at least in all runs of a kind of program: a loop of
  // edged pins keeps the lock-step loop but where TRIS breaks it, and so
  // for a while does a ring whose chips look at their inputs every few
  // ticks.
  uint64_t grouped_total = 100000;
};

const Tcircuit_case circuits[] = {
    {"chain", {2, 2, 27}, {{1, 0}, {2, 1}}, false},
    {"against the order", {2, 27}, {{0, 1}}, true},
    {"two sources", {27, 2, 2}, {{2, 0}, {2, 1}}, false},
    {"apart", {2, 27, 2}, {}, false},
    {"chain of wired pairs", {2, 27, 2}, {{1, 0}, {2, 1}}, false, true, false, false},
    {"chain on port A", {2, 2, 27, 2}, {{1, 0}, {2, 1}, {3, 2}}, false, false, true},
    {"ring", {2, 27, 2}, {{1, 0}, {2, 1}, {0, 2}}, false, false, false, false, 50000},
    {"ring on port A", {2, 2, 27, 2}, {{1, 0}, {2, 1}, {3, 2}, {0, 3}}, false, false, true, false, 200000},
    {"ring of wired pairs on port A", {2, 27, 2}, {{1, 0}, {2, 1}, {0, 2}}, false, true, true, false},
};

void wire(std::vector<std::unique_ptr<tPIC_14_coreform>>& chips, const Tcircuit_case& c) {
  const int32_t inputs[8] = {0, 1, 2, 3, 4, 12, 13, 14};
  for (const Tlink& l : c.links) {
    // A second source takes the inputs from RB4 on.
    const bool second = &l != c.links.data() && l.reader == c.links.front().reader;
    for (int32_t k = second ? 5 : 0; k < (c.port_a ? 5 : 8); ++k) {
      tio_pin& in = chips[l.reader]->pins[size_t(inputs[k])];
      tio_pin& out = chips[l.source]->pins[size_t(8 + k)];
      in.connection = &out;
      if (c.pairs) out.connection = &in;
    }
  }
  if (c.own_loop) chips.back()->pins[12].connection = &chips.back()->pins[8];
  for (auto& chip : chips) chip->rebuild_connected_masks();
}

struct Trun {
  std::vector<std::string> states;
  uint64_t grouped_ticks = 0;
};

// Runs the chips in chunks of uneven length, grouped or in lock-step, and
// notes every chip's state after each.
Trun run_circuit(const Tcircuit_case& c, const std::vector<std::vector<uint16_t>>& programs, bool grouped,
                 uint64_t stop_at = UINT64_MAX) {
  Trecording_host host;
  set_host(&host);
  stop_request = step_request = false;
  const double saved_dt = simulation_dt;
  const uint64_t ticks_before = tick_count;
  std::vector<std::unique_ptr<tPIC_14_coreform>> chips;
  std::vector<Tdevice*> devices;
  for (size_t i = 0; i < c.types.size(); ++i) {
    chips.push_back(make(c.types[i], int32_t(i + 1)));
    tPIC_14_coreform& chip = *chips.back();
    chip.reset();
    const auto& words = programs[i % programs.size()];
    for (size_t a = 0; a < words.size(); ++a) chip.program[a] = words[a];
    chip.predecode();
    chip.quiet_skips = grouped;
    devices.push_back(&chip);
  }
  chips[1]->stop_at_cycle = stop_at;
  wire(chips, c);
  simulation_dt = chips[0]->clock_period;
  Tgroup_run group;
  EXPECT_TRUE(group.build(devices)) << c.name;
  Trun r;
  for (uint32_t chunk : {3u, 500u, 1u, 4000u, 777u, 9000u, 2500u}) {
    const uint64_t end = tick_count + chunk;
    while (tick_count < end && !stop_request) {
      if (grouped) {
        if (const uint32_t done = group.run(uint32_t(end - tick_count))) {
          r.grouped_ticks += done;
          continue;
        }
      }
      for (Tdevice* d : devices) d->execute1();
      for (Tdevice* d : devices) d->execute2();
      ++tick_count;
    }
    std::string s = "tick " + std::to_string(tick_count - ticks_before);
    for (auto& chip : chips) s += "\n" + full_state(*chip);
    r.states.push_back(s);
    if (stop_request) break;
  }
  r.states.push_back("messages " + std::to_string(host.messages.size()));
  tick_count = ticks_before;
  simulation_dt = saved_dt;
  set_host(nullptr);
  stop_request = true;
  return r;
}

// Where two states first differ, with some text around it.
std::string first_difference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const size_t from = i > 60 ? i - 60 : 0;
  return "at " + std::to_string(i) + ":\n  got      ..." + a.substr(from, 120) + "\n  expected ..." +
         b.substr(from, 120);
}

void expect_same(const Trun& got, const Trun& expected, const std::string& where) {
  ASSERT_EQ(got.states.size(), expected.states.size()) << where;
  for (size_t i = 0; i < got.states.size(); ++i)
    ASSERT_TRUE(got.states[i] == expected.states[i])
        << where << ", chunk " << i << ", " << first_difference(got.states[i], expected.states[i]);
}

// A random program's setup, then a body that writes PORTB every few cycles
// and looks at PORTA seldom (once in some hundred cycles) for a few looks,
// then often (every 6 cycles) for a while, and so on. After each stretch
// of looking often it may turn RB4-RB6 round (TRISB) or RA4 into TMR0's
// clock and back (OPTION's T0CS): pins that the chip reads as edges.
std::vector<uint16_t> random_looking_program(std::mt19937& rng) {
  auto pick = [&](std::initializer_list<uint16_t> list) { return *(list.begin() + rng() % list.size()); };
  std::vector<uint16_t> w = random_program(rng);
  w[11] = op::movlw(int(rng() % 256) & 0xE0);                                           // TRISB: RB0-RB4 drive
  const uint16_t write = pick({op::incf(0x06, 1), uint16_t(0x0986), op::movwf(0x06)});  // comf PORTB,f
  const int seldom = 40, often = 52;
  const uint16_t body[] = {write,
                           op::decfsz(0x30, 1),
                           op::go_to(seldom),  // seldom: a look every 4N cycles
                           op::movlw(16 + int(rng() % 64)),
                           op::movwf(0x30),
                           op::movf(0x05, 0),
                           uint16_t(0x06A1),  // xorwf 0x21,f
                           op::incf(0x31, 1),
                           uint16_t(0x1C31 | int(1 + rng() % 3) << 7),
                           op::go_to(seldom),  // btfss 0x31,b
                           op::movlw(int(rng() % 256)),
                           op::movwf(0x32),
                           op::movf(0x05, 0),
                           uint16_t(0x07A2),  // often: addwf 0x22,f
                           write,
                           op::decfsz(0x32, 1),
                           op::go_to(often),
                           uint16_t(0x01B1),  // clrf 0x31
                           op::bsf(3, 5),
                           op::movlw(pick({0x00, 0x20, 0x70})),
                           pick({uint16_t(0x0681), uint16_t(0x0686)}),  // xorwf OPTION/TRISB
                           op::bcf(3, 5),
                           op::go_to(seldom)};
  static_assert(std::size(body) == 23);
  for (size_t i = 0; i < std::size(body); ++i) w[size_t(seldom) + i] = body[i];
  return w;
}

enum class Tprogram { plain, busy, looking };

// Busy: programs that write PORTB and read PORTA every few instructions.
// Looking: those that look at their inputs seldom, then often.
TEST(PicGroupRun, RandomProgramsOnWiredChipsRunAsInLockStep) {
  for (const Tprogram kind : {Tprogram::plain, Tprogram::busy, Tprogram::looking})
    for (const Tcircuit_case& c : circuits) {
      const bool busy = kind == Tprogram::busy, looking = kind == Tprogram::looking;
      uint64_t grouped = 0;
      for (uint32_t seed = 1; seed <= (kind == Tprogram::plain ? 40u : 25u); ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::vector<uint16_t>> programs;
        for (size_t i = 0; i < c.types.size(); ++i)
          programs.push_back(looking ? random_looking_program(rng) : random_program(rng, busy));
        // Wired pairs: PORTB starts as outputs, so that each chip reads the
        // one before it until a TRISB write in the body turns a pin round.
        if (c.pairs)
          for (auto& words : programs) words[11] = op::movlw(0);
        const Trun expected = run_circuit(c, programs, false);
        const Trun got = run_circuit(c, programs, true);
        const std::string where = std::string(c.name) +
                                  (busy      ? " busy"
                                   : looking ? " looking"
                                             : "") +
                                  " seed " + std::to_string(seed);
        expect_same(got, expected, where);
        // The group ran nearly all of it.
        if (c.grouped) {
          EXPECT_GT(got.grouped_ticks, 15000u) << where;
        }
        grouped += got.grouped_ticks;
      }
      // Wired pairs and rings: the group runs where TRIS has the chips read
      // one way, or no loop of edged pins.
      // Chips that look often, and turn their edged pins round, step in
      // lock-step more.
      EXPECT_GT(grouped, looking ? c.grouped_total / 2 : c.grouped_total) << c.name
                                                                          << (busy      ? " busy"
                                                                              : looking ? " looking"
                                                                                        : "");
    }
}

// A chip whose RA4 clocks TMR0 (T0CS) and drives it low, then lets it go
// (the open-drain latch at 1), counts the edges of the pin it reads from
// then on, RB4 of a chip that counts on PORTB, as in lock-step.
TEST(PicGroupRun, AnOpenDrainPinLetGoCountsItsSourcesEdges) {
  const std::vector<uint16_t> counting{op::bsf(3, 5), 0x0186, op::bcf(3, 5), op::incf(0x06, 1), op::go_to(3)};
  const std::vector<uint16_t> clocked{op::bsf(3, 5),
                                      op::movlw(0x38),  // OPTION: T0CS, T0SE, the prescaler on the watchdog
                                      op::movwf(0x01),
                                      op::movlw(0x0F),  // TRISA: RA4 drives
                                      op::movwf(0x05),
                                      op::bcf(3, 5),
                                      0x0185,  // clrf PORTA
                                      op::decfsz(0x30, 1),
                                      op::go_to(7),
                                      op::bsf(0x05, 4),
                                      op::decfsz(0x30, 1),
                                      op::go_to(10),
                                      op::bcf(0x05, 4),
                                      op::go_to(7)};
  const std::vector<std::vector<uint16_t>> programs{counting, clocked};
  const Trun expected = run_circuit(circuits[0], programs, false);
  const Trun got = run_circuit(circuits[0], programs, true);
  expect_same(got, expected, "RA4 let go");
  EXPECT_GT(got.grouped_ticks, 15000u);
}

// A chip's cycle limit ends the run in the tick the lock-step loop ends it,
// with every chip there.
TEST(PicGroupRun, OwnCycleLimitStopsEveryChipInItsTick) {
  std::mt19937 rng(7);
  const std::vector<std::vector<uint16_t>> programs{random_program(rng), random_program(rng), random_program(rng)};
  for (uint64_t limit : {2u, 999u, 1000u, 1001u, 5432u}) {
    const Trun expected = run_circuit(circuits[0], programs, false, limit);
    const Trun got = run_circuit(circuits[0], programs, true, limit);
    expect_same(got, expected, "limit " + std::to_string(limit));
  }
}

// One tick of every device's two phases, as the lock-step loop runs it.
void lock_step(const std::vector<Tdevice*>& devices) {
  for (Tdevice* d : devices) d->execute1();
  for (Tdevice* d : devices) d->execute2();
  ++tick_count;
}

// Chips that read each other's edged pins (RB4, which RBIF watches) keep
// the lock-step loop; so does a chip on another clock than the
// simulation's, and one whose accumulator is yet to fill. Chips that read
// each other only where they look (RA0) run as a group.
TEST(PicGroupRun, ChipsReadingEachOthersEdgesOrOnAnotherClockStepTogether) {
  Trecording_host host;
  set_host(&host);
  auto a = make(2, 1), b = make(2, 2);
  a->pins[12].connection = &b->pins[8];
  b->pins[12].connection = &a->pins[8];
  for (auto* chip : {a.get(), b.get()}) {
    chip->reset();
    chip->rebuild_connected_masks();
  }
  const double saved_dt = simulation_dt;
  const uint64_t before = tick_count;
  stop_request = false;
  simulation_dt = a->clock_period;
  Tgroup_run group;
  ASSERT_TRUE(group.build({a.get(), b.get()}));
  EXPECT_EQ(group.run(100), 0u);  // the first tick brings no cycle
  lock_step({a.get(), b.get()});
  EXPECT_EQ(group.run(100), 0u);  // each reads the other's RB0 on RB4 (TRISB is all inputs)
  // Each reads the other on RA0.
  for (auto* chip : {a.get(), b.get()}) {
    chip->pins[12].connection = nullptr;
    chip->pins[0].connection = &(chip == a.get() ? b : a)->pins[8];
    chip->rebuild_connected_masks();
  }
  // A group of the same members keeps the lock-step pause that the loop began.
  ASSERT_TRUE(group.build({a.get(), b.get()}));
  EXPECT_EQ(group.run(100), 0u);
  group = Tgroup_run{};
  ASSERT_TRUE(group.build({a.get(), b.get()}));
  EXPECT_EQ(group.run(100), 100u);
  EXPECT_EQ(tick_count, before + 101);
  EXPECT_EQ(a->cycle_count, 100u);
  EXPECT_EQ(b->cycle_count, 100u);
  simulation_dt = a->clock_period * 0.8;
  EXPECT_EQ(group.run(100), 0u);
  tick_count = before;
  simulation_dt = saved_dt;
  stop_request = true;
  set_host(nullptr);
}

// A stop that a chip raises by itself (the ninth nested CALL) ends the run
// after its tick, as the lock-step loop ends it, for it and the chips that
// run after it; those that ran before it in the stretch have run on to the
// stretch's end.
TEST(PicGroupRun, AStopRaisedOnTheWayEndsTheRunAfterItsTick) {
  for (const bool first_overflows : {true, false}) {
    Trecording_host host;
    set_host(&host);
    const double saved_dt = simulation_dt;
    const uint64_t before = tick_count;
    auto run = [&](bool grouped) {
      std::vector<uint64_t> r;
      auto a = make(2, 1), b = make(2, 2);
      tPIC_14_coreform& overflowing = first_overflows ? *a : *b;
      for (auto* chip : {a.get(), b.get()}) {
        chip->reset();
        chip->program[0] = chip == &overflowing ? op::call(0) : op::go_to(0);
        chip->predecode();
      }
      const std::vector<Tdevice*> devices{a.get(), b.get()};
      simulation_dt = a->clock_period;
      stop_request = false;
      tick_count = before;
      Tgroup_run group;
      EXPECT_TRUE(group.build(devices));
      lock_step(devices);
      while (!stop_request)
        if (!(grouped && group.run(5000))) lock_step(devices);
      r = {tick_count - before, a->cycle_count, b->cycle_count, host.messages.size()};
      host.messages.clear();
      return r;
    };
    const auto expected = run(false), got = run(true);
    EXPECT_EQ(got[0], expected[0]);
    EXPECT_EQ(got[3], 1u);
    if (first_overflows) {
      EXPECT_EQ(got, expected);
    } else {
      EXPECT_EQ(got[2], expected[2]);
      EXPECT_EQ(got[1], uint64_t(Tgroup_run::longest));
    }
    tick_count = before;
    simulation_dt = saved_dt;
    stop_request = true;
    set_host(nullptr);
  }
}

// The tick loop runs wired chips as a group, through the ends of its
// 100-microsecond steps and its event processing, to the same states as
// with the group's members stepping in lock-step.
TEST(PicGroupRun, TickLoopRunsWiredChipsAsInLockStep) {
  std::mt19937 rng(11);
  const std::vector<std::vector<uint16_t>> programs{random_program(rng), random_program(rng), random_program(rng)};
  auto run = [&](bool skips) {
    Trecording_host host;
    set_host(&host);
    const uint64_t before = tick_count;
    Tcircuit c;
    std::vector<std::unique_ptr<tPIC_14_coreform>> chips;
    for (int32_t type : circuits[0].types) chips.push_back(make(type, c.device_count + 1));
    for (size_t i = 0; i < chips.size(); ++i) {
      chips[i]->reset();
      for (size_t a = 0; a < programs[i].size(); ++a) chips[i]->program[a] = programs[i][a];
      chips[i]->predecode();
      chips[i]->quiet_skips = skips;
    }
    wire(chips, circuits[0]);
    std::vector<tPIC_14_coreform*> kept;
    for (auto& chip : chips) {
      kept.push_back(chip.get());
      c.append(std::move(chip));
    }
    Trun_control loop(c);
    loop.stop_at_tick = before + 54321;
    loop.sb_startClick();
    std::string s = "ticks " + std::to_string(tick_count - before);
    for (tPIC_14_coreform* chip : kept) s += "\n" + full_state(*chip);
    tick_count = before;
    set_host(nullptr);
    return s;
  };
  const std::string expected = run(false), got = run(true);
  EXPECT_TRUE(got == expected) << first_difference(got, expected);
}

}  // namespace
