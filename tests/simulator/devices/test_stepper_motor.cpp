#include "circuit.h"
#include "dev_stepper_motor.h"
#include "device_factory.h"
#include "host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A stepper (device 2) whose coils, servo inputs and nothing else come from
// the pins of a plain source device (device 1).
class StepperTest : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&recorder);
    flag_1ms = true;
    ASSERT_TRUE(circuit().append(std::make_unique<Tdevice>(1, 99, 6)));
    ASSERT_TRUE(create_device(circuit(), 11));
    motor = dynamic_cast<Tdevice_stepper_motor*>(circuit().device(2));
    ASSERT_NE(motor, nullptr);
    source = circuit().device(1);
    for (int k = 0; k < 4; ++k) motor->update_connection(3 + k, 1, k);
  }
  void TearDown() override {
    circuit().free_devices();
    flag_1ms = false;
    set_host(nullptr);
  }
  // One millisecond with this coil pattern (bit 0 = coil 1).
  void drive(int pattern) {
    for (int k = 0; k < 4; ++k) source->pins[k].state = (pattern >> k) & 1;
    motor->execute1();
    motor->execute2();
  }
  Trecording_host recorder;
  Tdevice_stepper_motor* motor = nullptr;
  Tdevice* source = nullptr;
};

TEST(StepperTable, HalfStepPositions) {
  const int positions[16] = {0, 0, 2, 1, 4, 0, 3, 0, 6, 7, 0, 0, 5, 0, 0, 0};
  for (int pattern = 0; pattern < 16; ++pattern)
    EXPECT_EQ(Tdevice_stepper_motor::half_step_position(pattern), positions[pattern]) << pattern;
}

TEST_F(StepperTest, CoilSequenceTurnsTheGearedShaft) {
  for (int pattern : {0b0001, 0b0011, 0b0010, 0b0110}) drive(pattern);
  EXPECT_EQ(motor->position, 3);
  EXPECT_DOUBLE_EQ(motor->output_angle, 181.25);
  EXPECT_EQ(motor->pulse_log, (std::vector<std::string>{"1/1", "1/1", "1/1"}));
  EXPECT_TRUE(motor->animation_running);
  EXPECT_EQ(motor->animation_speed, 400);
}

TEST_F(StepperTest, PositionJumpsCountTheShortWay) {
  struct Tcase {
    int from, to;
    int half_steps;
  };
  const Tcase cases[] = {{0b1001, 0b0001, 1}, {0b0001, 0b1001, -1}, {0b0001, 0b1100, 5}, {0b0001, 0b1000, -2}};
  for (const Tcase& c : cases) {
    drive(c.from);
    const double before = motor->output_angle;
    drive(c.to);
    EXPECT_NEAR(motor->output_angle - before, c.half_steps * 7.5 / 18, 1e-9) << c.from << " to " << c.to;
  }
}

TEST_F(StepperTest, OppositeCoilsCountAsPositionZero) {
  drive(0b0010);
  drive(0b0101);
  EXPECT_EQ(motor->position, 0);
}

TEST_F(StepperTest, StandsStillWithoutAllCoilsOrOutsideMillisecondTicks) {
  motor->update_connection(6, -1, 0);
  EXPECT_FALSE(motor->all_coils_connected);
  drive(0b0011);
  EXPECT_DOUBLE_EQ(motor->output_angle, 180);
  motor->update_connection(6, 1, 3);
  flag_1ms = false;
  drive(0b0011);
  EXPECT_DOUBLE_EQ(motor->output_angle, 180);
  flag_1ms = true;
  drive(0b0011);
  EXPECT_GT(motor->output_angle, 180);
}

TEST_F(StepperTest, WiperFollowsTheShaftBetweenTheServoVoltages) {
  source->pins[4].state = 1000;
  source->pins[5].state = 0;
  motor->update_connection(0, 1, 4);
  motor->update_connection(2, 1, 5);
  drive(0b0001);
  EXPECT_EQ(motor->pins[Tdevice_stepper_motor::pin_vservo].state, 500);
}

TEST_F(StepperTest, PositionSwitchWindowsAreInclusive) {
  motor->switch_texts = {"350", "360", "0", "10", "0", "10"};
  motor->apply_settings();
  struct Tcase {
    double angle;
    int high_max, low_max;
  };
  const Tcase cases[] = {{349.9, 0, 1}, {350, 1, 0}, {360, 1, 0}};
  for (const Tcase& c : cases) {
    motor->output_angle = c.angle;
    motor->set_active_level(0);
    drive(0b0001);
    EXPECT_EQ(motor->pins[Tdevice_stepper_motor::pin_pos_max].state, c.high_max) << c.angle;
    motor->set_active_level(1);
    drive(0b0001);
    EXPECT_EQ(motor->pins[Tdevice_stepper_motor::pin_pos_max].state, c.low_max) << c.angle;
  }
}

