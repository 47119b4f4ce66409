#include "dev_dipswitch.h"
#include "dev_ledbar.h"
#include "device_fixture.h"
#include "pin_levels.h"

namespace {

using LEDbar = Device_circuit;

TEST_F(LEDbar, NewBarAndItsParameters) {
  auto& bar = add<Tdevice_LEDbar>(6);
  EXPECT_EQ(bar.name, "LEDbar");
  EXPECT_EQ(bar.caption(), "LEDbar [1]");
  EXPECT_EQ(bar.param_count, 10);
  EXPECT_EQ(bar.param_description, "L0, L1, L2, L3, L4, L5, L6, L7");
  EXPECT_EQ(bar.bar_length(), 1);
  EXPECT_EQ(bar.pins[7].name, "In 7");
  for (int32_t c : bar.colours) EXPECT_EQ(c, 255);
  bar.colours[3] = 0x00FFFF;
  std::vector<std::string> list;
  bar.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "255", "255", "255", "65535", "255", "255", "255", "255"}));
  auto& other = add<Tdevice_LEDbar>(6);
  other.presets_from_file({"5", "6", "1", "", "x"});
  EXPECT_EQ(other.colours[0], 1);
  EXPECT_EQ(other.colours[1], 255);  // blank and bad items: red
  EXPECT_EQ(other.colours[2], 255);
  EXPECT_EQ(other.colours[7], 255);
  EXPECT_EQ(other.shown[0], 1);
}

TEST_F(LEDbar, ConnectingAnInputShowsItsLEDAndDisconnectingKeepsTheLength) {
  auto& bar = add<Tdevice_LEDbar>(6);
  connect(1, 5, 0, 1);
  EXPECT_EQ(bar.bar_length(), 6);
  connect(1, 5, -1, 0);
  EXPECT_EQ(bar.bar_length(), 6);
  EXPECT_EQ(bar.pins[5].connection, nullptr);
  EXPECT_EQ(bar.shown[5], dim_color(255));
  connect(1, 2, 0, 1);
  EXPECT_EQ(bar.bar_length(), 6);
}

TEST_F(LEDbar, LevelsThatLightAnLED) {
  auto& bar = add<Tdevice_LEDbar>(6);
  // Power-supply pins: Ground 0, Vpos 1, PullDown weak low, PullUp weak high, TriState weak high.
  struct Tcase {
    int32_t supply_pin;
    bool lit;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, true}};
  for (int32_t k = 0; k < 5; ++k) connect(1, k, 0, cases[k].supply_pin);
  run_ticks(1100);
  for (int32_t k = 0; k < 5; ++k)
    EXPECT_EQ(bar.shown[size_t(k)], cases[k].lit ? 255 : dim_color(255)) << "supply pin " << cases[k].supply_pin;
}

TEST_F(LEDbar, ReleasedInputLightsAndUnconnectedLEDsAreNotRedrawn) {
  auto& bar = add<Tdevice_LEDbar>(6);
  bar.set_bar_length(3);
  connect(1, 1, 0, 4);
  const int32_t kept = pin(0, 4).state;
  pin(0, 4).state = state_released;
  run_ticks(1100);
  pin(0, 4).state = kept;
  EXPECT_EQ(bar.shown[1], 255);
  // LED 2 has no input: it keeps what it showed.
  EXPECT_EQ(bar.shown[2], 0x008000);
}

TEST_F(LEDbar, RedrawEvery1003Ticks) {
  auto& bar = add<Tdevice_LEDbar>(6);
  connect(1, 0, 0, 1);
  run_ticks(1);  // first tick redraws and starts the countdown
  EXPECT_EQ(bar.shown[0], 255);
  connect(1, 0, 0, 0);
  EXPECT_EQ(bar.shown[0], 255);
  run_ticks(1002);
  EXPECT_EQ(bar.shown[0], 255);
  run_ticks(1);
  EXPECT_EQ(bar.shown[0], dim_color(255));
}

TEST_F(LEDbar, BlackStaysBlackWhenUnlit) {
  EXPECT_EQ(dim_color(0), 0);
  auto& bar = add<Tdevice_LEDbar>(6);
  bar.set_colour(0, 0);
  connect(1, 0, 0, 0);
  run_ticks(1100);
  EXPECT_EQ(bar.shown[0], 0);
}

}  // namespace
