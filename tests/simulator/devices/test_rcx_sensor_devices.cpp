#include "circuit.h"
#include "dev_rcx_amp1.h"
#include "dev_test_adapter.h"
#include "device_common.h"
#include "device_factory.h"
#include "device_window.h"
#include "rcx_device.h"
#include "sim_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A brick and one sensor device in the program's circuit, the device's
// "RCX Sensor" pin on the brick's sensor 1.
template <typename Tdev>
class Trcx_sensor_bench : public ::testing::Test {
protected:
  tRCX_device* brick = nullptr;
  Tdev* dev = nullptr;

  void SetUp() override {
    circuit().free_devices();
    stop_request = false;
    ASSERT_TRUE(create_device(circuit(), 12));
    ASSERT_TRUE(create_device(circuit(), Tdev_type()));
    brick = circuit().rcx_list[0];
    dev = dynamic_cast<Tdev*>(circuit().device(2));
    ASSERT_NE(dev, nullptr);
  }
  void TearDown() override {
    circuit().free_devices();
    flag_100us = flag_1ms = false;
    stop_request = true;
  }
  static int32_t Tdev_type();
  void connect() { ASSERT_EQ(circuit().connect_input(dev->pins[0], 1, 3), Tcircuit::Tconnect::done); }
  // One 0.1 ms step of both devices in tick-loop order.
  bool step() {
    flag_100us = true;
    brick->execute1();
    const bool ok = dev->execute2();
    flag_100us = false;
    return ok;
  }
};

template <>
int32_t Trcx_sensor_bench<Tdevice_RCX_amp1>::Tdev_type() {
  return 21;
}
template <>
int32_t Trcx_sensor_bench<Tdevice_test_adapter>::Tdev_type() {
  return 20;
}

using RcxAmp = Trcx_sensor_bench<Tdevice_RCX_amp1>;
using RcxTestAdapter = Trcx_sensor_bench<Tdevice_test_adapter>;

}  // namespace

TEST_F(RcxAmp, SettingsAreLimited) {
  EXPECT_EQ(dev->name, "RCX amp1 (build in)");
  EXPECT_EQ(dev->caption(), "RCX amp1 (build in) [2]");
  EXPECT_EQ(dev->param_count, dev->base_param_count + 3);
  const struct {
    const char *gain, *current, *capacity;
    int32_t g, r, c;
    const char *gain_back, *current_back, *capacity_back;
  } cases[] = {
      {"250", "0", "abc", 100, 10000, 10000, "100", "1", "10"},
      {"0", "50", "1000", 1, 200, 1000000, "1", "50", "1000"},
      {"x", "x", "2000", 100, 100, 1000000, "100", "100", "1000"},
      {"5", "-3", "0", 5, 10000, 1000, "5", "1", "1"},
  };
  for (const auto& c : cases) {
    dev->gain_text = c.gain;
    dev->current_text = c.current;
    dev->capacity_text = c.capacity;
    dev->stored = 55;
    dev->apply_settings();
    EXPECT_EQ(dev->gain, c.g) << c.gain;
    EXPECT_EQ(dev->charge_resistance, c.r) << c.current;
    EXPECT_EQ(dev->capacitance_nf, c.c) << c.capacity;
    EXPECT_EQ(dev->gain_text, c.gain_back);
    EXPECT_EQ(dev->current_text, c.current_back);
    EXPECT_EQ(dev->capacity_text, c.capacity_back);
    EXPECT_EQ(dev->stored, 0);  // Enter presses RST
  }
  std::vector<std::string> list;
  dev->presets_to_file(list);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[2], "5");
  Tdevice_RCX_amp1 copy(3, 21);
  list[2] = "300";
  copy.presets_from_file(list);
  EXPECT_EQ(copy.gain, 100);
  EXPECT_EQ(copy.charge_resistance, 10000);
}

TEST_F(RcxAmp, UnconnectedFails) {
  EXPECT_FALSE(step());
  EXPECT_EQ(dev->error_text, "Input not connected");
  flag_100us = false;
  EXPECT_TRUE(dev->execute2());  // nothing to do between 0.1 ms flags
}

TEST_F(RcxAmp, ChargesFromALightSensorAndDrivesAtMostItsStoredVoltage) {
  connect();
  brick->sources[10][0] = 3;  // light sensor: powered 15 of every 16 cycles
  dev->gain_text = "100";
  dev->current_text = "10";   // 1000 ohm
  dev->capacity_text = "10";  // 10 uF: RC = 10 ms
  dev->apply_settings();
  double last = 0;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(step());
    if (brick->pins[3].drive == 1734) {
      EXPECT_GE(dev->stored, last - 1e-9) << i;  // charging while powered
      last = dev->stored;
    } else {
      last = 0;  // the measuring cycle lets it sink
    }
    EXPECT_LE(brick->pins[3].state, 1734);
  }
  // The node settles between the brick's 1734 through 300 ohm and the 1000 ohm
  // charge path: 1734 x 1000 / 1300.
  EXPECT_GT(dev->stored, 1200);
  EXPECT_LT(dev->stored, 1334);
  // No input: in the measuring phase the input is driven with 0 and the pin
  // follows the brick's 10 kohm pull-up against the 1 kohm amplifier.
  for (int i = 0; i < 16 * 2 * 3; ++i) {
    ASSERT_TRUE(step());
    if (brick->pins[3].drive == 1020) {
      EXPECT_EQ(dev->pins[0].drive, 0);
      EXPECT_LE(brick->pins[3].state, std::lround(dev->stored));
    }
  }
}

