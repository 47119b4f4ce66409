// The brick inside a whole circuit: the simulation file round trip and runs
// of the real tick loop.

#include "circuit.h"
#include "dev_test_adapter.h"
#include "device_factory.h"
#include "host.h"
#include "rcx_device.h"
#include "run_control.h"
#include "sim_session.h"
#include "support/test_dir.h"

#include <gtest/gtest.h>

namespace {

class RcxCircuit : public ::testing::Test {
protected:
  Trecording_host recorder;
  Tcircuit& c = circuit();
  Trun_control run{c};
  Tsim_session session{c, run};

  void SetUp() override {
    set_host(&recorder);
    c.free_devices();
    session.create_device = [this](int32_t type) { return create_device(c, type); };
    run.wall_clock_ms = [] { return 0u; };
  }
  void TearDown() override {
    c.free_devices();
    set_host(nullptr);
  }
  void run_ms(uint64_t ms) {
    run.stop_at_tick = tick_count + ms * 100;
    run.sb_startClick();
  }
};

}  // namespace

TEST_F(RcxCircuit, SavedCircuitRestoresTheBrickAndLoadsItsProgram) {
  const auto dir = test_support::unique_test_dir("rcx_circuit");
  app_directory = dir.string() + "/";
  ASSERT_TRUE(create_device(c, 12));
  ASSERT_TRUE(create_device(c, 20));
  tRCX_device* brick = c.rcx_list[0];
  brick->window_width = 450;
  brick->window_height = 320;
  brick->motor_invert[2] = true;
  brick->sensor_invert[0] = true;
  brick->program_files[1] = std::string(RCX_FIXTURES) + "/arith.rcx";
  brick->program_files[4] = std::string(RCX_FIXTURES) + "/io.rcx";
  brick->program_slot = 1;
  c.connect_input(c.device(2)->pins[0], 1, 3);
  ASSERT_TRUE(session.save_as((dir / "rcx.jss").string()));
  c.free_devices();

  session.load_simulation();
  ASSERT_EQ(c.rcx_count, 1);
  tRCX_device* back = c.rcx_list[0];
  EXPECT_EQ(back->window_width, 450);
  EXPECT_EQ(back->window_height, 320);
  EXPECT_TRUE(back->motor_invert[2]);
  EXPECT_TRUE(back->sensor_invert[0]);
  EXPECT_EQ(back->program_slot, 1);
  EXPECT_EQ(back->program_files[1], std::string(RCX_FIXTURES) + "/arith.rcx");
  EXPECT_EQ(back->program_files[4], std::string(RCX_FIXTURES) + "/io.rcx");
  EXPECT_EQ(back->task_count, 2);  // the reset loaded slot 1
  EXPECT_EQ(back->task_names[1], "second");
  auto* adapter = dynamic_cast<Tdevice_test_adapter*>(c.device(2));
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->pins[0].connection, &back->pins[3]);
  app_directory.clear();
}

TEST_F(RcxCircuit, TickLoopRunsTheProgramAndStopEndsAtTheNextMillisecond) {
  ASSERT_TRUE(create_device(c, 12));
  tRCX_device* brick = c.rcx_list[0];
  brick->load_program_file(std::string(RCX_FIXTURES) + "/arith.rcx");
  run_ms(700);
  EXPECT_FALSE(simulation_running);
  EXPECT_EQ(brick->variables[0], 8);
  EXPECT_EQ(brick->variables[4], 110);
  EXPECT_EQ(brick->motors[0].mode, rcx_motor_on);
  const int32_t timer = brick->sources[1][0];
  EXPECT_GE(timer, 6);

  // Stop during a run: the brick ends it at its next simulated millisecond.
  run.stop_at_tick = UINT64_MAX;
  step_request = false;
  brick->sources[26][3] = 0;
  Trecording_host stopper;
  stopper.on_process_events = [&](int calls) {
    if (calls == 3) run.sb_stopClick();
  };
  set_host(&stopper);
  const uint64_t started = tick_count;
  run.sb_startClick();
  set_host(&recorder);
  EXPECT_FALSE(simulation_running);
  EXPECT_LE(tick_count - started, 30000u + 100u);  // within a millisecond of the request
  EXPECT_GE(tick_count - started, 20000u);
}

TEST_F(RcxCircuit, CompiledProgramWaitsForTheTouchSensor) {
  ASSERT_TRUE(create_device(c, 12));
  ASSERT_TRUE(create_device(c, 12));  // its floating motor pin pulls the input low
  tRCX_device* brick = c.rcx_list[0];
  brick->load_program_file(std::string(RCX_FIXTURES) + "/touch.rcx");
  run_ms(50);
  EXPECT_EQ(brick->variables[0], 0);
  EXPECT_EQ(brick->pins[3].state, 1020);  // open: the pull-up
  c.connect_input(brick->pins[3], 2, 0);
  run_ms(50);
  EXPECT_LT(brick->pins[3].state, 20);
  EXPECT_GE(brick->variables[0], 5);  // FastTimer(0) counts 10 ms steps
  EXPECT_LE(brick->variables[0], 6);
  EXPECT_EQ(brick->variables[1], 0);
  c.connect_input(brick->pins[3], -1, 0);
  run_ms(10);
  EXPECT_EQ(brick->variables[1], 1);
}
