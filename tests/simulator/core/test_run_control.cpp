#include "circuit.h"
#include "host.h"
#include "run_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Counts its steps and stops the run after a given number of ticks.
class Tcounting_device : public Tdevice {
public:
  Tcounting_device(uint64_t stop_after, uint32_t clock = 0) : Tdevice(0, 4, 1), stop_after_(stop_after) {
    clock_frequency = clock;
  }
  bool execute1() override {
    ++ones;
    if (flag_100us) ++seen_100us;
    return true;
  }
  bool execute2() override {
    ++twos;
    if (ones >= stop_after_) stop_request = true;
    return true;
  }
  void timing_changed() override { ++timing_calls; }
  void stopped() override { ++stopped_calls; }
  uint64_t ones = 0, twos = 0, seen_100us = 0;
  int timing_calls = 0, stopped_calls = 0;

private:
  uint64_t stop_after_;
};

// A processor that ends the run at its next cycle once Stop was pressed.
class Tfake_mcu : public tMCU_device {
public:
  Tfake_mcu() : tMCU_device(0, 2, 1) {}
  bool execute1() override {
    ++ticks;
    if (ticks == 5) stop_pressed_at = ticks, stop_me();
    if (step_request && ticks > stop_pressed_at) {
      stop_request = true;
      ended_at = ticks;
    }
    return true;
  }
  std::function<void()> stop_me = [] {};
  uint64_t ticks = 0, stop_pressed_at = ~0ull, ended_at = 0;
};

class Throwing_device : public Tdevice {
public:
  Throwing_device() : Tdevice(0, 4, 0) {}
  bool execute1() override {
    if (++n == 3) throw std::runtime_error("boom");
    return true;
  }
  int n = 0;
};

class Tscope_recorder : public Iscope_link {
public:
  std::vector<std::string> calls;
  uint64_t samples = 0;
  void resolve_signal_names() override { calls.push_back("resolve"); }
  void set_running(bool r) override { calls.push_back(r ? "running" : "idle"); }
  void sample_tick() override { ++samples; }
  int trace_height() const override { return 400; }
  double zoom() const override { return 2.0; }
  void show_stop_result(int h) override { calls.push_back("result" + std::to_string(h)); }
  void set_markers(int l, int r) override { calls.push_back("markers" + std::to_string(l) + "," + std::to_string(r)); }
  void redraw_markers() override { calls.push_back("redraw_markers"); }
};

class RunControl : public ::testing::Test {
protected:
  Tcircuit c;
  Trun_control run{c};
  Trecording_host rec;
  void SetUp() override {
    set_host(&rec);
    tick_count = 0;
    tick_100us_count = 0;
    ms_count = 0;
    flag_100us = flag_1ms = flag_10ms = false;
    closing_down = false;
    simulation_running = false;
  }
  void TearDown() override { set_host(nullptr); }
  template <typename T>
  T* add(std::unique_ptr<T> d) {
    T* raw = d.get();
    EXPECT_TRUE(c.append(std::move(d)));
    return raw;
  }
};

}  // namespace

TEST_F(RunControl, FlagsAndCountersAcrossRuns) {
  auto* d = add(std::make_unique<Tcounting_device>(12345));
  run.sb_startClick();
  EXPECT_EQ(rec.frequency_text, "freq=100000");
  EXPECT_EQ(tick_count, 12345u);
  EXPECT_EQ(tick_100us_count, 1234u);
  EXPECT_EQ(ms_count, 123u);
  EXPECT_EQ(d->ones, 12345u);
  EXPECT_EQ(d->twos, 12345u);
  EXPECT_EQ(d->seen_100us, 1234u);
  EXPECT_EQ(d->timing_calls, 1);
  EXPECT_EQ(d->stopped_calls, 1);
  EXPECT_FALSE(simulation_running);
  // ticks 0, 10000 processed events
  EXPECT_EQ(rec.process_events_calls, 2);

  // The next run continues from there.
  c.free_devices();
  add(std::make_unique<Tcounting_device>(655));
  run.sb_startClick();
  EXPECT_EQ(tick_count, 13000u);
  EXPECT_EQ(tick_100us_count, 1300u);
  EXPECT_EQ(ms_count, 130u);
  EXPECT_TRUE(flag_100us && flag_1ms && flag_10ms);
}

