// Ticks per second of the tick loop with the signal sources, the divider and
// the serial converters in one circuit: a generator feeding a divider's
// clock, a second divider on the first, an ADS1211 converting the
// generator's wave and a DAC1220 on idle lines.
#include "circuit.h"
#include "dev_ads1211.h"
#include "dev_dac1220.h"
#include "dev_divider.h"
#include "dev_generator.h"
#include "run_control.h"

#include <benchmark/benchmark.h>

namespace {

void BM_device_models(benchmark::State& state) {
  Tcircuit& c = circuit();
  c.free_devices();
  c.append(std::make_unique<Tdevice_generator>(1, 4));
  c.append(std::make_unique<Tdevice_divider>(2, 1));
  c.append(std::make_unique<Tdevice_divider>(3, 1));
  c.append(std::make_unique<Tdevice_ADS1211>(4, 13));
  c.append(std::make_unique<Tdevice_DAC1220>(5, 10));
  auto& gen = static_cast<Tdevice_generator&>(*c.devices[1]);
  gen.presets_from_file({"0", "0", "1000", "B1U"});
  c.connect_input(c.devices[2]->pins[0], 1, 0);
  c.connect_input(c.devices[3]->pins[0], 2, 1);
  c.connect_input(c.devices[4]->pins[2], 1, 0);
  for (int p : {2, 3, 4}) c.connect_input(c.devices[5]->pins[p], 0, 1);  // idle: CS high
  Trun_control run(c);
  const uint64_t n = uint64_t(state.range(0));
  for (auto _ : state) {
    run.stop_at_tick = tick_count + n;
    run.sb_startClick();
  }
  state.counters["ticks_per_second"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  c.free_devices();
}
BENCHMARK(BM_device_models)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