TEST_F(StepperTest, ANewMotorsSwitchesReadActiveLowUntilItsSettingsApply) {
  // A new motor's limits are 0; at 180 degrees every switch is outside its
  // window, which reads 1 while the level is still active low.
  drive(0b0001);
  for (int p = 7; p <= 9; ++p) EXPECT_EQ(motor->pins[p].state, 1) << p;
  // A file that stores the level "high" keeps it.
  std::vector<std::string> list;
  motor->presets_to_file(list);
  ASSERT_EQ(list[14], "0");
  motor->presets_from_file(list);
  EXPECT_TRUE(motor->active_high);
  motor->output_angle = 180;
  drive(0b0001);
  for (int p = 7; p <= 9; ++p) EXPECT_EQ(motor->pins[p].state, 0) << p;
}

TEST_F(StepperTest, SpeedInFullStepsPerSecond) {
  const int ring[8] = {0b0011, 0b0010, 0b0110, 0b0100, 0b1100, 0b1000, 0b1001, 0b0001};
  for (int ms = 0; ms < 100; ++ms) drive(ring[ms % 8]);
  EXPECT_EQ(motor->speed_value, 500);
}

TEST_F(StepperTest, PulseLogStopsAfter200LinesUntilClearedOrExtended) {
  const int ring[2] = {0b0011, 0b0001};
  for (int ms = 0; ms < 250; ++ms) drive(ring[ms % 2]);
  EXPECT_EQ(motor->pulse_log.size(), 200u);
  motor->allow_more_log();
  drive(0b0011);
  EXPECT_EQ(motor->pulse_log.size(), 201u);
  motor->clear_log();
  drive(0b0001);
  EXPECT_EQ(motor->pulse_log.size(), 1u);
}

TEST_F(StepperTest, HugeStepSizeStillEndsInRange) {
  motor->stepsize_text = "1e300";
  motor->apply_settings();
  drive(0b0011);
  EXPECT_GE(motor->output_angle, 0);
  EXPECT_LE(motor->output_angle, 360);
}

TEST_F(StepperTest, ParametersRoundTripAndFallBackToDefaults) {
  motor->bipolar = true;
  motor->stepsize_text = "1.8";
  motor->reduction_text = "50";
  motor->startpos_text = "9,0";
  motor->switch_texts = {"1", "2", "3", "4", "5", "6"};
  motor->apply_settings();
  motor->set_active_level(1);
  motor->active_page = 3;
  std::vector<std::string> list;
  motor->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "Bipolar", "4", "1.8", "50", "90", "0", "1", "2", "3", "4",
                                            "5", "6", "1", "3"}));
  Tdevice_stepper_motor copy(3, 11);
  copy.presets_from_file(list);
  EXPECT_TRUE(copy.bipolar);
  EXPECT_DOUBLE_EQ(copy.step_size, 1.8);
  EXPECT_EQ(copy.reduction, 50);
  EXPECT_EQ(copy.limits[5], 6);
  EXPECT_FALSE(copy.active_high);
  EXPECT_EQ(copy.active_page, 3);
  EXPECT_EQ(copy.polar_label(), "Bipolar-4");

  std::vector<std::string> blanks(16, " ");
  copy.presets_from_file(blanks);
  EXPECT_FALSE(copy.bipolar);
  EXPECT_EQ(copy.phases, 4);
  EXPECT_DOUBLE_EQ(copy.step_size, 7.5);
  EXPECT_EQ(copy.reduction, 111);
  EXPECT_EQ(copy.start_position, 180);
  EXPECT_EQ(copy.limits[0], 320);
  EXPECT_TRUE(copy.active_high);
  EXPECT_EQ(copy.active_page, 0);
}

TEST_F(StepperTest, GearOfZeroReadsAsTheDefault) {
  motor->reduction_text = "0";
  motor->apply_settings();
  EXPECT_EQ(motor->reduction, 111);
  drive(0b0011);
  EXPECT_TRUE(std::isfinite(motor->output_angle));
}

TEST_F(StepperTest, MarkersAndLabelsFollowConnections) {
  EXPECT_EQ(motor->markers[3].brush, colour_light_green);
  EXPECT_EQ(motor->markers[3].hint, "Device (type = 99)(1) - Pinnr=1");
  EXPECT_EQ(motor->coil_source_name(0), "Pinnr=1");
  motor->update_connection(3, -1, 0);
  EXPECT_EQ(motor->markers[3].brush, colour_dark_green);
  EXPECT_EQ(motor->markers[3].hint, "NOT connected");
  EXPECT_EQ(motor->coil_source_name(0), "-");
  EXPECT_EQ(motor->markers[0].brush, colour_olive);
  motor->update_connection(0, 1, 4);
  EXPECT_EQ(motor->markers[0].brush, colour_yellow);
  // An output pin keeps no source.
  motor->update_connection(7, 1, 0);
  EXPECT_EQ(motor->pins[7].connection, nullptr);
}

TEST_F(StepperTest, DeletingAnEarlierDeviceRetitlesAndRenamesHints) {
  Trecording_window win;
  motor->window = &win;
  ASSERT_TRUE(circuit().append(std::make_unique<Tdevice>(3, 99, 1)));
  circuit().devices[1]->name = "first";
  motor->update_connection(3, 3, 0);
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(motor->index, 1);
  EXPECT_EQ(win.caption, "Stepper [1]");
  EXPECT_EQ(motor->markers[3].hint, "Device (type = 99)(2) - Pinnr=1");
  EXPECT_FALSE(motor->all_coils_connected);
  motor->window = &no_window;
}

}  // namespace
