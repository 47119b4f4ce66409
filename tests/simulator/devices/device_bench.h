#pragma once
// A small bench for the device tests: a driver device whose pins the test
// sets, a processor with named registers, and a tick helper that raises the
// 0.1 ms and 1 ms flags as the tick loop does at 100000 ticks per second.

#include "circuit.h"
#include "device.h"
#include "sim_values.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>

// Pins 0..n-1, all digital outputs unless a test changes their kind.
class Tdriver : public Tdevice {
public:
  Tdriver(int32_t index, int32_t type, int32_t n) : Tdevice(index, type, n) {
    name = "Driver";
    for (tio_pin& p : pins) p.kind = pin_digital_out;
  }
  void update_connection(int32_t pin, int32_t d, int32_t p) override {
    if (d == -2) return;
    pins[size_t(pin)].connection = d < 0 ? nullptr : circuit().pin_of(d, p);
  }
  void set(int32_t pin, int32_t state) { pins[size_t(pin)].state = state; }
};

// A processor whose variables are entries of a name table over a flat
// register file (bank x 128 + address).
class Tbench_mcu : public tMCU_device {
public:
  Tbench_mcu(int32_t index, int32_t type) : tMCU_device(index, type, 1) { name = "Bench MCU"; }
  std::map<std::string, int32_t> variables;
  std::array<int32_t, 512> regs{};
  void find_variable(const std::string& n, int32_t& bank, int32_t& address) override {
    auto it = variables.find(n);
    if (it == variables.end()) {
      bank = -1;
      return;
    }
    bank = it->second / 128;
    address = it->second % 128;
  }
  int32_t signal_value(int32_t kind, int32_t number) override { return regs[size_t(kind * 128 + number)]; }
};

class Tbench : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    simulation_frequency = 100000;
    simulation_dt = 1.0 / 100000;
    simulation_running = false;
    flag_100us = flag_1ms = false;
    // A test may start its bench again; the values from before the test count.
    if (!saved_) {
      saved_ticks_ = tick_count;
      saved_100us_ = tick_100us_count;
      saved_ms_ = ms_count;
      saved_ = true;
    }
  }
  // The bench counts ticks its own way; the run values go back to where they
  // were, so that a later test on the real tick loop finds them in step.
  void TearDown() override {
    circuit().free_devices();
    tick_count = saved_ticks_;
    tick_100us_count = saved_100us_;
    ms_count = saved_ms_;
    flag_100us = flag_1ms = flag_10ms = false;
  }

  template <class T, class... A>
  T& add(A&&... args) {
    auto d = std::make_unique<T>(circuit().device_count + 1, 99, std::forward<A>(args)...);
    T& ref = *d;
    EXPECT_TRUE(circuit().append(std::move(d)));
    return ref;
  }
  Tdriver& driver(int32_t n) { return add<Tdriver>(n); }
  Tbench_mcu& mcu() {
    auto d = std::make_unique<Tbench_mcu>(circuit().device_count + 1, 99);
    Tbench_mcu& ref = *d;
    EXPECT_TRUE(circuit().append_pic(std::move(d), nullptr));
    return ref;
  }
  // Wires pin `pin` of `to` from pin `p` of `from`, through the circuit.
  void wire(Tdevice& to, int32_t pin, Tdevice& from, int32_t p) {
    circuit().connect_input(to.pins[size_t(pin)], from.index, p);
  }
  // n ticks of every device, both phases.
  void ticks(int64_t n) {
    for (int64_t k = 0; k < n; ++k) {
      for (int32_t i = 1; i <= circuit().device_count; ++i) circuit().devices[size_t(i)]->execute1();
      for (int32_t i = 1; i <= circuit().device_count; ++i) circuit().devices[size_t(i)]->execute2();
      ++tick_count;
      flag_100us = tick_count % 10 == 0;
      flag_1ms = tick_count % 100 == 0;
      if (flag_1ms) ++ms_count;
    }
  }
  void ms(int64_t n) { ticks(n * 100); }

private:
  uint64_t saved_ticks_ = 0;
  uint32_t saved_100us_ = 0, saved_ms_ = 0;
  bool saved_ = false;
};
