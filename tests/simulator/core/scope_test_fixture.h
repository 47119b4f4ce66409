#pragma once
// What the scope's tests through the tick loop share: a recording host, the
// run values reset, PICs loaded with a program, and runs of a given length.
#include "device_factory.h"
#include "host.h"
#include "pic/pic14_coreform.h"
#include "run_control.h"
#include "scope.h"

#include <gtest/gtest.h>

#include <initializer_list>

class Scope_run_test : public ::testing::Test {
protected:
  void SetUp() override {
    set_host(&host_);
    circuit().free_devices();
    stop_request = step_request = loop_request = scope_triggered = false;
    posttrigger_counter = 0;
  }
  void TearDown() override {
    circuit().free_devices();
    stop_request = true;
    loop_request = scope_triggered = false;
    set_host(nullptr);
  }
  // A 16F628 at the end of the circuit, running these words.
  // `kind` 27 is a 16F877.
  static tPIC_14_coreform& add_pic(std::initializer_list<uint16_t> words, const char* crystal = "20000000",
                                   int kind = 2) {
    EXPECT_TRUE(create_device(circuit(), kind));
    auto& pic = dynamic_cast<tPIC_14_coreform&>(*circuit().devices[circuit().device_count]);
    size_t i = 0;
    for (uint16_t w : words) pic.program[i++] = w;
    pic.predecode();
    pic.set_crystal(crystal);
    return pic;
  }
  // Simulated time from 0, with the 100-microsecond and millisecond counts
  // that the devices' own steps follow.
  static void restart_clock() {
    tick_count = 0;
    tick_100us_count = ms_count = 0;
    flag_100us = flag_1ms = flag_10ms = false;
  }
  void run(Tscope& s, uint64_t ticks, bool loop = false) {
    Trun_control r(circuit());
    r.set_scope(&s);
    r.stop_at_tick = tick_count + ticks;
    if (loop) r.sb_loopClick();
    else r.sb_startClick();
  }
  Trecording_host host_;
};
