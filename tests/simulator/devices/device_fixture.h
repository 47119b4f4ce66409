#pragma once
// The program's circuit with the real factory and tick loop, emptied around
// each test, with a recording host. Runs are counted in simulated
// milliseconds at the lowest simulation frequency.

#include "circuit.h"
#include "device_factory.h"
#include "host.h"
#include "run_control.h"

#include <gtest/gtest.h>

class Device_circuit : public ::testing::Test {
public:
  Trun_control run{circuit()};
  Trecording_host rec;

  void SetUp() override {
    set_host(&rec);
    circuit().free_devices();
    closing_down = false;
    simulation_running = false;
    // Other suites of this program move the shared counters by hand; start
    // from zero so that millisecond boundaries fall where the loop puts them.
    tick_count = 0;
    tick_100us_count = 0;
    ms_count = 0;
    flag_100us = flag_1ms = flag_10ms = false;
    // Tests start where a run ended on a millisecond boundary, with that
    // millisecond's flag up for the next run's first tick.
    run_ticks(100);
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
  }
  // Creates a device of `type`; it is the circuit's last entry.
  template <typename T>
  T& add(int32_t type) {
    EXPECT_TRUE(create_device(circuit(), type)) << (rec.messages.empty() ? "" : rec.messages.back());
    return dynamic_cast<T&>(*circuit().devices[circuit().device_count]);
  }
  // Runs the loop for `ticks` ticks.
  void run_ticks(uint64_t ticks) {
    run.stop_at_tick = tick_count + ticks;
    run.sb_startClick();
  }
  void run_ms(uint32_t ms) { run_ticks(uint64_t(ms) * 100); }
  // Runs until ms_count has advanced by `ms`.
  void run_until_ms(uint32_t target) {
    while (ms_count < target) run_ticks(100);
  }
  static tio_pin& pin(int32_t d, int32_t p) { return circuit().devices[d]->pins[size_t(p)]; }
  static void connect(int32_t d, int32_t p, int32_t sd, int32_t sp) { circuit().connect_input(pin(d, p), sd, sp); }
};