TEST_F(RunControl, FlagSequenceAtTwentyMegahertz) {
  add(std::make_unique<Tcounting_device>(200000, 20000000));
  run.sb_startClick();
  EXPECT_EQ(simulation_frequency, 20000000u);
  EXPECT_DOUBLE_EQ(simulation_dt, 5e-8);
  EXPECT_EQ(ticks_per_100us, 2000);
  EXPECT_EQ(ticks_per_ms, 20000);
  EXPECT_EQ(tick_100us_count, 100u);
  EXPECT_EQ(ms_count, 10u);
  EXPECT_TRUE(flag_10ms);
}

TEST_F(RunControl, RunContinuesAcrossTwoToTheThirtyTwo) {
  tick_count = (1ull << 32) - 25;
  tick_100us_count = 7;
  add(std::make_unique<Tcounting_device>(50));
  run.sb_startClick();
  EXPECT_EQ(tick_count, (1ull << 32) + 25);
  // low half multiples of 10 passed: ...4294967280, 4294967290, then 0, 10, 20
  EXPECT_EQ(tick_100us_count, 7u + 5u);
  // events at low-half multiples of 10000 before the advance: only at 0
  EXPECT_EQ(rec.process_events_calls, 1);
}

TEST_F(RunControl, StopWithoutProcessorEndsBeforeNextTick) {
  Tscope_recorder scope;
  run.set_scope(&scope);
  Trecording_host h;
  h.on_process_events = [&](int calls) {
    if (calls == 2) run.sb_stopClick();
  };
  set_host(&h);
  run.sb_startClick();
  // only the power supply: no device steps, the scope samples every tick
  EXPECT_EQ(tick_count, 10001u);
  EXPECT_EQ(scope.samples, 10001u);
  EXPECT_EQ(scope.calls,
            (std::vector<std::string>{"resolve", "running", "idle", "result400", "markers399,400", "redraw_markers"}));
}

TEST_F(RunControl, StopWithProcessorEndsAtItsNextCycle) {
  auto* m = add(std::make_unique<Tfake_mcu>());
  m->stop_me = [&] { run.sb_stopClick(); };
  run.sb_startClick();
  EXPECT_TRUE(step_request);
  EXPECT_EQ(m->ended_at, 6u);
  EXPECT_EQ(tick_count, 6u);
}

TEST_F(RunControl, SingleStepAndLoopSetTheirRequests) {
  Tscope_recorder scope;
  run.set_scope(&scope);
  add(std::make_unique<Tcounting_device>(3));
  run.sb_single_stepClick();
  EXPECT_TRUE(step_request);
  EXPECT_FALSE(loop_request);
  EXPECT_FALSE(scope_triggered);
  c.free_devices();
  add(std::make_unique<Tcounting_device>(3));
  posttrigger_counter = 9;
  run.sb_loopClick();
  EXPECT_FALSE(step_request);
  EXPECT_TRUE(loop_request);
  EXPECT_TRUE(scope_triggered);
  EXPECT_EQ(posttrigger_counter, 0);
}

TEST_F(RunControl, ExceptionEndsTheRunSilently) {
  auto* d = add(std::make_unique<Throwing_device>());
  auto* counter = add(std::make_unique<Tcounting_device>(1000));
  run.sb_startClick();
  EXPECT_EQ(d->n, 3);
  EXPECT_EQ(counter->twos, 2u);  // the third tick never reached phase 2
  EXPECT_EQ(counter->stopped_calls, 1);
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_FALSE(simulation_running);
}

class Throwing_other : public Tdevice {
public:
  Throwing_other() : Tdevice(0, 4, 0) {}
  bool execute1() override { throw 42; }
};

