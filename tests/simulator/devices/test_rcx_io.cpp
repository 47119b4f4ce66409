#include "rcx_test_support.h"

using namespace rcx_test;

namespace {

class RcxIo : public Tbrick_test {};

}  // namespace

TEST_F(RcxIo, LightSensorIsPoweredExceptAtItsMeasuringCycle) {
  brick->sources[10][0] = 3;  // sensor 1: light
  for (int c = 0; c < 80; ++c) {
    brick->cycle_counter = c;
    brick->drive_sensor_pins();
    const tio_pin& p = brick->pins[3];
    const bool measuring = c % 16 == 0;
    EXPECT_EQ(p.drive, measuring ? 1020 : 1734) << c;
    EXPECT_EQ(p.resistance, measuring ? 10000 : 300) << c;
    EXPECT_EQ(brick->pins[4].drive, 1020) << c;  // no sensor type: always measuring
  }
}

TEST_F(RcxIo, TestResistorInParallelWithTheInput) {
  brick->test_button_down[0] = true;
  brick->set_test_resistance(3, 10000);
  brick->drive_sensor_pins();
  EXPECT_EQ(brick->pins[3].drive, 510);
  EXPECT_EQ(brick->pins[3].resistance, 5000);
  EXPECT_DOUBLE_EQ(brick->pins[3].conductance, 1.0 / 5000);
  EXPECT_EQ(brick->pins[3].state, 510);  // unconnected: the pin shows its drive
  EXPECT_EQ(brick->get_test_resistance(3), 10000);
  EXPECT_EQ(brick->get_test_resistance(6), 0);
}

TEST_F(RcxIo, SensorValuesByMode) {
  // Raw values reach the brick through the sensor pin's state.
  const struct {
    int mode, raw;
    bool previous_bool;
    int value;
  } cases[] = {
      {32, 459, false, 1},    {32, 560, true, 1},     {32, 560, false, 0},    {32, 563, true, 0},
      {128, 1023, false, 0},  {128, 390, false, 100}, {128, 391, false, 101}, {160, 785, false, 0},
      {160, 700, false, 106}, {192, 785, false, 320}, {192, 700, false, 511}, {0, 1500, false, 1023},
      {0, -5, false, 0},
  };
  for (const auto& c : cases) {
    brick->sources[11][0] = c.mode;
    brick->sources[13][0] = c.previous_bool;
    brick->pins[3].state = c.raw;
    brick->process_sensors();
    EXPECT_EQ(brick->sources[9][0], c.value) << c.mode << " " << c.raw;
    EXPECT_EQ(brick->pins[8].state, std::clamp(c.raw, 0, 1023));
  }
  EXPECT_EQ(tRCX_device::celsius_tenths(700), 106);
}

TEST_F(RcxIo, CountingModesAndSlope) {
  brick->sources[11][1] = 64;  // transitions
  for (int raw : {1000, 100, 100, 1000, 100}) {
    brick->pins[4].state = raw;
    brick->process_sensors();
  }
  EXPECT_EQ(brick->sources[9][1], 3);
  brick->sources[11][1] = 96;  // periods: false to true
  brick->sources[9][1] = 0;
  for (int raw : {1000, 100, 1000, 100}) {
    brick->pins[4].state = raw;
    brick->process_sensors();
  }
  EXPECT_EQ(brick->sources[9][1], 2);
  // A count is a 16-bit word on the brick: it wraps instead of ending the run.
  brick->sources[9][1] = 32767;
  for (int raw : {1000, 100}) {
    brick->pins[4].state = raw;
    brick->process_sensors();
  }
  EXPECT_EQ(brick->sources[9][1], -32768);
  brick->sources[11][2] = 224;  // angle steps, backwards through zero
  brick->sources[9][2] = -32768;
  brick->pins[5].state = 800;  // quadrant 0 to 3: one step back
  brick->process_sensors();
  EXPECT_EQ(brick->sources[9][2], 32767);
  brick->sources[11][1] = 32 + 10;  // Boolean with slope 10
  brick->pins[4].state = 700;
  brick->process_sensors();
  brick->pins[4].state = 715;
  brick->process_sensors();
  EXPECT_EQ(brick->sources[9][1], 1);
  brick->pins[4].state = 720;
  brick->process_sensors();
  EXPECT_EQ(brick->sources[9][1], 0);
}

TEST_F(RcxIo, AngleStepsFollowTheQuadrants) {
  brick->sources[11][2] = 224;
  const struct { int raw, value; } steps[] = {{500, 1}, {1000, 2}, {800, 3}, {100, 4}, {800, 3}, {1000, 2}, {100, 2}};
  for (const auto& s : steps) {
    brick->pins[5].state = s.raw;
    brick->process_sensors();
    EXPECT_EQ(brick->sources[9][2], s.value) << s.raw;
  }
}

TEST_F(RcxIo, ReadingASensorSourceEvaluatesThePin) {
  brick->pins[3].state = 300;
  EXPECT_EQ(brick->get_source_value(12, 0), 300);
  EXPECT_EQ(brick->get_source_value(13, 0), 1);
  EXPECT_EQ(brick->get_source_value(9, 0), 300);  // raw mode
  brick->sources[11][0] = 32;
  EXPECT_EQ(brick->get_source_value(9, 0), 1);
  brick->sources[11][0] = 128;
  brick->sources[9][0] = 42;
  EXPECT_EQ(brick->get_source_value(9, 0), 42);
}

