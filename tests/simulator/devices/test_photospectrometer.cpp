#include "circuit.h"
#include "dev_photospectrometer.h"
#include "device_factory.h"
#include "host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Tphoto = Tdevice_photospectrometer;

class PhotoTest : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&recorder);
    simulation_frequency = 100000;
    ASSERT_TRUE(circuit().append(std::make_unique<Tdevice>(1, 99, 1)));
    ASSERT_TRUE(create_device(circuit(), 17));
    photo = dynamic_cast<Tphoto*>(circuit().device(2));
    ASSERT_NE(photo, nullptr);
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
  }
  // Concentrations put out over `steps` steps of the internal clock.
  std::vector<int> run_steps(int steps) {
    std::vector<int> seen;
    for (int t = 0; t < steps * 100; ++t) {
      photo->execute2();
      if (photo->pins[Tphoto::pin_clock_out].state == 1) seen.push_back(photo->pins[Tphoto::pin_concentration].state);
    }
    return seen;
  }
  Trecording_host recorder;
  Tphoto* photo = nullptr;
};

TEST(PhotoSequence, LinesAreCheckedBeforeUse) {
  struct Tcase {
    const char* line;
    int c, end, step;
  };
  const Tcase cases[] = {
      {"1,10,1", 1, 10, 1},
      {"5,100,10", 5, 100, 10},
      {"0,20000,1", 1, 1, 1},
      {"0,10000,1", 0, 10000, 1},
      {"-1,-5,2", 1, 1, 1},
      {"10,5,1", 1, 1, 1},
      {"1,10,0", 1, 1, 1},
      {"x,10,1", -1, 10, 1},
      {"-10,0,1", -10, 100, 1},
      {"abc", 1, 1, 1},
      {"", 1, 1, 1},
      // Both ends negative: the single point 1, even in rising order.
      {"-5,-2,1", 1, 1, 1},
  };
  for (const Tcase& c : cases) {
    Tphoto p(1, 17);
    p.sequence = {c.line};
    p.next_sequence_line();
    EXPECT_EQ(p.concentration, c.c) << c.line;
    EXPECT_EQ(p.end_value, c.end) << c.line;
    EXPECT_EQ(p.step, c.step) << c.line;
  }
}

TEST_F(PhotoTest, SequenceRunsThroughAndStartsAgain) {
  photo->sequence = {"1,10,1"};
  photo->press_rst();
  photo->press_run();
  EXPECT_EQ(run_steps(12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}));
}

TEST_F(PhotoTest, NextLineFollowsTheLastPoint) {
  photo->press_rst();
  photo->press_run();
  const std::vector<int> seen = run_steps(13);
  EXPECT_EQ(seen[9], 10);
  EXPECT_EQ(seen[10], 1);
  EXPECT_EQ(seen[11], 11);
  EXPECT_EQ(seen[12], 21);
}

TEST_F(PhotoTest, InternalClockStepsEveryHundredTicksWithAOneTickPulse) {
  photo->press_run();
  std::vector<int> pulse_ticks;
  for (int t = 0; t < 301; ++t) {
    photo->execute2();
    if (photo->pins[Tphoto::pin_clock_out].state == 1) pulse_ticks.push_back(t);
  }
  EXPECT_EQ(pulse_ticks, (std::vector<int>{0, 100, 200, 300}));
}

TEST_F(PhotoTest, ExternalClockStepsOnTheChosenEdge) {
  photo->external_clock = true;
  photo->update_connection(Tphoto::pin_clock_in, 1, 0);
  EXPECT_EQ(photo->markers[Tphoto::pin_clock_in].brush, colour_light_green);
  photo->press_rst();
  photo->press_run();
  tio_pin& clock = circuit().device(1)->pins[0];
  for (bool falling : {false, true}) {
    photo->falling_edge = falling;
    int steps = 0;
    for (int level : {0, 1, 1, 0, 1, 0, 0, 1}) {
      clock.state = level;
      photo->execute2();
      steps += photo->pins[Tphoto::pin_clock_out].state;
    }
    // Rising: three edges; falling: the first 0 after the last 1 of the
    // rising round counts too.
    EXPECT_EQ(steps, 3) << falling;
  }
}

TEST_F(PhotoTest, StopAndRstLeaveTheDeviceIdle) {
  photo->press_run();
  photo->execute2();
  photo->press_stop();
  photo->pins[Tphoto::pin_clock_out].state = 0;
  for (int t = 0; t < 300; ++t) photo->execute2();
  EXPECT_EQ(photo->pins[Tphoto::pin_clock_out].state, 0);
}