TEST_F(RunControl, WhatEndedTheRunGoesToTheDeveloper) {
  add(std::make_unique<Throwing_device>());
  run.sb_startClick();
  ASSERT_EQ(rec.faults.size(), 1u);
  EXPECT_EQ(rec.faults[0],
            "The tick loop ended the run in tick " + std::to_string(tick_count) + " on an exception: boom");
  c.free_devices();
  rec.faults.clear();
  add(std::make_unique<Throwing_other>());
  run.sb_startClick();
  ASSERT_EQ(rec.faults.size(), 1u);
  EXPECT_NE(rec.faults[0].find("on an exception that is not a std::exception"), std::string::npos) << rec.faults[0];
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(RunControl, ClosingSkipsTheEndOfRunSteps) {
  auto* d = add(std::make_unique<Tcounting_device>(4));
  closing_down = true;
  run.sb_startClick();
  EXPECT_EQ(d->stopped_calls, 0);
  closing_down = false;
}

TEST_F(RunControl, PendingOpenWaitsForTheEndOfTheRun) {
  std::vector<std::string> opened;
  run.on_open = [&](const std::string& f) { opened.push_back(f); };
  bool tried_during_run = false;
  Trecording_host h;
  h.on_process_events = [&](int calls) {
    if (calls == 2) {
      run.request_open("other.jss");
      tried_during_run = run.timer_stop_step();  // the timer fires during the run
    }
  };
  set_host(&h);
  add(std::make_unique<Tcounting_device>(1000000));
  run.sb_startClick();
  EXPECT_FALSE(tried_during_run);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(tick_count, 10001u);  // Stop without processor: the loop ended at once
  EXPECT_TRUE(run.timer_stop_enabled);
  EXPECT_TRUE(run.timer_stop_step());
  EXPECT_EQ(opened, (std::vector<std::string>{"other.jss"}));
  EXPECT_FALSE(run.timer_stop_enabled);
  EXPECT_FALSE(run.timer_stop_step());
}

TEST_F(RunControl, OnePendingActionLaterReplacesEarlier) {
  int closes = 0, deletes = 0;
  run.on_close = [&] { ++closes; };
  run.on_delete = [&](int32_t i, bool restart) {
    ++deletes;
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(restart);
  };
  run.request_close();
  run.request_delete(3);
  EXPECT_TRUE(run.timer_stop_step());
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(deletes, 1);
}

TEST_F(RunControl, TickLimitEndsTheRunAtThatTickWithTheSameFlags) {
  tick_count = 9995;
  tick_100us_count = 999;
  ms_count = 99;
  auto* d = add(std::make_unique<Tcounting_device>(1000000));
  run.stop_at_tick = 12345;
  run.sb_startClick();
  EXPECT_TRUE(run.tick_limit_reached);
  EXPECT_EQ(tick_count, 12345u);
  EXPECT_EQ(d->ones, 12345u - 9995u);
  EXPECT_EQ(tick_100us_count, 1234u);
  EXPECT_EQ(ms_count, 123u);
  EXPECT_EQ(rec.process_events_calls, 1);  // at tick 10000
  // Already there: no tick at all.
  run.sb_startClick();
  EXPECT_TRUE(run.tick_limit_reached);
  EXPECT_EQ(tick_count, 12345u);
  run.stop_at_tick = UINT64_MAX;
  d->ones = 0;
}

TEST_F(RunControl, DownloadDuringARunStopsItLoadsAfterTheLoopAndRunsAgain) {
  std::vector<std::string> loaded;
  run.on_download = [&](const std::string& f) { loaded.push_back(f); };
  bool loaded_during_run = false;
  Trecording_host h;
  h.on_process_events = [&](int calls) {
    if (calls == 2) {
      run.request_download("prog.rcx");
      loaded_during_run = run.timer1_step() || !loaded.empty();  // Timer1 fires during the run
    }
  };
  set_host(&h);
  Tcounting_device* d = add(std::make_unique<Tcounting_device>(30000));
  run.sb_startClick();
  EXPECT_FALSE(loaded_during_run);
  EXPECT_EQ(d->stopped_calls, 1);
  EXPECT_TRUE(run.timer1_enabled);
  EXPECT_TRUE(run.timer1_step());
  EXPECT_EQ(loaded, std::vector<std::string>{"prog.rcx"});
  EXPECT_EQ(d->stopped_calls, 2);  // Run was pressed again
  EXPECT_FALSE(run.timer1_step());
  // Without a run the program goes in at once.
  run.request_download("next.rcx");
  EXPECT_EQ(loaded, (std::vector<std::string>{"prog.rcx", "next.rcx"}));
  EXPECT_FALSE(run.timer1_enabled);
}

namespace {

// What a device sees in one tick.
struct Tseen {
  uint64_t tick;
  bool f100us, f1ms, f10ms;
  int events;
  bool operator==(const Tseen&) const = default;
};

class Tflag_recorder : public Tdevice {
public:
  Tflag_recorder(uint32_t clock, const Trecording_host& host) : Tdevice(0, 4, 1), host_(host) {
    clock_frequency = clock;
  }
  bool execute1() override {
    seen.push_back({tick_count, flag_100us, flag_1ms, flag_10ms, host_.process_events_calls});
    return true;
  }
  std::vector<Tseen> seen;

private:
  const Trecording_host& host_;
};

// A device that looks at no clock flag or count, alone in the circuit: the
// loop runs it through the ends of the 100-microsecond steps and counts
// those after each call; the lengths of the calls it got.
class Tclock_blind_device : public Tdevice {
public:
  explicit Tclock_blind_device(uint32_t clock) : Tdevice(0, 4, 1) { clock_frequency = clock; }
  Ttick_needs tick_needs() const override { return {Tticks::every, Tticks::every, false}; }
  uint32_t run_alone(uint32_t ticks) override {
    const uint32_t done = Tdevice::run_alone(ticks);
    longest = std::max(longest, done);
    ran += done;
    return done;
  }
  bool execute1() override {
    ++stepped;
    return true;
  }
  uint64_t stepped = 0, ran = 0;
  uint32_t longest = 0;
};

// Runs of the same length from the same start, and what the plain per-tick
// rule gives in each of their ticks and at their end.
struct Tclock_case {
  uint32_t clock;
  uint64_t start;
  bool flags_up;
  uint64_t ticks;
};
const Tclock_case clock_cases[] = {
    {100000, 0, false, 25000},
    {5000000, 9995, true, 30000},
    {12345678, (1ull << 32) - 20000, false, 45000},  // 1235 ticks per 100 us
    {20000000, (1ull << 32) - 1, true, 5000},
};
struct Tclock_rule {
  std::vector<Tseen> seen;
  uint64_t tick = 0;
  uint32_t t100 = 0, ms = 0;
  bool f100us = false, f1ms = false, f10ms = false;
  int events = 0;
};
Tclock_rule per_tick_rule(const Tclock_case& k, uint32_t per) {
  Tclock_rule r;
  r.tick = k.start;
  r.t100 = 77;
  r.ms = 7;
  r.f100us = r.f1ms = r.f10ms = k.flags_up;
  for (uint64_t n = 0; n < k.ticks; ++n) {
    r.seen.push_back({r.tick, r.f100us, r.f1ms, r.f10ms, r.events});
    if (uint32_t(r.tick) % 10000 == 0) ++r.events;
    ++r.tick;
    if (uint32_t(r.tick) % per == 0) {
      ++r.t100;
      r.f100us = true;
      r.f1ms = r.t100 % 10 == 0;
      if (r.f1ms) {
        ++r.ms;
        r.f10ms = r.ms % 10 == 0;
      } else {
        r.f10ms = false;
      }
    } else {
      r.f100us = r.f1ms = r.f10ms = false;
    }
  }
  return r;
}

}  // namespace

// The loop finds the ticks with work ahead instead of dividing in each one;
// every tick must still see what the plain per-tick rule gives: the same
// counters, flags and message processing, across the wrap of the low half,
// with flags left up by an earlier run, and at step lengths that do not
// divide 10000. A lone device that looks at no flag ends its runs with the
// same counts and flags, though its runs pass the steps.
TEST_F(RunControl, CountdownLoopSeesWhatThePerTickRuleGives) {
  for (const bool blind : {false, true})
    for (const Tclock_case& k : clock_cases) {
      SCOPED_TRACE("clock " + std::to_string(k.clock) + " from " + std::to_string(k.start) +
                   (blind ? ", blind to the clock" : ""));
      c.free_devices();
      rec.process_events_calls = 0;
      tick_count = k.start;
      tick_100us_count = 77;
      ms_count = 7;
      flag_100us = flag_1ms = flag_10ms = k.flags_up;
      Tflag_recorder* d = nullptr;
      Tclock_blind_device* b = nullptr;
      if (blind) b = add(std::make_unique<Tclock_blind_device>(k.clock));
      else d = add(std::make_unique<Tflag_recorder>(k.clock, rec));
      run.stop_at_tick = k.start + k.ticks;
      run.sb_startClick();
      run.stop_at_tick = UINT64_MAX;

      const uint32_t per = uint32_t(ticks_per_100us);
      const Tclock_rule want = per_tick_rule(k, per);
      if (d) {
        ASSERT_EQ(d->seen.size(), want.seen.size());
        for (size_t i = 0; i < want.seen.size(); ++i) ASSERT_EQ(d->seen[i], want.seen[i]) << "tick " << i;
      } else {
        EXPECT_EQ(b->stepped, k.ticks);
        // Most ticks in its own runs, which pass the ends of steps.
        EXPECT_GT(b->ran, k.ticks * 9 / 10);
        EXPECT_GT(b->longest, 2 * per);
      }
      EXPECT_EQ(tick_count, want.tick);
      EXPECT_EQ(tick_100us_count, want.t100);
      EXPECT_EQ(ms_count, want.ms);
      EXPECT_EQ(flag_100us, want.f100us);
      EXPECT_EQ(flag_1ms, want.f1ms);
      EXPECT_EQ(flag_10ms, want.f10ms);
      EXPECT_EQ(rec.process_events_calls, want.events);
    }
  c.free_devices();
}
