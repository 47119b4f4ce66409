#pragma once
// A small circuit around the device under test: probes that drive pins in
// phase 1 and watch pins in phase 2, run through the real tick loop.

#include "circuit.h"
#include "device_factory.h"
#include "pin_levels.h"
#include "host.h"
#include "run_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Pins of any kind, driven and watched by the test's lambdas. `tick` counts
// the probe's own ticks from 0.
class Tprobe : public Tdevice {
public:
  Tprobe(int32_t index, int32_t pins_wanted) : Tdevice(index, 99, pins_wanted) { name = "Probe"; }
  void update_connection(int32_t pin, int32_t d, int32_t p) override {
    if (d == -2) return;
    pins[pin].connection = d < 0 ? nullptr : circuit().pin_of(d, p);
  }
  bool execute1() override {
    if (drive) drive(tick);
    return true;
  }
  bool execute2() override {
    if (watch) watch(tick);
    ++tick;
    return true;
  }
  std::function<void(uint64_t)> drive, watch;
  uint64_t tick = 0;
};

class Tdevice_bench : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&rec);
    simulation_frequency = 100000;
    simulation_dt = 1.0 / 100000;
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
  }
  template <class T>
  T& add(int32_t type) {
    EXPECT_TRUE(create_device(circuit(), type)) << (rec.messages.empty() ? "" : rec.messages.back());
    return dynamic_cast<T&>(*circuit().devices[circuit().device_count]);
  }
  Tprobe& add_probe(int32_t pin_count, uint8_t kind = pin_digital_out) {
    auto p = std::make_unique<Tprobe>(circuit().device_count + 1, pin_count);
    for (tio_pin& pin : p->pins) pin.kind = kind;
    Tprobe& r = *p;
    circuit().append(std::move(p));
    return r;
  }
  // Connects pin `pin` of device `d` to pin `sp` of device `sd` with the
  // program's rules.
  void connect(int32_t d, int32_t pin, int32_t sd, int32_t sp) {
    circuit().connect_input(circuit().devices[d]->pins[pin], sd, sp);
  }
  // Runs exactly n ticks through the tick loop.
  void run_ticks(uint64_t n) {
    Trun_control run(circuit());
    run.stop_at_tick = tick_count + n;
    run.sb_startClick();
  }
  Trecording_host rec;
};