TEST_F(PhotoTest, IntensitiesByBeerLambertOrLinearRule) {
  photo->i0_text = "1000";
  photo->grid[0] = {"1", "5", "0", "590nm"};
  photo->grid[1] = {"0.5", "-3", "0.1", ""};
  photo->grid[2] = {"x", "y", "z", ""};
  photo->apply_settings();
  photo->sequence = {"2,10,1"};
  photo->press_rst();
  photo->output_step();
  EXPECT_EQ(photo->pins[0].state, 1005);  // absorbtion 0: I0 + offset
  EXPECT_EQ(photo->pins[1].state, static_cast<int>(std::lround(std::exp(-0.2) * 500 - 3)));
  EXPECT_EQ(photo->pins[2].state, 1000);  // gain 1, offset 0, absorbtion 0 for non-numbers
  EXPECT_EQ(photo->pins[Tphoto::pin_concentration].state, 2);
  photo->linear = true;
  photo->output_step();                  // c = 3 of end 10
  EXPECT_EQ(photo->pins[0].state, 305);  // 1000 * 1 * 0.3 + 5
  EXPECT_EQ(photo->pins[1].state, 147);  // 1000 * 0.5 * 0.3 - 3
}

TEST_F(PhotoTest, StepBackShowsThePreviousPoint) {
  photo->sequence = {"1,10,1"};
  photo->press_rst();
  for (int k = 0; k < 4; ++k) photo->output_step();  // 1..4, c now 5
  photo->step_back();
  EXPECT_EQ(photo->pins[Tphoto::pin_concentration].state, 3);
  photo->concentration = 0;
  photo->step_back();  // below -step: end - step
  EXPECT_EQ(photo->pins[Tphoto::pin_concentration].state, 9);
}

TEST_F(PhotoTest, SourceIntensityIsAtLeast255) {
  photo->i0_text = "100";
  photo->apply_settings();
  EXPECT_EQ(photo->i0, 255);
  EXPECT_EQ(photo->i0_text, "255");
}

TEST_F(PhotoTest, ParametersRoundTrip) {
  photo->clock_text = "2500.5";
  photo->i0_text = "800";
  photo->external_clock = true;
  photo->falling_edge = true;
  photo->grid[0] = {"1.5", "-2", "0.3", "4,5"};
  // A line of two numbers still takes exactly three items.
  photo->sequence = {"1,10,1", "3,7", "2,50,4"};
  std::vector<std::string> list;
  photo->presets_to_file(list);
  ASSERT_EQ(list.size(), 2u + 16 + 9);
  EXPECT_EQ(list[2], "2500.5");
  EXPECT_EQ(list[4], "EDE");
  EXPECT_EQ(list[8], "45");
  EXPECT_EQ(list[17], "3");
  Tphoto copy(3, 17);
  copy.presets_from_file(list);
  EXPECT_DOUBLE_EQ(copy.clock_frequency_hz, 2500.5);
  EXPECT_TRUE(copy.external_clock);
  EXPECT_TRUE(copy.falling_edge);
  EXPECT_FALSE(copy.linear);
  EXPECT_DOUBLE_EQ(copy.gain[0], 1.5);
  EXPECT_EQ(copy.offset[0], -2);
  EXPECT_EQ(copy.sequence, (std::vector<std::string>{"1,10,1", "3,7,", "2,50,4"}));
  EXPECT_EQ(copy.concentration, 1);

  // Blank items read as defaults; a missing line ends the list.
  std::vector<std::string> blanks(18, " ");
  blanks[17] = "2";
  copy.presets_from_file(blanks);
  EXPECT_DOUBLE_EQ(copy.clock_frequency_hz, 1000);
  EXPECT_EQ(copy.i0_text, "255");
  EXPECT_FALSE(copy.external_clock);
  EXPECT_TRUE(copy.sequence.empty());
  EXPECT_EQ(copy.concentration, 1);
}

TEST_F(PhotoTest, ClockBelowAThousandthHertzReadsAs1000) {
  for (const char* text : {"0", "-5", "0.0001", "fast"}) {
    photo->clock_text = text;
    photo->apply_settings();
    EXPECT_DOUBLE_EQ(photo->clock_frequency_hz, 1000) << text;
  }
}

TEST_F(PhotoTest, LinearModeBeforeAnySequenceIsFinite) {
  photo->linear = true;
  photo->output_step();
  EXPECT_EQ(photo->pins[0].state, 0);
}

TEST_F(PhotoTest, EmptySequenceRunsOnThePointOne) {
  photo->sequence.clear();
  photo->press_rst();
  photo->press_run();
  EXPECT_EQ(run_steps(3), (std::vector<int>{1, 1, 1}));
}

}  // namespace

TEST_F(PhotoTest, HugeStepsEndTheLineInsteadOfOverflowing) {
  photo->sequence = {"0,2147483647,2147483647", "3,4,1"};
  photo->line_index = 0;
  photo->next_sequence_line();
  photo->output_step();
  EXPECT_EQ(photo->concentration, 2147483647);
  photo->step_back();
  EXPECT_EQ(photo->pins[Tphoto::pin_concentration].state, 2147483647);
  EXPECT_EQ(photo->concentration, 3);
  photo->output_step();
  EXPECT_EQ(photo->pins[Tphoto::pin_concentration].state, 3);
}