TEST_F(RcxAmp, MeasuringDriveIsTheAmplifiedInput) {
  connect();
  Tdevice& supply = circuit().power_supply();
  ASSERT_EQ(circuit().connect_input(dev->pins[1], 0, 5), Tcircuit::Tconnect::done);
  supply.pins[5].state = 100;
  dev->gain_text = "5";
  dev->apply_settings();
  dev->stored = 1500;  // above the measuring pull-up of 1020
  ASSERT_TRUE(step());
  EXPECT_EQ(dev->pins[0].drive, 500);
  EXPECT_EQ(dev->pins[0].resistance, 1000);
  dev->stored = 1100;
  dev->gain_text = "100";
  dev->apply_settings();
  dev->stored = 1100;
  ASSERT_TRUE(step());
  EXPECT_EQ(dev->pins[0].drive, 1100);  // limited by the stored voltage
  supply.pins[5].state = 1024;
}

TEST_F(RcxAmp, MeasuringLeaksTheStoredVoltageWithItsTimeConstant) {
  connect();
  // Largest time constant: 10000 ohm x 1000 uF = 10 s, so one 0.1 ms step
  // keeps 1 - 1e-5 of the voltage.
  const struct {
    const char *current, *capacity;
    double keep;
  } cases[] = {{"1", "1000", 1 - 1e-5}, {"100", "1", 1 - 1.0}, {"10", "10", 1 - 1e-2}};
  for (const auto& c : cases) {
    dev->current_text = c.current;
    dev->capacity_text = c.capacity;
    dev->apply_settings();
    dev->stored = 1500;  // above the measuring drive: the brick measures
    ASSERT_TRUE(step());
    EXPECT_NEAR(dev->stored, 1500 * c.keep, 1e-6) << c.current << " mA, " << c.capacity << " uF";
  }
}

TEST_F(RcxTestAdapter, PresetsAndButtons) {
  EXPECT_EQ(dev->name, "Digital Divider");
  EXPECT_EQ(dev->param_count, 4);
  std::vector<std::string> list;
  dev->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "20000", "SR"}));
  const struct {
    const char* letters;
    bool fast, edge;
  } cases[] = {{"SR", false, false}, {"FF", true, true}, {"SF", false, true}, {"", true, true}};
  for (const auto& c : cases) {
    list[3] = c.letters;
    list[2] = "1234";
    dev->presets_from_file(list);
    EXPECT_EQ(dev->fast, c.fast) << c.letters;
    EXPECT_EQ(dev->edge, c.edge) << c.letters;
    EXPECT_EQ(dev->preset, 1234);
    EXPECT_EQ(dev->preset_copy, 1234);
  }
  list.resize(2);
  dev->presets_from_file(list);
  EXPECT_EQ(dev->preset, 20000);
  dev->preset_text = "abc";
  dev->enter_preset();
  EXPECT_EQ(dev->preset, 10000);
  dev->label_text = "x";
  dev->go_fast();
  EXPECT_TRUE(dev->fast);
  EXPECT_EQ(dev->label_text, "");
  EXPECT_FALSE(step());
  EXPECT_EQ(dev->error_text, "Input not connected");
}

TEST_F(RcxTestAdapter, FollowsTheLightSensorPhases) {
  connect();
  brick->sources[10][0] = 3;
  dev->stored = 1000;
  int starts = 0, ends = 0;
  bool was = false;
  int measuring_steps = 0;
  int32_t before = dev->stored;
  for (int i = 0; i < 32 * 10; ++i) {  // 32 ms
    ASSERT_TRUE(step());
    if (dev->powering && !was) {
      ++starts;
      if (starts == 2) {
        EXPECT_LT(dev->stored, before);
      }
    }
    if (!dev->powering && was) ++ends;
    if (!dev->powering) ++measuring_steps;
    before = dev->stored;
    was = dev->powering;
  }
  EXPECT_EQ(starts, 10);  // one powering phase per 3.2 ms
  EXPECT_GE(ends, 9);
  EXPECT_LE(measuring_steps, 2 * 10 + 2);  // one 0.2 ms cycle each
}

TEST_F(RcxTestAdapter, HandsTheSensorStateToTheBrickWhenMeasuring) {
  connect();
  brick->sources[10][0] = 3;
  // The "Sensor" pin is driven by its partner's update; here its state is set.
  for (int i = 0; i < 40; ++i) {
    dev->pins[1].state = 333;
    dev->pins[1].analog_valid = true;
    ASSERT_TRUE(step());
    if (!dev->powering) {
      EXPECT_EQ(dev->pins[0].drive, 333) << i;
    }
  }
}

TEST_F(RcxTestAdapter, OtherSensorTypesNeverPower) {
  connect();
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(step());
    EXPECT_FALSE(dev->powering);
  }
}

TEST(RcxSensorSide, DeletingALowerDeviceRetitlesAndKeepsTheBrickConnection) {
  const struct {
    int32_t type;
    const char* caption;
  } kinds[] = {{20, "RCX Sensor Test Adapter [2]"}, {21, "RCX amp1 (build in) [2]"}};
  for (const auto& k : kinds) {
    circuit().free_devices();
    ASSERT_TRUE(create_device(circuit(), 1));  // deleted below
    ASSERT_TRUE(create_device(circuit(), 12));
    ASSERT_TRUE(create_device(circuit(), k.type));
    Tdevice* dev = circuit().device(3);
    Trecording_window window;
    dev->window = &window;
    ASSERT_EQ(circuit().connect_input(dev->pins[0], 2, 4), Tcircuit::Tconnect::done);
    ASSERT_TRUE(circuit().delete_device(1));
    EXPECT_EQ(dev->index, 2) << k.type;
    EXPECT_EQ(window.caption, k.caption);
    ASSERT_NE(dev->pins[0].connection, nullptr);
    EXPECT_EQ(connection_hint(dev->pins[0]), "RIS2.0(1) - Sensor 2");
    dev->window = &no_window;
  }
  circuit().free_devices();
}