TEST_F(RcxIo, PwmByPower) {
  Trcx_motor& m = brick->motors[0];
  for (int power : {8, 1, 4}) {
    m.power = power;
    int on = 0;
    for (int c = 0; c < 80; ++c) {
      brick->cycle_counter = c;
      brick->motor_pwm();
      if (m.output != 0) {
        ++on;
        EXPECT_EQ(m.output, 1632);
      }
    }
    EXPECT_EQ(on, power * 10) << power;  // power x 1 ms of every 8 ms, twice per frame
  }
  brick->motor_invert[0] = true;
  brick->cycle_counter = 0;
  brick->motor_pwm();
  EXPECT_EQ(m.output, -1632);
}

TEST_F(RcxIo, ReversingARunningMotorPausesFiveFrames) {
  program(bytes({0xE1, 0x01, 0xE1, 0x01}));  // backwards, twice
  brick->motors[0].mode = rcx_motor_on;
  brick->cycle_counter = 1;
  run_ms(1);
  EXPECT_EQ(brick->motors[0].power, 0);
  int frames_off = 0;
  for (int frame = 0; frame < 8; ++frame) {
    bool any = false;
    for (int i = 0; i < 160; ++i) {
      step_100us();
      any = any || brick->motors[0].output != 0;
    }
    if (!any) ++frames_off;
  }
  EXPECT_GE(frames_off, 4);
  EXPECT_LE(frames_off, 5);
  EXPECT_FALSE(brick->motors[0].forwards);
  // The second order to go backwards during the pause keeps the saved power.
  EXPECT_EQ(brick->motors[0].power, 8);
  EXPECT_EQ(brick->motors[0].output, -1632);
}

TEST_F(RcxIo, MotorPinDriveAndSense) {
  Trcx_motor& m = brick->motors[0];
  for (int mode : {rcx_motor_float, rcx_motor_off}) {
    m.mode = mode;
    brick->drive_motor_pins();
    EXPECT_EQ(brick->pins[0].drive, 0);
    EXPECT_EQ(brick->pins[0].resistance, 10);
  }
  m.mode = rcx_motor_on;
  m.output = 1632;
  brick->drive_motor_pins();
  EXPECT_EQ(brick->pins[0].drive, 1632);
  EXPECT_EQ(brick->pins[0].resistance, 10);
  brick->drive_motor_pins();
  EXPECT_EQ(m.sense, 1632);  // the pin's state before this step's update
  m.output = 0;
  brick->drive_motor_pins();
  EXPECT_EQ(brick->pins[0].resistance, 10000);

  tRCX_device other(2, 12);
  brick->pins[0].connection = &other.pins[0];  // a 10 ohm partner counts as a motor
  m.output = 1632;
  for (int i = 0; i < 50; ++i) {
    brick->drive_motor_pins();
    EXPECT_GE(m.sense, 1632 - 50);
    EXPECT_LE(m.sense, 1632);
  }
  m.output = 0;
  brick->drive_motor_pins();
  EXPECT_GE(m.sense, 113);  // 10 / 100 x 8 x 204 - 50 plus up to 50
  EXPECT_LE(m.sense, 164);
  brick->pins[0].connection = nullptr;
}

TEST_F(RcxIo, TonesAndSystemSounds) {
  ms_count = 1000;
  brick->play_tone(440, 200);
  brick->play_tone(6, 0);
  brick->play_tone(2, 0);
  ASSERT_EQ(brick->sound_lines.size(), 3u);
  EXPECT_EQ(brick->sound_lines[0], "440\t200\t1000");
  EXPECT_EQ(brick->selected_sound_line, 2);
  ASSERT_EQ(beeper.tones.size(), 1u + 7u);  // system sound 6 plays nothing
  EXPECT_EQ(beeper.tones[0], std::make_pair(440, 200));
  EXPECT_EQ(beeper.tones[1], std::make_pair(2200, 100));
  EXPECT_EQ(beeper.tones[7], std::make_pair(1000, 100));
  beeper.tones.clear();
  brick->play_system_sound(1);
  EXPECT_EQ(beeper.tones, (std::vector<std::pair<int32_t, int32_t>>{{1300, 100}, {0, 100}, {1300, 100}}));

  beeper.tones.clear();
  brick->sound_lines.push_back("abc\t5\t0");
  brick->sound_lines.push_back("300\t-1\t0");
  brick->replay_sound_lines({0, 3, 4, 9});
  EXPECT_EQ(beeper.tones, (std::vector<std::pair<int32_t, int32_t>>{{440, 200}}));
  brick->delete_sound_lines({3, 0});
  EXPECT_EQ(brick->sound_lines, (std::vector<std::string>{"6\t0\t1000", "2\t0\t1000", "300\t-1\t0"}));

  program(bytes({0xD0, 0x23, 0xB8, 0x01, 20, 0xE0, 0x51, 4}));
  run_ms(3);
  EXPECT_EQ(brick->sound_lines.size(), 3u);  // muted
  run_ms(1);
  EXPECT_EQ(brick->sound_lines.size(), 4u);
  EXPECT_EQ(beeper.tones.back(), std::make_pair(100, 500));
}
