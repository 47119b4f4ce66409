// Ticks per second of the tick loop: the power supply alone, and 20 small
// clocked devices.
#include "circuit.h"
#include "run_control.h"
#include "scope.h"

#include <benchmark/benchmark.h>

namespace {

class Tclocked_toggle : public Tdevice {
public:
  Tclocked_toggle() : Tdevice(0, 4, 1) {
    clock_frequency = 1000000;
    pins[0].kind = pin_digital_out;
  }
  void timing_changed() override { clock_period = 1.0 / clock_frequency; }
  bool execute1() override {
    if (clock_tick()) next_outputs[0] = 1 - next_outputs[0];
    return true;
  }
  bool execute2() override {
    if (clock_fired) pins[0].state = next_outputs[0];
    return true;
  }
};

// Ends the run after a fixed number of ticks by watching tick_count from the
// scope's per-tick hook, the one call every tick makes anyway.
class Tstop_after : public Iscope_link {
public:
  uint64_t end = 0;
  void sample_tick() override {
    if (tick_count + 1 >= end) stop_request = true;
  }
};

void run_ticks(benchmark::State& state, int devices) {
  Tcircuit c;
  for (int i = 0; i < devices; ++i) c.append(std::make_unique<Tclocked_toggle>());
  Trun_control run(c);
  Tstop_after stopper;
  run.set_scope(&stopper);
  const uint64_t n = uint64_t(state.range(0));
  for (auto _ : state) {
    stopper.end = tick_count + n;
    run.sb_startClick();
  }
  state.counters["ticks_per_second"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}

// The same twenty devices with the scope sampling 16 of their pins every
// tick, one break set tested; the scope's tick ends the run.
class Tscope_stop_after : public Tscope {
public:
  using Tscope::Tscope;
  uint64_t end = 0;
  void sample_tick() override {
    Tscope::sample_tick();
    if (tick_count + 1 >= end) stop_request = true;
  }
};

void BM_twenty_devices_sixteen_signals(benchmark::State& state) {
  Tcircuit c;
  for (int i = 0; i < 20; ++i) c.append(std::make_unique<Tclocked_toggle>());
  Trun_control run(c);
  Tscope_stop_after scope(c, &run);
  for (int i = 1; i <= 16; ++i) scope.add_signal(i, 0, 0, 0, 1, "");
  scope.add_break_set();
  scope.table.sets[0].enabled = true;
  scope.table.records[0].break_conditions[0] = "1";
  scope.table.records[1].break_conditions[0] = "0";  // the pins toggle together: never met
  scope.table.parse_break_conditions();
  run.set_scope(&scope);
  const uint64_t n = uint64_t(state.range(0));
  for (auto _ : state) {
    scope.end = tick_count + n;
    run.sb_startClick();
  }
  state.counters["ticks_per_second"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}

void BM_power_supply_only(benchmark::State& s) { run_ticks(s, 0); }
void BM_twenty_clocked_devices(benchmark::State& s) { run_ticks(s, 20); }

}  // namespace

BENCHMARK(BM_power_supply_only)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_twenty_clocked_devices)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_twenty_devices_sixteen_signals)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
